/*
 * Drives the logo screen on simulated time and checks what it shows and when it gives way to the
 * sign-in screen. Each test opens it through SceneManager, moves the clock with advance, then
 * reads the running scene's first child.
 */
#include <gtest/gtest.h>

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "account/LogoScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
// A standard delegate under the logo screen: it must never hear a touch.
struct Listener : StandardTouchDelegate {
    int began = 0;
    void touchesBegan(const std::vector<Touch*>&) override { ++began; }
};

size_t pictureCount(Node* screen) {
    size_t n = 0;
    for (Node* c : screen->getChildren())
        if (!c->describePicture().empty()) ++n;
    return n;
}

// The running scene must have a child, as front() on an empty list is undefined.
Node* runningScreen() {
    return Director::getInstance()->getRunningScene()->getChildren().front();
}
}  // namespace

class LogoSceneTest : public GameTestEnv {};

TEST_F(LogoSceneTest, ShowsLogoThenNoticeThenOpensSignIn) {
    SceneManager::SharedSceneManager()->Go(Screen::Logo);
    EXPECT_EQ(screenName(), "LogoScene");
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 1);
    Node* screen = runningScreen();
    ASSERT_EQ(pictureCount(screen), 1u);
    EXPECT_EQ(screen->getChildren().front()->describePicture(), "logo.png");
    EXPECT_EQ(screen->getChildren().front()->getAnchorPoint(), Vec2(0, 0));

    // The waits bracket each change: one picture at 1.95 s, two at 2.05 s, still here at 2.95 s,
    // gone at 3.05 s.
    advance(1.95);
    EXPECT_EQ(pictureCount(screen), 1u);
    advance(0.1);
    ASSERT_EQ(pictureCount(screen), 2u);
    EXPECT_EQ(screen->getChildren().back()->describePicture(), "jiankangyouxigonggao.png");

    advance(0.9);
    EXPECT_EQ(screenName(), "LogoScene");
    advance(0.1);
    EXPECT_EQ(screenName(), "GameLogins");
}

TEST_F(LogoSceneTest, TouchesAreClaimedAndChangeNothing) {
    Listener below;
    Director::getInstance()->getTouchDispatcher()->addStandardDelegate(&below, 0);
    SceneManager::SharedSceneManager()->Go(Screen::Logo);
    // Twenty rounds of 0.1 s reach the second picture at 2 s, so the taps neither hurry nor delay
    // it.
    for (int i = 0; i < 20; ++i) {
        tap(160, 240);
        advance(0.1);
    }
    EXPECT_EQ(below.began, 0);
    EXPECT_EQ(pictureCount(runningScreen()), 2u);
    EXPECT_EQ(screenName(), "LogoScene");
    advance(1.05);
    EXPECT_EQ(screenName(), "GameLogins");
    // The listener lives on the stack, so it leaves the dispatcher before the test returns.
    Director::getInstance()->getTouchDispatcher()->removeDelegate(&below);
}
