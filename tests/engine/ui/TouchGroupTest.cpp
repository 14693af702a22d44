/*
 * Checks which widget a touch group picks for a point, and how a touch then stays with that widget
 * until it ends or is cancelled. The widgets are plain rectangles placed by their corner, so the
 * expected hits can be worked out from the coordinates. Some tests ask the group directly which
 * widget it would choose; others send touches through the dispatcher and compare the events a
 * widget reports, or count the touches that get to a delegate before or behind the group.
 */
#include <gtest/gtest.h>

#include "engine/ui/Layout.h"
#include "engine/ui/TouchGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using E = TouchEventType;

namespace {

Widget* box(const char* name, Rect r, bool touch = true) {
    Widget* w = Widget::create();
    w->setName(name);
    // With the anchor at (0, 0) the position is the widget's corner, so r reads as its area in the
    // parent's space.
    w->setAnchorPoint({0, 0});
    w->setSize(r.size);
    w->setPosition(r.origin);
    w->setTouchEnabled(touch);
    return w;
}

class TouchGroupTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        group = TouchGroup::create();
        scene->addChild(group);
    }
    // The name of the widget that receives a touch at (x, y), "" for none.
    std::string taker(float x, float y) {
        Widget* w = group->widgetAt({x, y});
        return w ? w->getName() : "";
    }
    TouchGroup* group = nullptr;
};

TEST_F(TouchGroupTest, RegistersForSingleTouchesAtItsPriority) {
    EXPECT_EQ(group->getTouchPriority(), 0);
    EXPECT_EQ(group->getTouchMode(), TouchMode::OneByOne);
    group->addWidget(box("w", {0, 0, 50, 50}));
    // At -5 the counter is served before the group at 0 and claims the first tap.
    uitest::TouchCounter ahead(-5);
    tap(10, 10);
    EXPECT_EQ(ahead.began, 1);
    // The new priority counts at once, though the group is already registered: -10 now comes
    // before -5, so the counter stays at 1 and the widget gets Began and Ended.
    group->setTouchPriority(-10);
    uitest::Events e;
    e.listen(group->getWidgetByName("w"));
    tap(10, 10);
    EXPECT_EQ(ahead.began, 1);
    EXPECT_EQ(e.seen.size(), 2u);
}

TEST_F(TouchGroupTest, TopmostTouchableWidgetTakesTheTouch) {
    Widget* parent = box("parent", {0, 0, 200, 200});
    Widget* early = box("early", {10, 10, 50, 50});
    Widget* late = box("late", {30, 10, 50, 50});
    Widget* raised = box("raised", {100, 100, 50, 50});
    Widget* lowered = box("lowered", {100, 100, 50, 50});
    Widget* grandchild = box("grandchild", {0, 0, 10, 10});
    parent->addChild(early);
    parent->addChild(late);
    parent->addChild(raised, 5);
    parent->addChild(lowered, 1);
    late->addChild(grandchild);
    group->addWidget(parent);

    struct Case {
        Vec2 at;
        const char* expected;
    };
    // At (20, 20) only "early" (10..60) lies over the parent, as "late" starts at x = 30. The
    // grandchild covers 30..40 by 10..20, so (40, 20) is its far corner and still counts as
    // inside. At (50, 40) both siblings match and the later one wins. At (120, 120) order 5 beats
    // order 1, although "lowered" was added last.
    for (const Case& c :
         {Case{{20, 20}, "early"}, Case{{40, 20}, "grandchild"}, Case{{50, 40}, "late"},
          Case{{120, 120}, "raised"}, Case{{190, 190}, "parent"}, Case{{250, 250}, ""}}) {
        EXPECT_EQ(taker(c.at.x, c.at.y), c.expected) << c.at.x << "," << c.at.y;
    }
}

TEST_F(TouchGroupTest, HiddenDisabledAndUntouchableWidgetsPassTheTouchOn) {
    Widget* parent = box("parent", {0, 0, 200, 200});
    Widget* child = box("child", {0, 0, 50, 50});
    Widget* grandchild = box("grandchild", {0, 0, 20, 20});
    parent->addChild(child);
    child->addChild(grandchild);
    group->addWidget(parent);

    EXPECT_EQ(taker(10, 10), "grandchild");
    grandchild->setTouchEnabled(false);
    EXPECT_EQ(taker(10, 10), "child");
    grandchild->setTouchEnabled(true);
    child->setVisible(false);
    // Hiding the child takes the grandchild out as well, though that one is still touchable.
    EXPECT_EQ(taker(10, 10), "parent");
    child->setVisible(true);
    // A disabled widget turns off everything inside it.
    child->setEnabled(false);
    EXPECT_EQ(taker(10, 10), "parent");
    parent->setEnabled(false);
    EXPECT_EQ(taker(10, 10), "");
    // Both are switched on again so that the hidden group alone explains the last result.
    parent->setEnabled(true);
    child->setEnabled(true);
    group->setVisible(false);
    EXPECT_EQ(taker(10, 10), "");
}

TEST_F(TouchGroupTest, ClippingPanelHidesWhatLiesOutsideIt) {
    Layout* panel = Layout::create();
    panel->setSize({100, 100});
    panel->setClippingEnabled(true);
    // Spans x 50..150 in a panel 100 wide, so x = 80 is in the visible half and x = 120 in the
    // part that clipping cuts off.
    Widget* wide = box("wide", {50, 0, 100, 50});
    panel->addChild(wide);
    group->addWidget(panel);
    EXPECT_EQ(taker(80, 10), "wide");
    EXPECT_EQ(taker(120, 10), "");
    panel->setClippingEnabled(false);
    EXPECT_EQ(taker(120, 10), "wide");
}

TEST_F(TouchGroupTest, SwallowsOnlyTouchesAWidgetTakes) {
    uitest::TouchCounter below(10);
    group->addWidget(box("w", {0, 0, 50, 50}));
    group->addWidget(box("off", {100, 0, 50, 50}, false));
    tap(10, 10);
    tap(110, 10);
    tap(300, 300);
    // The first tap is taken by "w". The second lands on an untouchable widget and the third on
    // nothing, so those two pass through.
    EXPECT_EQ(below.began, 2);
}

TEST_F(TouchGroupTest, AModalGroupClaimsEveryTouchAndStillServesItsWidgets) {
    uitest::TouchCounter below(10);
    group->setClaimsEveryTouch(true);
    Widget* w = box("w", {0, 0, 50, 50});
    group->addWidget(w);
    group->addWidget(box("off", {100, 0, 50, 50}, false));
    uitest::Events seen;
    seen.listen(w);
    tap(10, 10);
    tap(110, 10);
    tap(300, 300);
    EXPECT_EQ(below.began, 0);
    // The taps at 110 and 300 are claimed by the group but produce no event here.
    EXPECT_EQ(seen.seen, (std::vector<E>{E::Began, E::Ended}));
}

TEST_F(TouchGroupTest, EachFingerStaysWithItsWidget) {
    Widget* a = box("a", {0, 0, 50, 50});
    Widget* b = box("b", {100, 0, 50, 50});
    group->addWidget(a);
    group->addWidget(b);
    uitest::Events ea, eb;
    ea.listen(a);
    eb.listen(b);
    down(10, 10, 1);
    down(110, 10, 2);
    // Finger 1 is now over "b", yet the move goes to "a", where that finger began.
    move(120, 10, 1);
    up(110, 10, 2);
    up(10, 10, 1);
    EXPECT_EQ(ea.seen, (std::vector<E>{E::Began, E::Moved, E::Ended}));
    EXPECT_EQ(eb.seen, (std::vector<E>{E::Began, E::Ended}));
}

TEST_F(TouchGroupTest, ScreenMayHandItsOwnTouchesToTheGroup) {
    // Stops the dispatcher from feeding the group, so the touches below reach it only through
    // direct calls.
    group->setTouchEnabled(false);
    Widget* w = box("w", {0, 0, 50, 50});
    group->addWidget(w);
    uitest::Events e;
    e.listen(w);
    tap(10, 10);
    EXPECT_TRUE(e.seen.empty());

    RefPtr<Touch> t = new Touch(7);
    // Gives up the reference that came with new, leaving the RefPtr as the sole owner.
    t->release();
    t->begin({10, 10});
    EXPECT_TRUE(group->touchBegan(t.get()));
    group->touchEnded(t.get());
    EXPECT_EQ(e.seen, (std::vector<E>{E::Began, E::Ended}));
    // A touch the group did not take is ignored to its end.
    t->begin({300, 300});
    EXPECT_FALSE(group->touchBegan(t.get()));
    group->touchEnded(t.get());
    EXPECT_EQ(e.seen.size(), 2u);
}

TEST_F(TouchGroupTest, LeavingTheSceneCancelsTouchesInProgress) {
    Widget* w = box("w", {0, 0, 50, 50});
    group->addWidget(w);
    uitest::Events e;
    e.listen(w);
    down(10, 10);
    group->removeFromParent();
    EXPECT_EQ(e.seen, (std::vector<E>{E::Began, E::Canceled}));
    EXPECT_FALSE(w->isHighlighted());
    // The late release finds no touch in progress, so no third event follows.
    up(10, 10);
    EXPECT_EQ(e.seen.size(), 2u);
}

TEST_F(TouchGroupTest, ASmallButtonIsPressedAroundItsArtButNotOnItsNeighbours) {
    uitest::director()->setMinimumTouchSize(44);
    Widget* panel = box("panel", {0, 0, 300, 300});
    Widget* cross = box("cross", {100, 100, 26, 26});    // grown to 91..135 each way
    Widget* beside = box("beside", {130, 100, 26, 26});  // its art starts inside that reach
    panel->addChild(cross);
    panel->addChild(beside);
    group->addWidget(panel);
    uitest::Events e;
    e.listen(cross);
    // Pressed and released beside the art, in its reach: a full press.
    down(93, 93);
    EXPECT_TRUE(cross->isHighlighted());
    up(94, 94);
    EXPECT_EQ(e.seen, (std::vector<E>{E::Began, E::Ended}));
    // x = 131 is within the reach of "cross" but on the art of "beside" (130..156), and art goes
    // first. x = 127 is on neither art and within both reaches, 1 from "cross" and 3 from
    // "beside". x = 89 is short of 91.
    EXPECT_EQ(taker(131, 113), "beside");
    EXPECT_EQ(taker(127, 113), "cross");
    EXPECT_EQ(taker(89, 113), "panel");
    uitest::director()->setMinimumTouchSize(0);
    EXPECT_EQ(taker(93, 93), "panel");
}

TEST_F(TouchGroupTest, FindsWidgetsByNameAndTag) {
    Widget* outer = box("outer", {0, 0, 50, 50});
    Widget* inner = box("inner", {0, 0, 10, 10});
    inner->setTag(42);
    outer->addChild(inner);
    group->addWidget(outer);
    EXPECT_EQ(group->getWidgetByName("inner"), inner);
    EXPECT_EQ(group->getWidgetByTag(42), inner);
    EXPECT_EQ(group->getWidgetByName("none"), nullptr);
    // Takes the nested widget out of the search along with its parent.
    group->removeWidget(outer);
    EXPECT_EQ(group->getWidgetByName("inner"), nullptr);
}

}  // namespace
