/*
 * Shows the defeat box with its sound, its spoken lines and a looping animation, then waits for
 * one of two buttons. init() binds both: touxiang leads back to the checkpoint list,
 * chongxinkaishi hands over to SmallCheckPoints to start a checkpoint.
 */
#include "adventure/shibaiScene.h"

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "adventure/SmallCheckPoints.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/ImageView.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/shibai_1/shibai_1.json";
const char* const kSheet = "win_tx.plist";
constexpr int kPlayForever = 1;
constexpr float kMonkeyDelay = 0.1f;
}  // namespace

shibaiScene* shibaiScene::create() {
    return createAutoreleased<shibaiScene>();
}

bool shibaiScene::init() {
    if (!GameScene::init()) return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    if (!layout_.load(this, kLayout)) return false;
    monkey_ = adoptRef(SetNormalAction(kSheet, "houzi-sx100", kPlayForever, kMonkeyDelay, false));
    // The animation is optional: without the widget, its picture or the action, the box still
    // opens and its buttons still work.
    if (auto* houzi = layout_.widgetAs<ui::ImageView>("houzi")) {
        if (auto* picture = dynamic_cast<Sprite*>(houzi->getPictureRenderer()); picture && monkey_)
            picture->runAction(monkey_->clone());
    }
    // The buttons are looked up by name in the layout, so they can be bound only after load() has
    // succeeded.
    layout_.onRelease("touxiang", [this](Ref* s) { Game_back(s); });
    layout_.onRelease("chongxinkaishi", [this](Ref* s) { Game_retry(s); });
    GameData::SharedGameData()->GamePlayEffect("shibai.mp3", false);
    kit::speech::sayInCorner(layout_.root(), {"adventure.lose", "adventure.lose_line"});
    return true;
}

void shibaiScene::Game_back(Ref*) {
    SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints);
}

void shibaiScene::Game_retry(Ref*) {
    SmallCheckPoints::startCheckpoint(this);
}
