/*
 * Runs a modal card that shows a character being written and lets a child trace it. init() builds
 * the nodes and starts play(); from then on update(), the touch handlers and judge() change one
 * shared ArtFrame, and redraw() has StrokeArt paint it and uploads the pixels to the box's
 * texture. The mode decides what drives that frame: the clock while watching, the finger and the
 * hint while tracing. judge() moves on stroke by stroke until finishTracing() keeps the first
 * result, which close() sends just before the card leaves its parent.
 */
#include "writing/CharacterCard.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Touch.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "kit/Speech.h"
#include "kit/Tags.h"
#include "world/WorldRules.h"

using namespace engine;

namespace {
const char* const kCardPicture = "writing/card.png";
const char* const kClosePicture = "writing/close.png";
const char* const kWritePicture = "writing/xie.png";
const char* const kSpeakerPicture = "voice/speaker.png";
// In the phone's design points (the card is 300 x 380); doubled with the tablet's units.
constexpr float kBoxUnits = 220.0f;
// Raises the box above the card's centre to leave room for the write button: on the 300 x 380 card
// it spans heights 100 to 320, between the button at 48 and the pinyin at 344.
constexpr float kBoxLift = 20.0f;
constexpr float kPraiseSeconds = 0.6f;

// Null when the sprite cannot be made. init() gives up without the card's background but carries
// on without a button.
Sprite* addPicture(Node* parent, const char* file, const char* name, const Vec2& at, int z) {
    Sprite* s = Sprite::create(file);
    if (!s) return nullptr;
    s->setName(name);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}
}  // namespace

CharacterCard* CharacterCard::create(const std::string& name) {
    return createAutoreleased<CharacterCard>(std::string(name));
}

CharacterCard* CharacterCard::open(Node* owner, const std::string& name) {
    if (!owner) return nullptr;
    CharacterCard* card = create(name);
    if (card) owner->addChild(card, kZ);
    return card;
}

bool CharacterCard::init() {
    if (!GameScene::init()) return false;
    // Looked up before anything is built: strokeSeconds(), judge() and answer() dereference ch_
    // unchecked and rely on init() failing here.
    ch_ = writing::StrokeLibrary::shared().find(name_);
    if (!ch_) {
        Log::line("card: no strokes for %s", name_.c_str());
        return false;
    }
    setName("CharacterCard");
    takeTouchesOneByOne(kit::kAheadOfMenus);
    Size win = Director::getInstance()->getWinSize();
    if (LayerColor* dim = LayerColor::create(Color4B{0, 0, 0, 140}, win.width, win.height))
        addChild(dim, 0);
    Vec2 centre(win.width / 2, win.height / 2);
    card_ = addPicture(this, kCardPicture, "writingCard", centre, 1);
    if (!card_) return false;
    Size cs = card_->getContentSize();
    boxPoints_ = GameData::CountDevicePos(kBoxUnits);
    tolerance_ = writing::childTolerance(boxPoints_, GameData::CountDevicePos(kFingerPoints));

    float scale = Director::getInstance()->getContentScaleFactor();
    // The picture is rendered in pixels, not design points: 220 points at a content scale of 2
    // give 440. The upper clamp bounds the cost of each redraw.
    int side = std::clamp(static_cast<int>(std::lround(boxPoints_ * scale)), 64, 1024);
    art_ = std::make_unique<writing::StrokeArt>(*ch_, side);
    Image image;
    art_->draw(frame_, image);
    // redraw() does nothing without a texture and otherwise only replaces its pixels, so the
    // texture has to be made here, before play().
    texture_ = Texture2D::createWithImage(std::move(image));
    picture_ = Sprite::createWithTexture(texture_.get());
    if (!picture_) return false;
    picture_->setName("writingBox");
    // Dividing by the sprite's own width makes the box boxPoints_ wide even where rounding or the
    // clamp changed its pixel size.
    picture_->setScale(boxPoints_ / picture_->getContentSize().width);
    picture_->setPosition(Vec2(cs.width / 2, cs.height / 2 + GameData::CountDevicePos(kBoxLift)));
    card_->addChild(picture_, 2);

    float u = GameData::CountDevicePos(1.0f);
    pinyin_ = Label::create(ch_->pinyin, "Helvetica", 28 * u);
    if (pinyin_) {
        pinyin_->setName("writingPinyin");
        pinyin_->setColor(Color3B{60, 110, 40});
        pinyin_->setPosition(Vec2(cs.width / 2, cs.height - 36 * u));
        card_->addChild(pinyin_, 2);
    }
    closeButton_ = addPicture(card_, kClosePicture, "writingClose",
                              Vec2(cs.width - 24 * u, cs.height - 24 * u), 3);
    speakerButton_ =
        addPicture(card_, kSpeakerPicture, "writingSpeaker", Vec2(40 * u, cs.height - 38 * u), 3);
    writeButton_ = addPicture(card_, kWritePicture, "writingWrite", Vec2(cs.width / 2, 48 * u), 3);
    // Shares the pinyin's place, so only one of the two is shown at a time: play() and
    // startTracing() bring back the pinyin, finishTracing() the praise.
    praise_ = Label::create("真棒！", "Helvetica", 28 * u);
    if (praise_) {
        praise_->setName("writingPraise");
        praise_->setColor(Color3B{230, 90, 40});
        praise_->setPosition(Vec2(cs.width / 2, cs.height - 36 * u));
        praise_->setVisible(false);
        card_->addChild(praise_, 4);
    }
    scheduleUpdate();
    // Comes last because it draws a frame and switches both labels built above.
    play();
    return true;
}

float CharacterCard::strokeSeconds(int i) const {
    // A median of 600 takes 1 s and one of 1800 takes 2 s. The shortest stroke still takes half a
    // second, so dividing by the result never divides by zero.
    return (ch_->strokes[static_cast<size_t>(i)].medianLength + 600.0f) / 1200.0f;
}

void CharacterCard::play() {
    mode_ = Mode::Watching;
    animTime_ = 0;
    // Two strokes of length 600 give 0.4 + 1 + 0.45 + 1 = 2.85 s; no pause follows the last
    // stroke.
    animLength_ = kLead;
    for (size_t i = 0; i < ch_->strokes.size(); ++i)
        animLength_ +=
            strokeSeconds(static_cast<int>(i)) + (i + 1 < ch_->strokes.size() ? kPause : 0);
    frame_ = writing::ArtFrame();
    hintTime_ = -1;
    if (praise_) praise_->setVisible(false);
    if (pinyin_) pinyin_->setVisible(true);
    GameData::SharedGameData()->GamePlayEffect(world::characterSound(name_), false);
    redraw();
}

void CharacterCard::startTracing() {
    // The counters start afresh because answer() reads them, but review_ and answer_ stay as they
    // are, so a repeated tracing cannot replace the first result.
    mode_ = Mode::Tracing;
    frame_ = writing::ArtFrame();
    traced_ = 0;
    misses_ = 0;
    totalMisses_ = 0;
    hintUsed_ = false;
    hintTime_ = -1;
    fingerDown_ = false;
    if (praise_) praise_->setVisible(false);
    if (pinyin_) pinyin_->setVisible(true);
    redraw();
}

void CharacterCard::close() {
    unscheduleUpdate();
    // Sent as the card goes, so the wait for the server never holds the celebration or the
    // cross; the first tracing of an opening counts, later ones are practice.
    if (review_ == Review::Due) sendReview();
    // Set even when nothing was due, so a second close() sends nothing.
    review_ = Review::Sent;
    // Removal may drop the last reference to the card; this one keeps it alive until the method
    // ends.
    engine::RefPtr<CharacterCard> keep(this);
    removeFromParentAndCleanup(true);
}

void CharacterCard::update(float dt) {
    if (mode_ == Mode::Watching) {
        if (animTime_ >= animLength_) return;
        animTime_ += dt;
        // Where the pen is: a lead, then each stroke and the pause after it.
        float t = animTime_ - kLead;
        writing::ArtFrame f;
        int n = static_cast<int>(ch_->strokes.size());
        f.inked = 0;
        // t is what remains after the strokes already passed. With strokes of 1 s and animTime_ at
        // 1.6, t starts at 1.2; the first stroke is inked and t falls to -0.25, which ends the
        // loop inside the pause with no stroke being drawn.
        for (int i = 0; i < n && t > 0; ++i) {
            float d = strokeSeconds(i);
            if (t < d) {
                f.drawing = i;
                f.drawn = t / d;
                break;
            }
            f.inked = i + 1;
            t -= d + kPause;
        }
        // Sets the end state outright, so rounding in the subtractions cannot leave the last
        // stroke partly drawn.
        if (animTime_ >= animLength_) f = writing::ArtFrame{n, -1, 0, false, true, {}};
        // Each redraw repaints and uploads the whole picture, so the lead and the pauses skip it.
        bool changed = f.inked != frame_.inked || f.drawing != frame_.drawing ||
                       std::fabs(f.drawn - frame_.drawn) > 1e-4f;
        frame_ = f;
        if (changed) redraw();
        return;
    }
    if (mode_ == Mode::Tracing && hintTime_ >= 0) {
        // The hint: the stroke drawn along its median, then gone again.
        hintTime_ += dt;
        float d = strokeSeconds(traced_);
        frame_.drawing = traced_;
        frame_.hint = true;
        // Stays at 1 for kPause seconds once the stroke is complete, so the child sees it whole
        // before it disappears.
        frame_.drawn = std::min(1.0f, hintTime_ / d);
        if (hintTime_ > d + kPause) {
            hintTime_ = -1;
            frame_.drawing = -1;
            frame_.hint = false;
        }
        // While a finger is down touchMoved() redraws, and the hint fields set above appear with
        // it.
        if (!fingerDown_) redraw();
    }
}

void CharacterCard::redraw() {
    if (!art_ || !texture_) return;
    Image image;
    art_->draw(frame_, image);
    texture_->updateWithImage(std::move(image));
}

Vec2 CharacterCard::toScreen(const writing::Point& p) const {
    // Data y counts from the baseline, so it is shifted to count from the box's bottom edge: y =
    // kBoxTop lands on the top edge and y = kBoxTop - kBoxSize on the bottom one.
    Vec2 local((p.x / writing::kBoxSize) * picture_->getContentSize().width,
               ((p.y + (writing::kBoxSize - writing::kBoxTop)) / writing::kBoxSize) *
                   picture_->getContentSize().height);
    return picture_->convertToWorldSpace(local);
}

writing::Point CharacterCard::toData(const Vec2& p) const {
    // The inverse of toScreen(). Nothing is clamped, so a finger beside the box gives coordinates
    // outside it.
    Vec2 local = picture_->convertToNodeSpace(p);
    Size s = picture_->getContentSize();
    return {local.x / s.width * writing::kBoxSize,
            local.y / s.height * writing::kBoxSize - (writing::kBoxSize - writing::kBoxTop)};
}

bool CharacterCard::inside(const Node* node, const Vec2& p) const {
    if (!node || !node->isVisible()) return false;
    // Compared in the node's own space, so its position and scale are already accounted for; the
    // edges count as inside.
    Vec2 local = node->convertToNodeSpace(p);
    Size s = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

bool CharacterCard::touchBegan(Touch* touch) {
    Vec2 at = touch->getLocation();
    // Buttons are tried first, so pressing one never starts a trace.
    pressed_ = pressTargetAt(at);
    if (pressed_) {
        pressed_->setScale(0.94f);
        return true;
    }
    // A trace may start anywhere on the card but its buttons: a finger starting beside the box
    // is a miss, not nothing.
    if (mode_ == Mode::Tracing && inside(card_, at)) {
        fingerDown_ = true;
        frame_.finger = {toData(at)};
        redraw();
    }
    return true;  // the card is modal: nothing under it reacts
}

void CharacterCard::touchMoved(Touch* touch) {
    if (!fingerDown_) return;
    frame_.finger.push_back(toData(touch->getLocation()));
    redraw();
}

void CharacterCard::touchEnded(Touch* touch) {
    Vec2 at = touch->getLocation();
    if (pressed_) {
        Node* b = pressed_;
        // Cleared before acting, because close() takes the card off the screen.
        pressed_ = nullptr;
        b->setScale(1.0f);
        // A finger lifted away from the button it pressed cancels the press.
        if (pressTargetAt(at) != b) return;
        if (b == closeButton_) {
            close();
        } else if (b == speakerButton_) {
            play();
        } else if (b == writeButton_) {
            kit::speech::say({"writing.write"});
            startTracing();
        }
        return;
    }
    if (!fingerDown_) return;
    fingerDown_ = false;
    frame_.finger.push_back(toData(at));
    judge();
}

void CharacterCard::touchCancelled(Touch*) {
    if (pressed_) pressed_->setScale(1.0f);
    pressed_ = nullptr;
    // An interrupted trace is dropped without being judged, so it does not count as a miss.
    fingerDown_ = false;
    frame_.finger.clear();
    redraw();
}

void CharacterCard::judge() {
    std::vector<writing::Point> trace = std::move(frame_.finger);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
    // redraw.
    frame_.finger.clear();
    writing::Verdict v = writing::judgeStroke(trace, *ch_, traced_, tolerance_);
    if (v.accepted) {
        ++traced_;
        // Only the count for the current stroke restarts; totalMisses_ keeps the whole tracing's
        // misses for answer().
        misses_ = 0;
        hintTime_ = -1;
        frame_.inked = traced_;
        frame_.drawing = -1;
        frame_.hint = false;
        if (traced_ >= static_cast<int>(ch_->strokes.size())) {
            finishTracing();
            return;
        }
    } else {
        ++misses_;
        ++totalMisses_;
        // misses_ is not reset here, so the third miss starts the hint and each further miss on
        // the same stroke restarts it.
        if (misses_ >= kMissesBeforeHint) {
            hintUsed_ = true;
            hintTime_ = 0;
        }
    }
    redraw();
}

void CharacterCard::finishTracing() {
    // Leaving Tracing also keeps update() and touchBegan() from using traced_, which now equals
    // the stroke count and is no valid index.
    mode_ = Mode::Traced;
    frame_ = writing::ArtFrame{static_cast<int>(ch_->strokes.size()), -1, 0, false, true, {}};
    redraw();
    if (pinyin_) pinyin_->setVisible(false);
    if (praise_) {
        praise_->setVisible(true);
        praise_->setScale(0.3f);
        praise_->runAction(ScaleTo::create(kPraiseSeconds, 1.0f));
    }
    if (picture_) {
        // The bounce returns to the fitted scale set in init(), not to 1.
        float s = picture_->getScale();
        picture_->runAction(
            Sequence::create(ScaleTo::create(0.15f, s * 1.08f), ScaleTo::create(0.2f, s)));
    }
    // "真棒！", then the character once more.
    kit::speech::say({"writing.praise"});
    scheduleOnce(
        "voice",
        [this](float) {
            GameData::SharedGameData()->GamePlayEffect(world::characterSound(name_), false);
        },
        kPraiseSeconds + 0.3f);
    if (review_ == Review::None) {
        review_ = Review::Due;
        // Stored now because a later startTracing() resets the counters it is computed from.
        answer_ = answer();
    }
}

void CharacterCard::sendReview() {
    GameData* data = GameData::SharedGameData();
    if (data->role->roleId <= 0) return;  // nobody signed in: nothing to remember it for
    // The screen under the card waits for the reply, so closing the card does not drop it.
    Node* target = getParent() ? getParent() : this;
    GameHttp::sharedGameHttp()->PostGame(
        target, Request2132({answer_}), {.ok = [](const GameReply& reply) {
            readDueCount(reply.text("p2"), GameData::SharedGameData()->dueReviews);
        }});
}

protocol::CharacterAnswer CharacterCard::answer() const {
    // A hint outweighs the misses. Two misses on each of two strokes make four in all but show no
    // hint, so the result is AfterMiss; three on one stroke make it Wrong.
    protocol::AnswerKind kind = hintUsed_          ? protocol::AnswerKind::Wrong
                                : totalMisses_ > 0 ? protocol::AnswerKind::AfterMiss
                                                   : protocol::AnswerKind::FirstTry;
    // Untimed: ten strokes take a child longer than any quick answer.
    return {ch_->id, kind, 0};
}
