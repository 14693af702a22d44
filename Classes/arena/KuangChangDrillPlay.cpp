// The answers, the combo and the end of the time of the swipe drills.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/PlayRequests.h"
#include "arena/ArenaPlay.h"
#include "arena/KuangChangDrill.h"
#include "arena/KuangChangPause.h"
#include "arena/KuangChangjiesuan.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {
// Gives the way a rightly swiped picture flies: d points along the swipe's side, with y growing
// upwards, and no movement for a place that is none of the four.
Vec2 flyBy(SwipePlace place, float d) {
    switch (place) {
        case SwipePlace::Left:
            return Vec2(-d, 0);
        case SwipePlace::Bottom:
            return Vec2(0, -d);
        case SwipePlace::Right:
            return Vec2(d, 0);
        case SwipePlace::Top:
            return Vec2(0, d);
        default:
            return Vec2(0, 0);
    }
}
}  // namespace

bool KuangChangDrill::touchBegan(Touch* touch) {
    touchStart_ = touch->getLocation();
    return true;
}

void KuangChangDrill::touchEnded(Touch* touch) {
    int64_t now = currentTimeNow();
    // The check needs the end of the touch before this one, so lastTouchEnd_ is overwritten only
    // afterwards. It is overwritten even when no picture waits or the swipe is refused.
    if (swipeAllowedAgain(now, lastTouchEnd_, appearTime_)) swipeAllowed_ = true;
    lastTouchEnd_ = now;
    if (waiting_.empty()) return;
    Vec2 d = touch->getLocation() - touchStart_;
    if (!swipeAllowed_) {
        shakeTooSoon(d);
        return;
    }
    Node* picture = waiting_.front();
    moveto(d.x, d.y, picture->getTag(), picture);
}

void KuangChangDrill::shakeTooSoon(const Vec2& d) {
    Node* picture = waiting_.front();
    // A picture that is already shaking or bouncing is left alone, so repeated early swipes cannot
    // add up and push it off its place.
    if (swipePlace(d.x, d.y) == SwipePlace::None || picture->getNumberOfRunningActions() > 0)
        return;
    float a = GameData::CountDevicePos(kShakeDistance);
    float step = kShakeTime / 4;
    // The three moves add up to zero (a, then -2a, then a) and their times to kShakeTime, so the
    // picture ends where it began.
    Action* shake = Sequence::create(MoveBy::create(step, Vec2(a, 0)),
                                     MoveBy::create(2 * step, Vec2(-2 * a, 0)),
                                     MoveBy::create(step, Vec2(a, 0)));
    shake->setTag(kShakeTag);
    picture->runAction(shake);
}

// Judges one swipe. A right one takes the picture out of waiting_ at once and flies it off to
// callback; a wrong one leaves it waiting, bounces it to the swiped side and back, and callnext
// then allows the next swipe.
void KuangChangDrill::moveto(float dx, float dy, int tag, Node* picture) {
    swipeAllowed_ = false;
    SwipePlace place = swipePlace(dx, dy);
    if (place == SwipePlace::None) return;
    picture->stopAllActions();
    picture->setPosition(centreOfPlay());  // where a shake that was cut short would leave it
    // The picture's tag carries its right side: kCentreTag plus the SwipePlace value. The flight
    // and bounce times are in hundredths of a second, so 25 gives 0.25 s.
    if (static_cast<int>(place) == tag - kCentreTag) {
        waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), picture), waiting_.end());
        float t = config_.flyCs / 100.0f;
        picture->runAction(Sequence::create(
            Spawn::create(MoveBy::create(t, flyBy(place, GameData::CountDevicePos(kFlyDistance))),
                          ScaleTo::create(t, 1.0f)),
            CallFuncN::create([this](Node* n) { callback(n); })));
        GameData::SharedGameData()->GamePlayEffect("xiaoyouxi_right.mp3", false);
        return;
    }
    turnMissed_ = true;
    float t = config_.bounceCs / 100.0f;
    picture->runAction(Sequence::create(MoveTo::create(t, placePoint(place)),
                                        MoveTo::create(t, centreOfPlay()),
                                        CallFuncN::create([this](Node* n) { callnext(n); })));
    GameData::SharedGameData()->GamePlayEffect("xiaoyouxi_wrong.mp3", false);
}

void KuangChangDrill::callnext(Node*) {
    swipeAllowed_ = true;
}

// Runs when the flight of a right answer ends, so the time scored below includes the flight. It
// records and scores the answer, then clears the turn and sets out the next.
void KuangChangDrill::callback(Node* picture) {
    lastPoints_ = 0;
    swipeAllowed_ = false;
    lastTouchEnd_ = 0;
    // If time ran out during the flight, nothing is scored and the picture stays; turnSpent_ tells
    // extraTimeStarted to clear up.
    if (!running_) {
        turnSpent_ = true;
        return;
    }
    int64_t t = currentTimeNow() - appearTime_;
    // Tags count places from 1 and shown_ from 0: kCentreTag + 3 reads shown_[2].
    int index = shown_[std::clamp(picture->getTag() - kCentreTag, 1, 4) - 1];
    if (member_->paired && pairIds_[static_cast<size_t>(index)] > 0) {
        answers_.push_back(
            {pairIds_[static_cast<size_t>(index)],
             turnMissed_ ? protocol::AnswerKind::AfterMiss : protocol::AnswerKind::FirstTry,
             static_cast<int>(std::clamp<int64_t>(t, 0, protocol::kMostAnswerMillis))});
        answeredRight_[static_cast<size_t>(index)] = true;
    }
    // Reset only after the answer above has used it to tell a first try from one after a miss.
    turnMissed_ = false;
    Answer a = takeAnswer({config_.goodPts, config_.goodMs, config_.perfectPts, config_.perfectMs,
                           config_.comboPts, config_.comboMs},
                          t);
    if (a.combo) {
        showCombo();
        comboShown_ = true;
        if (member_->popupOnlyAfterCombo) hidePopupLater();
    }
    picture->removeFromParent();
    waiting_.clear();
    clearTurn();
    addclocks();
    addfen();
    if (lastPoints_ > 0 && !member_->popupOnlyAfterCombo) hidePopupLater();
}

// Polls the age of the current picture and stops itself once the combo has lapsed. With comboMs at
// 800, an age of 800 still keeps the combo and 801 ends it.
void KuangChangDrill::lianji(float) {
    if (currentTimeNow() - appearTime_ <= config_.comboMs) return;
    endCombo();
    comboShown_ = false;
    unschedule("lianji");
}

void KuangChangDrill::timeUp() {
    running_ = false;
}

void KuangChangDrill::extraTimeStarted() {
    running_ = true;
    // The turn whose picture flew off as the time ran out is over: the extra time starts anew.
    if (turnSpent_) {
        // Gathered first, because removing a child while walking getChildren() would change the
        // list under the loop.
        std::vector<Node*> spent;
        for (Node* n : getChildren())
            if (n->getTag() > kCentreTag && n->getTag() <= kCentreTag + 4) spent.push_back(n);
        for (Node* n : spent) n->removeFromParent();
        clearTurn();
        addclocks();
    }
}

std::vector<protocol::CharacterAnswer> KuangChangDrill::resultAsked() {
    // A turn still open after a wrong swipe was answered wrong.
    if (member_->paired && turnMissed_ && !waiting_.empty()) {
        int place = std::clamp(waiting_.front()->getTag() - kCentreTag, 1, 4);
        int id = pairIds_[static_cast<size_t>(shown_[place - 1])];
        if (id > 0) answers_.push_back({id, protocol::AnswerKind::Wrong, 0});
        // Cleared so that asking for the result again does not add the same wrong answer twice.
        turnMissed_ = false;
    }
    return answers_;
}
