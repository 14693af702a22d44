/*
 * Plays the level-up animation and then opens the checkpoint list without any input from the
 * player. init() loads the layout and sends the widget bj upward; the end of that move calls
 * showBadge(), and the end of the badge's own sequence changes the screen. A missing bj or badge
 * picture leads straight to the list too, so the player isn't left on a screen that has no button.
 */
#include "adventure/shengjiScene.h"

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/Shengji_1/Shengji_1.json";
const char* const kSheet = "shengji.plist";
constexpr int kPlayForever = 1;
constexpr float kArrowDelay = 0.1f;
constexpr float kBadgeScale = 2.0f;
constexpr float kShrinkTime = 0.1f;
constexpr float kBadgeStay = 1.0f;
}  // namespace

shengjiScene* shengjiScene::create() {
    return createAutoreleased<shengjiScene>();
}

bool shengjiScene::init() {
    if (!GameScene::init()) return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    if (!layout_.load(this, kLayout)) return false;
    GameData::SharedGameData()->GamePlayEffect("shengji.mp3", false);
    kit::speech::sayInCorner(layout_.root(), {"adventure.level_up"});
    arrows_ = adoptRef(SetNormalAction(kSheet, "jiantou_100", kPlayForever, kArrowDelay, false));
    ui::Widget* bj = layout_.widget("bj");
    // The change of screen is scheduled, not made here, because the scene is still inside its own
    // init().
    if (!bj) {
        // Nothing to show: go on to the list at once.
        scheduleOnce(
            "done", [](float) { SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints); },
            0);
        return true;
    }
    if (auto* image = dynamic_cast<ui::ImageView*>(bj)) {
        // The picture runs a clone, so arrows_ itself stays an unstarted template.
        if (auto* picture = dynamic_cast<Sprite*>(image->getPictureRenderer()); picture && arrows_)
            picture->runAction(arrows_->clone());
    }
    // MoveBy is relative: bj rises by kRise from wherever the layout put it, and the badge waits
    // for the end of the move.
    bj->runAction(
        Sequence::create(MoveBy::create(kRiseTime, Vec2(0, GameData::CountDevicePos(kRise))),
                         CallFunc::create([this] { showBadge(); })));
    return true;
}

void shengjiScene::showBadge() {
    ui::Widget* bj = layout_.widget("bj");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    Sprite* badge = Sprite::createWithSpriteFrameName("shengji01.png");
    if (!bj || !badge) {
        SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints);
        return;
    }
    badge->setName("shengji01");
    badge->setScale(kBadgeScale);
    // The place is in bj's own coordinates, since the badge becomes its child, and bj has already
    // moved by kRise.
    badge->setPosition(GameData::CountDevicePos(Vec2(160, 240)));
    bj->addChild(badge, 5);
    // The scale falls from 2.0 to 1.0 in 0.1 s and holds for 1 s, so the list opens about 2.1 s
    // after the rise began.
    badge->runAction(Sequence::create(
        {ScaleTo::create(kShrinkTime, kBadgeScale / 2), DelayTime::create(kBadgeStay),
         // Hidden rather than removed while its own action runs; it leaves with the screen.
         CallFunc::create([badge] {
             badge->setVisible(false);
             SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints);
         })}));
}
