/*
 * Tests the status bar that shows the role's level, happiness and head picture, and opens the role
 * panel. openBar() hangs the bar on an otherwise plain screen, so the tests need no real hub. Role
 * values are written to the shared GameData either before the bar is built or before
 * setRoleData(), and the widgets are then read back by name.
 */
#include <gtest/gtest.h>

#include "engine/ui/Widget.h"
#include "hub/MainMenuScene.h"
#include "hub/MenuLayer.h"
#include "hub/RoleDataView.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class MainMenuSceneTest : public ScreenTestEnv {
  protected:
    // The bar on a plain screen, as the chapter map and the checkpoint list carry it.
    MainMenuScene* openBar() {
        GameScene* screen = createAutoreleased<GameScene>();
        SceneManager::SharedSceneManager()->GoLayer(screen, 0);
        MainMenuScene* bar = MainMenuScene::create();
        if (!bar) return nullptr;
        screen->addChild(bar, 2, MainMenuScene::kTag);
        step();
        return bar;
    }
    // A missing widget yields "(none)", so a wrong name fails as a text mismatch instead of a null
    // access.
    std::string text(MainMenuScene* bar, const char* name) {
        ui::Widget* w = bar->widget(name);
        return w ? w->describeText() : "(none)";
    }
    int touchSounds() const {
        int n = 0;
        // The comparison is a bool added as 0 or 1; music and other effects add nothing.
        for (const auto& r : AudioEngine::getInstance()->requests())
            n += r.kind == "effect" && r.name == "chumo.ogg";
        return n;
    }
};

TEST_F(MainMenuSceneTest, ShowsLevelHappinessAndTheHeadOfTheRolesSex) {
    struct Case {
        int sex;
        int level, happiness, happinessMax;
        const char* level_text;
        const char* happiness_text;
        const char* head;
    };
    // Only sex 1 expects the man's head; both 0 and 2 expect the woman's. A maximum of 0 is still
    // printed as it is, "0/0".
    const Case cases[] = {
        {1, 9, 35, 100, "9", "35/100", "MainMenu_1/man.png"},
        {0, 12, 0, 0, "12", "0/0", "MainMenu_1/woman.png"},
        {2, 1, 100, 100, "1", "100/100", "MainMenu_1/woman.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sex);
        // Each case needs a fresh environment, and the role pointer is fetched again after SetUp()
        // for the same reason.
        TearDown();
        SetUp();
        RoleData* role = GameData::SharedGameData()->role;
        role->sex = c.sex;
        role->level = c.level;
        role->kaixinzhi = c.happiness;
        role->kaixinzhiMax = c.happinessMax;
        MainMenuScene* bar = openBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(text(bar, "dengji"), c.level_text);
        EXPECT_EQ(text(bar, "kaixinzhi"), c.happiness_text);
        EXPECT_EQ(bar->widget("role_tou")->describePicture(), c.head);
    }
}

TEST_F(MainMenuSceneTest, SetRoleDataReadsTheRoleAgain) {
    MainMenuScene* bar = openBar();
    ASSERT_NE(bar, nullptr);
    RoleData* role = GameData::SharedGameData()->role;
    role->level = 4;
    role->kaixinzhi = 60;
    role->kaixinzhiMax = 60;
    role->sex = 0;
    EXPECT_EQ(text(bar, "kaixinzhi"), "0/0");  // the bar read the role once, when it was built
    RoleDataView* view = bar;
    // Called through the RoleDataView base, so the refresh is checked by way of the interface and
    // not of the concrete bar.
    view->setRoleData();
    EXPECT_EQ(text(bar, "dengji"), "4");
    EXPECT_EQ(text(bar, "kaixinzhi"), "60/60");
    EXPECT_EQ(bar->widget("role_tou")->describePicture(), "MainMenu_1/woman.png");
}

TEST_F(MainMenuSceneTest, TheHeadAndTheButtonOpenTheRolePanel) {
    for (const char* opener : {"role_tou", "Button"}) {
        SCOPED_TRACE(opener);
        TearDown();
        SetUp();
        MainMenuScene* bar = openBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->panel(), nullptr);
        tapNode(bar->widget(opener));
        EXPECT_EQ(touchSounds(), 1);
        MenuLayer* panel = bar->panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->getLocalZOrder(), MainMenuScene::kPanelZ);
        // The open panel takes every touch: the opener cannot open a second one.
        advance(0.3);
        // The count must still be one panel and the sound count must stay at 1. A second sound
        // would mean that the opener had heard this tap even if no panel appeared.
        tapNode(bar->widget(opener));
        int panels = 0;
        for (Node* c : bar->getChildren()) panels += dynamic_cast<MenuLayer*>(c) != nullptr;
        EXPECT_EQ(panels, 1);
        EXPECT_EQ(touchSounds(), 1);
    }
}
