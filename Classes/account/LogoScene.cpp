/*
 * Shows two full-screen pictures in turn by chained timers and then goes to the sign-in screen.
 */
#include "account/LogoScene.h"

#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "kit/Tags.h"

using namespace engine;

namespace {
constexpr float kLogoSeconds = 2.0f;
constexpr float kNoticeSeconds = 1.0f;

void addFullScreen(GameScene* screen, const char* file, int z) {
    // Anchored at its lower left corner, so that position (0, 0) puts the picture in the corner of
    // the screen; it is not scaled.
    if (Sprite* s = screen->AddSprite(file, screen, z, -1, Vec2(0, 0))) s->setAnchorPoint({0, 0});
}
}  // namespace

bool LogoScene::init() {
    if (!GameScene::init()) return false;
    addFullScreen(this, "logo.png", 0);
    takeTouchesOneByOne(kit::kAheadOfMenus);
    schedule(
        "jiankang", [this](float dt) { jiankang(dt); }, kLogoSeconds);
    return true;
}

void LogoScene::jiankang(float dt) {
    // Removing the repeating timer first makes the step run once.
    unschedule("jiankang");
    addFullScreen(this, "jiankangyouxigonggao.png", 1);
    schedule(
        "Complete", [this](float dt) { Complete(dt); }, kNoticeSeconds);
}

void LogoScene::Complete(float dt) {
    unschedule("Complete");
    SceneManager::SharedSceneManager()->Go(Screen::Login360);
}
