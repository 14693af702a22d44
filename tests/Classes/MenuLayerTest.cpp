/*
 * Checks the role panel laid over a host screen: the values it shows, its opening growth, its
 * three tabs, and its share and close buttons. Each test fills the shared role if it needs to,
 * opens the panel through openPanel, then taps widgets by name. The host counts the presses that
 * reach it, which tells whether the panel took a touch.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Widget.h"
#include "hub/MenuLayer.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
const char* const kTabbed[] = {"shuxing_layer", "beibao_layer", "baotu_layer",
                               "lumozi",        "lumo",         "fenxiang"};
}

class MenuLayerTest : public ScreenTestEnv {
  protected:
    // With settle false no frame has run yet, so the opening scale can still be read. The host is
    // kept in a field because tests look at its presses later.
    MenuLayer* openPanel(bool settle = true) {
        host = openHost();
        MenuLayer* panel = MenuLayer::create();
        if (!panel) return nullptr;
        host->addChild(panel, 2);
        if (settle) step();
        return panel;
    }
    // A missing widget reads as "(none)", so a comparison fails with a clear text instead of
    // following a null pointer.
    std::string text(MenuLayer* panel, const char* name) {
        ui::Widget* w = panel->widget(name);
        return w ? w->describeText() : "(none)";
    }
    // The tabbed widgets shown, joined by spaces.
    std::string shown(MenuLayer* panel) {
        // Names come out in the order of kTabbed, not of the tabs, so expected strings must keep
        // that order.
        std::string out;
        for (const char* name : kTabbed) {
            ui::Widget* w = panel->widget(name);
            if (w && w->isVisible()) out += out.empty() ? name : std::string(" ") + name;
        }
        return out;
    }
    HostScreen* host = nullptr;
};

TEST_F(MenuLayerTest, ShowsEveryValueOfTheRole) {
    RoleData* role = GameData::SharedGameData()->role;
    *role = RoleData{};
    // No two numbers here are alike, so a widget filled from the wrong field shows a wrong value.
    role->level = 7;
    copyFixed(role->nickName, "小明");
    role->sex = 1;
    role->zuonao = 11;
    role->younao = 12;
    role->shuli = 13;
    role->wenyi = 14;
    role->jiyi = 15;
    role->jiaoliu = 16;
    role->shiziliang = 17;
    role->exp = 30;
    role->expMax = 120;
    role->fruit = 250;
    MenuLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    const std::pair<const char*, const char*> texts[] = {
        {"dengji", "7"},      {"jingyantiao", "30/120"}, {"zuonao", "11"},    {"younao", "12"},
        {"shuli", "13"},      {"wenyi", "14"},           {"jiyi", "15"},      {"jiaoliu", "16"},
        {"shiziliang", "17"}, {"lumozi", "250"},         {"nicheng", "小明"},
    };
    for (const auto& [name, value] : texts) EXPECT_EQ(text(panel, name), value) << name;
    EXPECT_EQ(panel->widget("role_tou")->describePicture(), "hhlldd_1/man130.png");
    auto* bar = dynamic_cast<ui::LoadingBar*>(panel->widget("lv02"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getRotation(), -90);
    // 30 of 120 is a quarter, so 25 percent.
    EXPECT_FLOAT_EQ(bar->getPercent(), 25);
}

TEST_F(MenuLayerTest, AGirlWithoutExperienceHasHerPictureAndAnEmptyBar) {
    struct Case {
        int exp, expMax;
        float percent;
    };
    // The middle case has a maximum of 0: the bar must read 0 there, not the result of a division
    // by zero.
    for (Case c : {Case{0, 100, 0}, Case{0, 0, 0}, Case{100, 100, 100}}) {
        SCOPED_TRACE(c.exp);
        // Each case starts the environment afresh, and the role is fetched only after SetUp.
        TearDown();
        SetUp();
        RoleData* role = GameData::SharedGameData()->role;
        role->sex = 0;
        role->exp = c.exp;
        role->expMax = c.expMax;
        MenuLayer* panel = openPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->widget("role_tou")->describePicture(), "hhlldd_1/woman130.png");
        EXPECT_FLOAT_EQ(dynamic_cast<ui::LoadingBar*>(panel->widget("lv02"))->getPercent(),
                        c.percent);
    }
}

TEST_F(MenuLayerTest, OpensGrowingFromAThirdWithTheShareButtonHidden) {
    MenuLayer* panel = openPanel(false);
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->root()->getScale(), MenuLayer::kOpenScale);
    // It grows out of the middle of the window.
    EXPECT_EQ(panel->root()->convertToWorldSpace(Vec2(160, 240)), Vec2(160, 240));
    EXPECT_EQ(shown(panel), "shuxing_layer lumozi lumo");
    // At 0.1 s the scale lies strictly between its start and 1; at 0.2 s it is exactly 1.
    advance(0.1);
    EXPECT_GT(panel->root()->getScale(), MenuLayer::kOpenScale);
    EXPECT_LT(panel->root()->getScale(), 1);
    advance(0.1);
    EXPECT_FLOAT_EQ(panel->root()->getScale(), 1);
}

TEST_F(MenuLayerTest, TabsShowTheirSetAndHideTheRest) {
    struct Case {
        const char* tab;
        const char* shown;
    };
    // The rows run in turn on one panel, so each starts from the tab the last one opened:
    // "baotubtn" is reached once from the bag and once from the attributes.
    const Case cases[] = {
        {"beibaobtn", "beibao_layer fenxiang"},      {"baotubtn", "baotu_layer"},
        {"shuxingbtn", "shuxing_layer lumozi lumo"}, {"baotubtn", "baotu_layer"},
        {"beibaobtn", "beibao_layer fenxiang"},
    };
    MenuLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    advance(MenuLayer::kOpenTime);
    // The open tab stays pressed in; the attributes are open first.
    auto held = [&]() {
        // Names are joined without a gap, so a match with one name also proves the other two tabs
        // are up.
        std::string down;
        for (const char* tab : {"shuxingbtn", "beibaobtn", "baotubtn"}) {
            auto* b = dynamic_cast<ui::Button*>(panel->widget(tab));
            if (b && b->isHeldDown()) down += tab;
        }
        return down;
    };
    EXPECT_EQ(held(), "shuxingbtn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        tapNode(panel->widget(c.tab));
        EXPECT_EQ(shown(panel), c.shown);
        EXPECT_EQ(held(), c.tab);
        EXPECT_EQ(panel->selectedTab(), c.tab);
    }
    EXPECT_EQ(host->presses, 0);
}

TEST_F(MenuLayerTest, ShareAsksTheJavaSideAndCloseRemovesThePanel) {
    MenuLayer* panel = openPanel();
    ASSERT_NE(panel, nullptr);
    advance(MenuLayer::kOpenTime);
    // The share button is visible only with this tab, so the tab is opened first.
    tapNode(panel->widget("beibaobtn"));
    tapNode(panel->widget("fenxiang"));
    // Sharing waits for a grown-up at the gate.
    EXPECT_EQ(calls("fenxiang"), 0);
    holdParentalGate();
    EXPECT_EQ(calls("fenxiang"), 1);
    tap(5, 5);  // off every widget: taken by the panel, nothing reaches the screen
    EXPECT_EQ(host->presses, 0);
    // Closing takes the panel from its parent; this reference keeps it alive for the getParent
    // check.
    RefPtr<MenuLayer> hold(panel);
    tapNode(panel->widget("zhu_back"));
    EXPECT_EQ(panel->getParent(), nullptr);
    // The same point was swallowed while the panel was open; now it counts as the host's first
    // press.
    tap(5, 5);
    EXPECT_EQ(host->presses, 1);
}
