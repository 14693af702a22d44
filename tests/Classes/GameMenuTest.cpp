/*
 * Runs a GameMenu in a live scene and checks which item a simulated tap reaches. The fixture puts
 * the menu at the origin, so item positions are also tap positions, and the items it builds append
 * their names to one shared list when fired. Tests compare that list, order included, with the
 * hits their taps should give. Others check the values the item factories set and what a hit does
 * to the target node.
 */
#include <gtest/gtest.h>

#include "GameMenu.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
// Items from a 40x40-point picture, so that two items can overlap.
Sprite* square() {
    return Sprite::create("logo.png");
}
}  // namespace

class GameMenuTest : public GameTestEnv {
  protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        menu = GameMenu::node();
        // A fatal failure in SetUp makes gtest skip the test body, so tests use menu without a
        // null check.
        ASSERT_NE(menu, nullptr);
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }
    MenuItemSprite* add(const std::string& name, Vec2 at) {
        // Anchor {0, 0} makes `at` the lower left corner: an item added at (10, 10) covers x 10 to
        // 50 and y 10 to 70.
        MenuItemSprite* item = menu->SetMenuItemSprite(
            square(), square(), [this, name](Ref*) { fired.push_back(name); }, at, {0, 0}, -1);
        item->setScale(0.125f);  // 320x480 points scaled to 40x60
        return item;
    }
    Scene* scene = nullptr;
    GameMenu* menu = nullptr;
    std::vector<std::string> fired;
};

TEST_F(GameMenuTest, FactoriesNumberTheZOrderInOrderOfAddition) {
    auto* a = add("A", {10, 10});
    auto* b = add("B", {100, 10});
    EXPECT_EQ(a->getLocalZOrder(), 0);
    EXPECT_EQ(b->getLocalZOrder(), 1);
    EXPECT_EQ(a->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(b->getPosition(), Vec2(100, 10));
}

// A covers x 10 to 50 and B 30 to 70, so x = 45 is in both and x = 15 in A alone.
TEST_F(GameMenuTest, OverlapGoesToTheItemAddedLast) {
    add("A", {10, 10});
    add("B", {30, 10});
    tap(45, 30);  // inside both
    EXPECT_EQ(fired, std::vector<std::string>{"B"});
    tap(15, 30);  // A alone
    EXPECT_EQ(fired, (std::vector<std::string>{"B", "A"}));
}

TEST_F(GameMenuTest, DisabledOrHiddenItemsNeverWin) {
    add("A", {10, 10});
    auto* b = add("B", {30, 10});
    struct Case {
        bool enabled, visible;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        fired.clear();
        b->setEnabled(c.enabled);
        b->setVisible(c.visible);
        tap(45, 30);
        EXPECT_EQ(fired, std::vector<std::string>{"A"});
        // Nothing lies under B here, so the list must stay as the tap before left it.
        tap(65, 30);  // B alone
        EXPECT_EQ(fired, std::vector<std::string>{"A"});
    }
}

TEST_F(GameMenuTest, AHitStopsTheTargetNodesActions) {
    add("A", {10, 10});
    Node* target = Node::create();
    scene->addChild(target);
    menu->SetTargetNode(target);
    // Five seconds long, so that the count drops through the tap and not because the move has
    // finished.
    target->runAction(MoveBy::create(5, {100, 0}));
    tap(200, 400);  // empty space
    EXPECT_EQ(target->getNumberOfRunningActions(), 1u);
    tap(15, 30);
    EXPECT_EQ(target->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(fired, std::vector<std::string>{"A"});
}

TEST_F(GameMenuTest, FontFactorySetsTheFontForLaterItems) {
    menu->SetMenuItemFont("黑体", 30, "开始", {160, 240}, {0.5f, 0.5f}, 7);
    EXPECT_EQ(MenuItemFont::fontName(), "黑体");
    EXPECT_EQ(MenuItemFont::fontSize(), 30);
    // Made without the menu: the font is a setting of the MenuItemFont class, which outlasts the
    // item that set it.
    MenuItemFont* later = MenuItemFont::create("再来", nullptr);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->describeText(), "再来");
    EXPECT_EQ(menu->getChildByTag(7)->getPosition(), Vec2(160, 240));
}

TEST_F(GameMenuTest, ToggleCyclesThroughItsItems) {
    int calls = 0;
    auto* on = MenuItemSprite::create(square(), square());
    auto* off = MenuItemSprite::create(square(), square());
    MenuItemToggle* t =
        menu->SetMenuItemToggle([&](Ref*) { ++calls; }, {10, 10}, {0, 0}, 3, {on, off});
    ASSERT_NE(t, nullptr);
    // Same scale as in add(), so the tap at (15, 30) falls inside.
    t->setScale(0.125f);
    EXPECT_EQ(t->getSelectedIndex(), 0u);
    tap(15, 30);
    EXPECT_EQ(t->getSelectedIndex(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(menu->SetMenuItemToggle(nullptr, {0, 0}, {0, 0}, 4, {}), nullptr);
}
