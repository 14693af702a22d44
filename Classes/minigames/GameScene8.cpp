/*
 * Runs three cannons that a swipe shifts sideways and a tap fires. A cannon keeps its index and
 * colour for good; offset_ alone records the turn, and laneOf derives from it the column used both
 * for placing the sprites and for choosing the cells a shot clears. touchesBegan notes where a
 * swipe may start, and touchesEnded decides: a swipe changes offset_ and animates through
 * LeftRight to callback3, a tap goes to fire.
 */
#include "minigames/GameScene8.h"

#include <cmath>

#include "GameScene/GameData.h"
#include "engine/core/Actions.h"
#include "engine/core/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {
const char* const kSheet = "jiguangpao.plist";
const char* const kEffectSheet = "game_texiao.plist";
const char* const kNormal[] = {"chong_r_10001.png", "chong_y_30001.png", "chong_b_20001.png"};
const char* const kPressed[] = {"chong_r_10002.png", "chong_y_30002.png", "chong_b_20002.png"};
const char* const kNames[] = {"chong_r", "chong_y", "chong_b"};
const int kTags[] = {FallingGrid::kRed, FallingGrid::kYellow, FallingGrid::kBlue};
constexpr int kCannonTag = 501;
// The shots' frames "300" + two digits: yellow 01-02, red 03-04, blue 05-06.
const int kShotFirst[] = {2, 0, 4};
constexpr float kShotDelay = 0.2f;
constexpr float kTurnTime = 0.1f;
constexpr float kShotDrop = 15;
constexpr int kPlayOnce = 2;

}  // namespace

GameScene8* GameScene8::create() {
    return createAutoreleased<GameScene8>();
}

void GameScene8::loadGameSheets() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
}

float GameScene8::controlsHeight() const {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(kNormal[0]);
    return f ? f->getOriginalSize().height : 0;
}

void GameScene8::GameInit() {
    FallingGrid::GameInit();
    for (int i = 0; i < 3; ++i) {
        Sprite* c = Sprite::createWithSpriteFrameName(kNormal[i]);
        if (!c) continue;
        c->setName(kNames[i]);
        addChild(c, kControlZ, kCannonTag + i);
        cannons_[i] = c;
        // One prototype per cannon, which fire clones for each shot. The range follows kShotFirst:
        // red's 2 to 4 stands for frames 03 and 04.
        shots_[i] = adoptRef(SetNormalAction(kEffectSheet, "300", kShotFirst[i], kShotFirst[i] + 2,
                                             kPlayOnce, kShotDelay, false));
    }
    placeCannons();
}

// offset_ goes below zero after swipes to the left, and % keeps the sign in C++. With offset_ -1
// and index 0 the remainder is -1, plus 3 is 2, so that cannon stands in the right lane.
int GameScene8::laneOf(int index) const {
    return ((offset_ + index) % 3 + 3) % 3;
}

// Works from offset_ alone and not from where the sprites stand, so it can be repeated and
// corrects whatever an interrupted move left behind.
void GameScene8::placeCannons() {
    const float W = winSize.width;
    const Vec2 anchors[] = {{0, 0}, {0.5f, 0}, {1, 0}};
    const Vec2 places[] = {{0, 0}, {W / 2, 0}, {W, 0}};
    for (int i = 0; i < 3; ++i) {
        if (!cannons_[i]) continue;
        int lane = laneOf(i);
        cannons_[i]->setAnchorPoint(anchors[lane]);
        cannons_[i]->setPosition(places[lane]);
    }
}

void GameScene8::startSpawning() {
    // The first spawn follows the countdown at once, on the next frame (a repeating timer
    // waits one period before its first call, whatever its delay), the rest a period apart.
    scheduleOnce(
        "FirstSpawn", [this](float dt) { GameLogic(dt); }, 0);
    schedule(
        "GameLogic", [this](float dt) { GameLogic(dt); }, static_cast<float>(level_.period));
}

void GameScene8::LeftRight(int direction) {
    const float W = winSize.width;
    for (Sprite* c : cannons_) {
        if (!c) continue;
        // The distance between the centres of two neighbouring lanes. In a window 320 wide with a
        // cannon 100 wide the centres are 50 and 160, so it moves by 110.
        float by = W / 2 - c->getContentSize().width / 2;
        c->stopAllActions();
        // All three move the same way, so the outermost slides off the edge; callback3 then puts
        // it on the opposite side.
        c->runAction(Sequence::create(MoveBy::create(kTurnTime, Vec2(direction == 1 ? -by : by, 0)),
                                      CallFunc::create([this, c] { callback3(c); })));
    }
}

void GameScene8::callback3(Node*) {
    placeCannons();
}

void GameScene8::touchesBegan(const std::vector<Touch*>& touches) {
    if (!inputOpen_ || touches.empty()) return;
    // Only the first touch of the event can become a swipe; its ID is kept so that another
    // finger's release is not measured against this start.
    swipeFrom_ = touches.front()->getLocation();
    swipeId_ = touches.front()->getID();
    for (Touch* t : touches) {
        for (int i = 0; i < 3; ++i) {
            if (!cannons_[i] || pressTargetAt(t->getLocation()) != cannons_[i]) continue;
            showFrame(cannons_[i], kSheet, kPressed[i]);
            break;
        }
    }
}

void GameScene8::touchesEnded(const std::vector<Touch*>& touches) {
    if (!inputOpen_ || touches.empty()) return;
    Vec2 p = touches.front()->getLocation();
    if (swipeFrom_ == Vec2(0, 0)) return;
    float dx = p.x - swipeFrom_.x;
    // The distance must exceed 30, so a move of exactly 30 still counts as a tap.
    if (touches.front()->getID() == swipeId_ && std::fabs(dx) > kSwipeDistance) {
        // Changed before the animation starts, because callback3 places the cannons by the new
        // offset. A move of +40 adds 1 and passes direction 2, to the right.
        offset_ += dx >= 0 ? 1 : -1;
        LeftRight(dx >= 0 ? 2 : 1);
        // The finger has moved since it went down, so all three looks are reset and not just that
        // of the cannon under it. The return keeps a swipe from firing.
        for (int i = 0; i < 3; ++i) showFrame(cannons_[i], kSheet, kNormal[i]);
        return;
    }
    for (Touch* t : touches) {
        // An earlier finger's shot may have closed the input, and then the remaining ones do not
        // fire.
        if (!inputOpen_) break;
        for (int i = 0; i < 3; ++i) {
            if (!cannons_[i] || pressTargetAt(t->getLocation()) != cannons_[i]) continue;
            showFrame(cannons_[i], kSheet, kNormal[i]);
            fire(i);
            break;
        }
    }
}

void GameScene8::Button_red(Ref*) {
    fire(0);
}
void GameScene8::Button_green(Ref*) {
    fire(1);
}
void GameScene8::Button_blue(Ref*) {
    fire(2);
}

void GameScene8::fire(int index) {
    Sprite* c = cannons_[index];
    if (!c) return;
    const float W = winSize.width;
    float w = c->getContentSize().width;
    // The anchor differs by lane, so the position is the cannon's left edge, centre or right edge.
    // With W 320 and w 100, positions 0, 160 and 320 give shot centres 50, 160 and 270.
    float x = c->getPositionX() < W / 2 ? w / 2 : (c->getPositionX() == W / 2 ? W / 2 : W - w / 2);
    ensureSheets();
    if (Sprite* shot = Sprite::createWithSpriteFrameName("button1.png")) {
        shot->setAnchorPoint({0.5f, 0});
        shot->setPosition(Vec2(x, bottom_ - GameData::CountDevicePos(kShotDrop)));
        shot->setName("shot");
        // One below kControlZ, so the cannons are drawn over the foot of the shot.
        addChild(shot, 4);
        // A clone lets several shots run at once, each with its own progress. Without an action
        // nothing would ever end the shot, so the sprite is removed at once.
        if (auto* play = dynamic_cast<FiniteTimeAction*>(shots_[index].get()))
            shot->runAction(Sequence::create(static_cast<FiniteTimeAction*>(play->clone()),
                                             CallFunc::create([this, shot] { stopAction(shot); })));
        else
            shot->removeFromParent();
    }

    int lane = laneOf(index);
    int hits = 0;
    for (int i = 0; i < kCells; ++i) {
        Sprite* s = sprites_[i];
        // The column is the index modulo 3: lane 1 covers cells 1, 4, 7, 10 and 13.
        if (i % 3 != lane || !s->isVisible() || s->getTag() != kTags[index]) continue;
        ++hits;
        // The result is not used, so the rest of the column is still gone through after a winning
        // clear.
        clearCell(i, false, true);
    }
    // One sound or one penalty per shot: three objects cleared together still play the effect
    // once.
    if (hits > 0)
        GameData::SharedGameData()->GamePlayEffect("jg_y.mp3", false);
    else
        wrongPress();
}
