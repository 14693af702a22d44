/*
 * Builds the menu screen of a region and turns its three buttons into screen changes. init runs
 * init_Data, which loads the layout, hooks up the buttons, then fits the picture to the region
 * selected in GameData and starts the music. The handlers just pass the next screen to
 * SceneManager and keep no state.
 */
#include "world/ShiJieRepeat.h"

#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "SceneManager.h"
#include "engine/ui/ImageView.h"
#include "world/WorldRules.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/ShiJieRepeat_1/ShiJieRepeat_1.json";
}

ShiJieRepeat* ShiJieRepeat::create() {
    return createAutoreleased<ShiJieRepeat>();
}

bool ShiJieRepeat::init() {
    if (!GameScene::init()) return false;
    init_Data();
    return layout_.root() != nullptr;
}

void ShiJieRepeat::init_Data() {
    if (!layout_.load(this, kLayout)) return;
    layout_.onRelease("ziku", [this](Ref* s) { zikuCallback(s); });
    layout_.onRelease("repeat", [this](Ref* s) { repeatCallback(s); });
    layout_.onRelease("repeatback", [this](Ref* s) { repeatbackCallback(s); });
    int r = GameData::SharedGameData()->world->regionIndex;
    // The handlers are hooked up above this check, so an index outside the table costs just the
    // picture and the music.
    if (r < 0 || r >= world::kRegions) return;
    if (auto* dao = dynamic_cast<ui::ImageView*>(widget("dao")))
        dao->loadTexture(std::string("ShiJiePT_1/") + world::kRegionNames[r].finishStem + "03.png");
    GameData::SharedGameData()->GamePlayMusic("bg.mp3", true);
}

void ShiJieRepeat::zikuCallback(Ref*) {
    SceneManager::SharedSceneManager()->Go(Screen::ShiJieWords);
}
void ShiJieRepeat::repeatCallback(Ref*) {
    SceneManager::SharedSceneManager()->Go(Screen::ShiJiePT);
}
void ShiJieRepeat::repeatbackCallback(Ref*) {
    SceneManager::SharedSceneManager()->Go(Screen::ShiJieEnter);
}
void ShiJieRepeat::keyBackClicked() {
    quitgame();
}
