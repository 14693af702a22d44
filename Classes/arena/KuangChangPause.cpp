#include "arena/KuangChangPause.h"

#include "GameScene/GameData.h"
#include "ModalLayout.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/KuangChangUI_1/KuangChangUI_1.json";
}

KuangChangPause* KuangChangPause::create() {
    return createAutoreleased<KuangChangPause>();
}

bool KuangChangPause::init() {
    if (!GameScene::init()) return false;
    root_ = addModalLayout(this, kLayout);
    if (!root_) return false;
    init_Data();
    return true;
}

void KuangChangPause::init_Data() {
    onRelease(widget("jixu"), [this](Ref* s) { okMenuItemCallback(s); });
    onRelease(widget("liebiao"), [this](Ref* s) { cancelMenuItemCallback(s); });
}

ui::Widget* KuangChangPause::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void KuangChangPause::okMenuItemCallback(Ref*) {
    RefPtr<KuangChangPause> self(this);
    removeFromParent();
    Director::getInstance()->resume();
}

void KuangChangPause::cancelMenuItemCallback(Ref*) {
    SceneManager* router = SceneManager::SharedSceneManager();
    if (GameData::SharedGameData()->overlayOrigin == 1)
        router->GoKuangChanglist();
    else
        router->GoKuangChanglistjy();
}
