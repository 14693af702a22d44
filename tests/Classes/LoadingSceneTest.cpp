/*
 * Checks the loading screen inside a running scene: the order of its spinner pictures, its hold on
 * touches and the widgets of its layout. Every test goes through show(), which starts a scene and
 * lays the screen over it. The spinner test then drives the director's main loop by hand, while
 * the touch test feeds the dispatcher directly and counts what gets past the screen.
 */
#include <gtest/gtest.h>

#include "account/LoadingScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchGroup.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
// Registers on both dispatch paths and counts the touches that begin on each. touchBegan returns
// true, so a targeted touch that got this far would be claimed here.
struct Below : StandardTouchDelegate, TargetedTouchDelegate {
    int standard = 0;
    int targeted = 0;
    void touchesBegan(const std::vector<Touch*>&) override { ++standard; }
    bool touchBegan(Touch*) override {
        ++targeted;
        return true;
    }
};

// Looks at direct children only and returns the first Sprite, or null when there is none.
Sprite* spinnerOf(LoadingScene* loading) {
    for (Node* c : loading->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(c)) return s;
    return nullptr;
}
}  // namespace

class LoadingSceneTest : public GameTestEnv {
  protected:
    LoadingScene* show() {
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        LoadingScene* loading = LoadingScene::create();
        scene->addChild(loading, 20, 3000);
        return loading;
    }
};

TEST_F(LoadingSceneTest, LoopsFramesOneToEightThenOneAgain) {
    LoadingScene* loading = show();
    ASSERT_NE(loading, nullptr);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    Sprite* spinner = spinnerOf(loading);
    ASSERT_NE(spinner, nullptr);
    // Centred across, in the band below the boxes.
    EXPECT_EQ(spinner->getPosition(), Vec2(160, LoadingScene::kSpinnerY));
    EXPECT_EQ(spinner->describePicture(), "load10001.png");

    const char* loop[] = {"load10001.png", "load10002.png", "load10003.png",
                          "load10004.png", "load10005.png", "load10006.png",
                          "load10007.png", "load10008.png", "load10001.png"};
    // Sampled half-way through each 0.05 s frame, over two turns and a bit.
    Director::getInstance()->mainLoop(0.025f);
    for (int i = 0; i < 20; ++i) {
        // One turn has nine slots because the first picture also closes it. Slots 8 and 9 (9 % 9 =
        // 0) both expect load10001.png, so that picture stays up for two frames in a row at the
        // wrap.
        EXPECT_EQ(spinner->describePicture(), loop[i % 9]) << "frame slot " << i;
        Director::getInstance()->mainLoop(0.05f);
    }
}

TEST_F(LoadingSceneTest, ClaimsEveryTouchAheadOfWhatIsBelow) {
    Below below;
    auto* td = Director::getInstance()->getTouchDispatcher();
    td->addStandardDelegate(&below, 0);
    td->addTargetedDelegate(&below, -128, true);
    show();
    for (Vec2 p : {Vec2(160, 240), Vec2(5, 5), Vec2(315, 475)}) {
        td->touchesBegan({{0, p}});
        td->touchesMoved({{0, p + Vec2(10, 10)}});
        td->touchesEnded({{0, p + Vec2(10, 10)}});
    }
    EXPECT_EQ(below.targeted, 0);
    EXPECT_EQ(below.standard, 0);
    // The object lives on the stack and is registered once per base, so both entries must go
    // before it is destroyed.
    td->removeDelegate(static_cast<StandardTouchDelegate*>(&below));
    td->removeDelegate(static_cast<TargetedTouchDelegate*>(&below));
}

TEST_F(LoadingSceneTest, ShowsTheBackdropLayout) {
    LoadingScene* loading = show();
    ASSERT_NE(loading->m_pUILayer, nullptr);
    auto* text = dynamic_cast<ui::Text*>(loading->m_pUILayer->getWidgetByName("loading_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "加载中…");
    EXPECT_NE(loading->m_pUILayer->getWidgetByName("loading_root"), nullptr);
}
