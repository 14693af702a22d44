#include <gtest/gtest.h>

#include "engine/ui/Widget.h"
#include "hub/MenuBack.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class MenuBackTest : public ScreenTestEnv {
  protected:
    MenuBack* openBar() {
        GameScene* screen = createAutoreleased<GameScene>();
        SceneManager::SharedSceneManager()->GoLayer(screen, 0);
        MenuBack* bar = MenuBack::create();
        if (!bar) return nullptr;
        screen->addChild(bar, 10);
        step();
        return bar;
    }
    size_t sounds() const { return AudioEngine::getInstance()->requests().size(); }
};

TEST_F(MenuBackTest, BackPlaysTheTouchSoundThenCallsTheStoredCallback) {
    MenuBack* bar = openBar();
    ASSERT_NE(bar, nullptr);
    std::vector<size_t> calledAfter;  // how many sounds had been asked for at each call
    bar->setSELData([&] { calledAfter.push_back(sounds()); });
    size_t before = sounds();
    tapNode(bar->widget("back"));
    ASSERT_EQ(calledAfter.size(), 1u);
    EXPECT_EQ(calledAfter[0], before + 1);
    const SoundRequest& r = AudioEngine::getInstance()->requests().back();
    EXPECT_EQ(r.kind, "effect");
    EXPECT_EQ(r.name, "chumo.ogg");
    tapNode(bar->widget("back"));
    EXPECT_EQ(calledAfter.size(), 2u);
}

TEST_F(MenuBackTest, ACallbackThatLeavesTheScreenAndNoCallbackAtAll) {
    MenuBack* bar = openBar();
    ASSERT_NE(bar, nullptr);
    tapNode(bar->widget("back"));  // nothing stored: only the sound
    EXPECT_EQ(AudioEngine::getInstance()->requests().size(), 1u);

    // The chapter map's handler: back to the hub, which takes the bar away with the old screen.
    bar->setSELData([] { SceneManager::SharedSceneManager()->Go(Screen::Menu); });
    tapNode(bar->widget("back"));
    step();
    EXPECT_EQ(screenName(), "MenuScene");
}
