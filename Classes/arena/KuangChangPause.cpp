/*
 * Loads the pause box from its layout and ties its two buttons to their handlers. One handler
 * removes the box and resumes the Director; the other has the SceneManager open the list that
 * overlayOrigin points to.
 */
#include "arena/KuangChangPause.h"

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/ui/Widget.h"
#include "kit/SceneIds.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/KuangChangUI_1/KuangChangUI_1.json";
}

KuangChangPause* KuangChangPause::create() {
    return createAutoreleased<KuangChangPause>();
}

bool KuangChangPause::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    kit::speech::sayInCorner(layout_.root(), {"arena.pause_title"});
    // Comes after the layout has loaded, since the buttons are looked up in it by name.
    init_Data();
    return true;
}

void KuangChangPause::init_Data() {
    layout_.onRelease("jixu", [this](Ref* s) { okMenuItemCallback(s); });
    layout_.onRelease("liebiao", [this](Ref* s) { cancelMenuItemCallback(s); });
}

ui::Widget* KuangChangPause::widget(const std::string& name) const {
    return layout_.widget(name);
}

void KuangChangPause::okMenuItemCallback(Ref*) {
    // Removing the box may drop its last reference while its own button callback is still running;
    // self keeps it alive until the end.
    RefPtr<KuangChangPause> self(this);
    removeFromParent();
    Director::getInstance()->resume();
}

void KuangChangPause::cancelMenuItemCallback(Ref*) {
    SceneManager* router = SceneManager::SharedSceneManager();
    // Any origin other than the reaction list leads to the memory list.
    if (GameData::SharedGameData()->overlayOrigin == kit::origin::kReactionList)
        router->Go(Screen::KuangChangList);
    else
        router->Go(Screen::KuangChangListjy);
}
