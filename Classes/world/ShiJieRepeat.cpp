#include "world/ShiJieRepeat.h"

#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "SceneManager.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/UIHelper.h"
#include "world/WorldRules.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/ShiJieRepeat_1/ShiJieRepeat_1.json";
}

ShiJieRepeat* ShiJieRepeat::create() {
    return createAutoreleased<ShiJieRepeat>();
}

bool ShiJieRepeat::init() {
    if (!GameScene::init()) return false;
    takeTouchesOneByOne(world::kTouchPriority);
    init_Data();
    return layout_.root() != nullptr;
}

void ShiJieRepeat::init_Data() {
    if (!layout_.load(this, kLayout)) return;
    onRelease(widget("ziku"), [this](Ref* s) { zikuCallback(s); });
    onRelease(widget("repeat"), [this](Ref* s) { repeatCallback(s); });
    onRelease(widget("repeatback"), [this](Ref* s) { repeatbackCallback(s); });
    int r = GameData::SharedGameData()->world->regionIndex;
    if (r < 0 || r >= world::kRegions) return;
    if (auto* dao = dynamic_cast<ui::ImageView*>(widget("dao")))
        dao->loadTexture(std::string("ShiJiePT_1/") + world::kRegionNames[r].finishStem + "03.png");
    GameData::SharedGameData()->GamePlayMusic("bg.mp3", true);
}

void ShiJieRepeat::zikuCallback(Ref*) {
    SceneManager::SharedSceneManager()->GoShiJieWords();
}
void ShiJieRepeat::repeatCallback(Ref*) {
    SceneManager::SharedSceneManager()->GoShiJiePT();
}
void ShiJieRepeat::repeatbackCallback(Ref*) {
    SceneManager::SharedSceneManager()->GoShiJieEnter();
}
void ShiJieRepeat::keyBackClicked() {
    quitgame();
}

bool ShiJieRepeat::touchBegan(Touch* touch) {
    layout_.began(touch);
    return true;
}
void ShiJieRepeat::touchMoved(Touch* touch) {
    layout_.moved(touch);
}
void ShiJieRepeat::touchEnded(Touch* touch) {
    layout_.ended(touch);
}
void ShiJieRepeat::touchCancelled(Touch* touch) {
    layout_.cancelled(touch);
}
