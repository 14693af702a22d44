#include "duel/qinzizt.h"

#include "ModalLayout.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/ui/UIHelper.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/qinzizt_1/qinzizt_1.json";
}

qinzizt* qinzizt::create() {
    return createAutoreleased<qinzizt>();
}

bool qinzizt::init() {
    if (!GameScene::init()) return false;
    root_ = addModalLayout(this, kLayout);
    if (!root_) return false;
    onRelease(widget("back_s"), [this](Ref* s) { okMenuItemCallbacks(s); });
    onRelease(widget("back_x"), [this](Ref* s) { okMenuItemCallbackx(s); });
    onRelease(widget("exit_s"), [this](Ref* s) { cancelMenuItemCallbacks(s); });
    onRelease(widget("exit_x"), [this](Ref* s) { cancelMenuItemCallbackx(s); });
    return true;
}

ui::Widget* qinzizt::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void qinzizt::goOn() {
    RefPtr<qinzizt> self(this);
    removeFromParent();
    Director::getInstance()->resume();
}

void qinzizt::leave() {
    SceneManager::SharedSceneManager()->GoQinZiList();
}

void qinzizt::okMenuItemCallbacks(Ref*) {
    goOn();
}
void qinzizt::okMenuItemCallbackx(Ref*) {
    goOn();
}
void qinzizt::cancelMenuItemCallbacks(Ref*) {
    leave();
}
void qinzizt::cancelMenuItemCallbackx(Ref*) {
    leave();
}
