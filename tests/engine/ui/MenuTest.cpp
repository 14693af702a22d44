/*
 * Taps, drags and cancels touches on a Menu and checks which items it selects and activates. Items
 * made by countedItem append their name to the fixture's list when they fire, so a test reads the
 * order of activations from there. A touch that lands on an item moves the menu from Waiting to
 * TrackingTouch; moves can change the selection, and the release fires the selected item and
 * returns the menu to Waiting. TouchCounter stands behind the menu and shows which touches it let
 * through.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Layer.h"
#include "engine/ui/Menu.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using uitest::TouchCounter;

namespace {

// A plain item of a given size whose activations are counted.
MenuItem* countedItem(const char* name, Vec2 pos, std::vector<std::string>& log) {
    // The callback holds a reference to log and a copy of the name pointer, so both the vector and
    // the string must outlive the item; the tests pass a fixture member and string literals.
    MenuItem* item = MenuItem::create([&log, name](Ref*) { log.push_back(name); });
    item->setName(name);
    item->setContentSize({40, 20});
    item->setPosition(pos);
    return item;
}

class MenuTest : public uitest::UiTest {
  protected:
    // A menu at the origin, so item positions are window points.
    Menu* addMenu() {
        Menu* m = Menu::create();
        // A new menu sits at (160, 240), which would put an item placed at (100, 100) at window
        // point (260, 340).
        m->setPosition(0, 0);
        scene->addChild(m);
        return m;
    }
    std::vector<std::string> fired;
};

TEST_F(MenuTest, ASmallItemIsPressedAroundItsArt) {
    // Raises the touch area of a 40 x 20 item to 44 x 44. The two areas then overlap from y = 108
    // to 122, where the nearer centre decides: 113 is 13 from the low item and 17 from the high
    // one.
    uitest::director()->setMinimumTouchSize(44);
    Menu* m = addMenu();
    // 40 x 20 items centred at (100, 100) and (100, 130): grown to 78..122 high each.
    m->addChild(countedItem("low", {100, 100}, fired));
    m->addChild(countedItem("high", {100, 130}, fired));
    tap(100, 84);   // below the low one's art, in its reach
    tap(100, 113);  // between the two, nearer the low one
    tap(100, 117);  // nearer the high one
    tap(100, 76);   // beyond reach
    EXPECT_EQ(fired, (std::vector<std::string>{"low", "low", "high"}));
    // x = 121 is past the art's edge at 120 but within the widened edge at 122.
    EXPECT_EQ(m->itemAt({121, 100}), m->getChildByName("low"));
}

TEST_F(MenuTest, NewMenuCentresOnTheWindowAndTakesSingleTouchesAtMenuPriority) {
    Menu* m = Menu::create();
    EXPECT_EQ(m->getPosition(), Vec2(160, 240));
    EXPECT_EQ(m->getTouchMode(), TouchMode::OneByOne);
    EXPECT_EQ(m->getTouchPriority(), kMenuHandlerPriority);
    scene->addChild(m);
    EXPECT_TRUE(uitest::touches()->isRegistered(static_cast<TargetedTouchDelegate*>(m)));
    m->removeFromParent();
    EXPECT_FALSE(uitest::touches()->isRegistered(static_cast<TargetedTouchDelegate*>(m)));
}

TEST_F(MenuTest, TapSelectsWhileDownAndActivatesOnReleaseOverTheItem) {
    Menu* m = addMenu();
    MenuItem* a = countedItem("a", {100, 100}, fired);
    m->addChild(a);
    Ref* sender = nullptr;
    // Replaces the counting callback, to show that the item itself is passed as the sender.
    a->setCallback([&](Ref* s) { sender = s; });

    down(100, 100);
    EXPECT_EQ(m->getState(), MenuState::TrackingTouch);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(m->getSelectedItem(), a);
    EXPECT_EQ(sender, nullptr);
    up(100, 100);
    EXPECT_EQ(m->getState(), MenuState::Waiting);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(sender, a);
}

TEST_F(MenuTest, MovingOffUnselectsAndReleasingElsewhereActivatesNothing) {
    Menu* m = addMenu();
    MenuItem* a = countedItem("a", {100, 100}, fired);
    MenuItem* b = countedItem("b", {200, 100}, fired);
    m->addChild(a);
    m->addChild(b);

    down(100, 100);
    // Lies in the gap between the items, which cover 80..120 and 180..220.
    move(150, 100);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->getSelectedItem(), nullptr);
    up(150, 100);
    EXPECT_TRUE(fired.empty());

    // Sliding onto another item moves the selection there; it fires on release.
    down(100, 100);
    move(200, 100);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    up(200, 100);
    EXPECT_THAT(fired, ::testing::ElementsAre("b"));
}

TEST_F(MenuTest, CancelUnselectsWithoutActivating) {
    Menu* m = addMenu();
    MenuItem* a = countedItem("a", {100, 100}, fired);
    m->addChild(a);
    down(100, 100);
    // The finger is still over the item, where a release would have activated it, so the cancel is
    // what prevents that.
    cancel(100, 100);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(m->getState(), MenuState::Waiting);
    EXPECT_TRUE(fired.empty());
}

TEST_F(MenuTest, TopmostVisibleEnabledItemWinsAnOverlap) {
    struct Case {
        bool topVisible, topEnabled;
        const char* expected;
    };
    for (const Case& c :
         {Case{true, true, "top"}, Case{false, true, "bottom"}, Case{true, false, "bottom"}}) {
        SCOPED_TRACE(c.expected);
        fired.clear();
        Menu* m = addMenu();
        MenuItem* bottom = countedItem("bottom", {100, 100}, fired);
        MenuItem* top = countedItem("top", {110, 100}, fired);
        // The top item is added first, so its z of 1 and not the order of adding puts it on top.
        // The tap at x = 105 is 5 from both centres, so nearness cannot decide either.
        m->addChild(top, 1);
        m->addChild(bottom, 0);
        top->setVisible(c.topVisible);
        top->setEnabled(c.topEnabled);
        tap(105, 100);
        EXPECT_THAT(fired, ::testing::ElementsAre(c.expected));
        // Otherwise this menu would remain in the scene and could take the next case's tap.
        m->removeFromParent();
    }
}

TEST_F(MenuTest, SwallowsTouchesOnItemsOnly) {
    TouchCounter below(0);
    Menu* m = addMenu();
    m->addChild(countedItem("a", {100, 100}, fired));
    tap(100, 100);
    EXPECT_EQ(below.began, 0);
    tap(300, 300);
    EXPECT_EQ(below.began, 1);
}

TEST_F(MenuTest, DisabledOrHiddenMenuAndSecondFingerAreIgnored) {
    TouchCounter below(0);
    Menu* m = addMenu();
    m->addChild(countedItem("a", {100, 100}, fired));

    m->setEnabled(false);
    tap(100, 100);
    m->setEnabled(true);
    m->setVisible(false);
    tap(100, 100);
    m->setVisible(true);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(below.began, 2);

    down(100, 100, 1);
    down(100, 100, 2);
    // The first finger was swallowed by the menu. The second is declined while the first is
    // tracked, so it reaches the counter and raises it from 2 to 3.
    EXPECT_EQ(below.began, 3);
    // Lifting the declined finger first must not end the tracking of the other one, whose release
    // still fires the item.
    up(100, 100, 2);
    up(100, 100, 1);
    EXPECT_THAT(fired, ::testing::ElementsAre("a"));
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    Menu* m = addMenu();
    MenuItem* a = countedItem("a", {100, 100}, fired);
    a->setCallback([m](Ref*) { m->removeFromParent(); });
    m->addChild(a);
    tap(100, 100);
    EXPECT_EQ(m->getParent(), nullptr);
    uitest::runFrames(1);
    tap(100, 100);
}

TEST_F(MenuTest, ItemRemovedWhileHeldIsNotActivated) {
    Menu* m = addMenu();
    MenuItem* a = countedItem("a", {100, 100}, fired);
    m->addChild(a);
    down(100, 100);
    a->removeFromParent();
    // Lets a frame pass with the item gone, so the release must neither fire it nor leave the menu
    // stuck in TrackingTouch.
    uitest::runFrames(1);
    up(100, 100);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(m->getState(), MenuState::Waiting);
}

// Hit test of a menu whose items may overlap: the highest z wins, the first met on a tie.
class HighestZMenu : public Menu {
  public:
    static HighestZMenu* create() { return createAutoreleased<HighestZMenu>(); }
    MenuItem* itemForTouch(Touch* touch) override {
        ++asked;
        MenuItem* best = nullptr;
        for (Node* c : getChildren()) {
            auto* item = dynamic_cast<MenuItem*>(c);
            if (!item || !item->isVisible() || !item->isEnabled()) continue;
            // In the item's own space its area starts at (0, 0), whatever its position or anchor.
            Vec2 local = item->convertToNodeSpace(touch->getLocation());
            Size s = item->getContentSize();
            if (!Rect(0, 0, s.width, s.height).contains(local)) continue;
            // The strict comparison keeps the earlier child when two have the same z.
            if (!best || item->getLocalZOrder() > best->getLocalZOrder()) best = item;
        }
        lastState = getState();
        return best;
    }
    int asked = 0;
    // Starts at the value the first tap must not leave behind, so reading Waiting afterwards
    // proves that the hit test ran.
    MenuState lastState = MenuState::TrackingTouch;
};

TEST_F(MenuTest, SubclassHitTestDecidesWhichItemFires) {
    HighestZMenu* m = HighestZMenu::create();
    m->setPosition(0, 0);
    scene->addChild(m);
    MenuItem* first = countedItem("first", {100, 100}, fired);
    MenuItem* second = countedItem("second", {105, 100}, fired);
    m->addChild(first, 2);
    m->addChild(second, 2);
    tap(102, 100);
    EXPECT_THAT(fired, ::testing::ElementsAre("first"));
    // A tap asks once, on the down and before tracking starts; the release uses the item already
    // selected. The down and move below bring the count to 3.
    EXPECT_EQ(m->asked, 1);
    EXPECT_EQ(m->lastState, MenuState::Waiting);

    down(102, 100);
    move(103, 100);
    EXPECT_EQ(m->asked, 3);
    EXPECT_EQ(m->lastState, MenuState::TrackingTouch);
    up(103, 100);
}

TEST_F(MenuTest, AlignsItemsInAColumnAndARow) {
    Menu* m = Menu::create();
    MenuItem* a = countedItem("a", {0, 0}, fired);
    MenuItem* b = countedItem("b", {0, 0}, fired);
    m->addChild(a);
    m->addChild(b);
    m->alignItemsVertically(10);
    // Two heights of 20 and a gap of 10 make 50, centred on the menu: the first item's centre is
    // at 25 - 10 = 15, the second's at -15. In the row, 40 + 10 + 40 = 90 gives -45 + 20 = -25 and
    // 25.
    EXPECT_EQ(a->getPosition(), Vec2(0, 15));
    EXPECT_EQ(b->getPosition(), Vec2(0, -15));
    m->alignItemsHorizontally(10);
    EXPECT_EQ(a->getPosition(), Vec2(-25, 0));
    EXPECT_EQ(b->getPosition(), Vec2(25, 0));
}

}  // namespace
