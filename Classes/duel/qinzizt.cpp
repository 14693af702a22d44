/*
 * Loads the box's layout, has its title spoken and ties four buttons to two shared endings: the
 * back_ pair runs goOn, the exit_ pair runs leave. A failed base init or layout load ends init
 * before a button is wired. Pausing the director is not done here; goOn only lifts the pause.
 */
#include "duel/qinzizt.h"

#include "SceneManager.h"
#include "engine/core/Director.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/qinzizt_1/qinzizt_1.json";
}

qinzizt* qinzizt::create() {
    return createAutoreleased<qinzizt>();
}

bool qinzizt::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    kit::speech::sayInCorner(layout_.root(), {"duel.pause_title"});
    layout_.onRelease("back_s", [this](Ref* s) { okMenuItemCallbacks(s); });
    layout_.onRelease("back_x", [this](Ref* s) { okMenuItemCallbackx(s); });
    layout_.onRelease("exit_s", [this](Ref* s) { cancelMenuItemCallbacks(s); });
    layout_.onRelease("exit_x", [this](Ref* s) { cancelMenuItemCallbackx(s); });
    return true;
}

void qinzizt::goOn() {
    // removeFromParent may drop the last reference to the box, so self keeps it alive until goOn
    // returns.
    RefPtr<qinzizt> self(this);
    removeFromParent();
    Director::getInstance()->resume();
}

void qinzizt::leave() {
    SceneManager::SharedSceneManager()->Go(Screen::QinZiList);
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
