/*
 * Passes the press of a single button on to a stored callback, so the bar needs to know nothing of
 * the screen it leads to.
 */
#include "hub/MenuBack.h"

#include "GameScene/GameData.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/Menuback_1/Menuback_1.json";
}

bool MenuBack::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout, kit::ScreenLayout::Touches::Shared)) return false;
    layout_.connect(this, {{"back", &MenuBack::Game_back}});
    return true;
}

void MenuBack::Game_back(Ref*) {
    GameData::SharedGameData()->GamePlayEffect("chumo.mp3", false);
    // The callback usually leaves the screen, and the bar with it.
    RefPtr<MenuBack> self(this);
    // Until setSELData stores a callback, a press only plays the sound.
    if (callback_) callback_();
}
