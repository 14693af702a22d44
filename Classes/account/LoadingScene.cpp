/*
 * Builds the whole overlay in init: a touch group holds the layout, touches are claimed, and a
 * looping action is stored and run on a sprite above it.
 */
#include "account/LoadingScene.h"

#include "GameScene/GameData.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"

using namespace engine;

LoadingScene::~LoadingScene() {
    removeAllChildren();
}

bool LoadingScene::init() {
    if (!GameScene::init()) return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("loading.plist");

    m_pUILayer = ui::TouchGroup::create();
    m_pUILayer->scheduleUpdate();
    addChild(m_pUILayer);
    m_pUILayer->addWidget(ui::LayoutReader::widgetFromFile("GameResHD/loading_1/loading_1.json"));

    takeTouchesOneByOne(kTouchPriority);

    m_pLoading = adoptRef(SetNormalAction("", "load100", 1, kFrameSeconds, false));
    if (Sprite* spinner = AddSprite("", "load10001.png", this, 1, -1,
                                    Vec2(winSize.width / 2, GameData::CountDevicePos(kSpinnerY)))) {
        // An action serves one target at a time, so the sprite gets a clone and the stored one
        // stays unused. A missing frame or action leaves the overlay without its animation but
        // still blocking touches.
        if (m_pLoading) spinner->runAction(m_pLoading->clone());
    }
    return true;
}
