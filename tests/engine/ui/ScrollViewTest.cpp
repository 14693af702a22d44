/*
 * Checks how a clipped view moves a larger inner container under jumps and drags, and how it
 * shares touches with buttons inside it. Children live in the container, so their screen place is
 * the view's origin plus the container's offset plus their own position. A drag starts out as the
 * button's touch and passes to the view once it exceeds the slop, which cancels the press.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TouchGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using E = TouchEventType;

namespace {

// A 100 x 100 view at (50, 50) over a 300 x 400 inner container.
class ScrollViewTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        group = TouchGroup::create();
        scene->addChild(group);
        view = ScrollView::create();
        view->setSize({100, 100});
        view->setPosition(50, 50);
        view->setInnerContainerSize({300, 400});
        view->addEventListenerScrollView([this](Ref*, ScrollViewEventType) { ++scrolled; });
        group->addWidget(view);
    }
    Vec2 inner() const { return view->getInnerContainer()->getPosition(); }
    TouchGroup* group = nullptr;
    ScrollView* view = nullptr;
    int scrolled = 0;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndJumpsToEachEdge) {
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 400));
    // The origin is at the bottom left, so the top edges meet at y = 100 - 400 = -300. The offset
    // can run from -300 to 0 in y and from -200 to 0 in x.
    EXPECT_EQ(inner(), Vec2(0, -300));
    view->jumpToBottom();
    EXPECT_EQ(inner(), Vec2(0, 0));
    view->jumpToRight();
    EXPECT_EQ(inner(), Vec2(-200, 0));
    view->jumpToTop();
    view->jumpToLeft();
    EXPECT_EQ(inner(), Vec2(0, -300));
    EXPECT_TRUE(view->isClippingEnabled());
}

TEST_F(ScrollViewTest, InnerContainerIsNeverSmallerThanTheView) {
    // Both sides are raised to the view's 100, which leaves no room to scroll and puts the offset
    // at (0, 0).
    view->setInnerContainerSize({20, 30});
    EXPECT_EQ(view->getInnerContainerSize(), Size(100, 100));
    EXPECT_EQ(inner(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, DragMovesTheContentAlongTheDirectionWithinItsEdges) {
    // The direction drops one axis of the drag, then the edges limit the rest. Vertical with (-30,
    // 40) gives -300 + 40 = -260 and ignores x; (0, -40) would reach -340 and is held at -300.
    struct Case {
        ScrollViewDir dir;
        Vec2 drag;
        Vec2 expected;  // from the top-left start (0, -300)
    };
    const Case cases[] = {
        {ScrollViewDir::Vertical, {-30, 40}, {0, -260}},
        {ScrollViewDir::Vertical, {0, -40}, {0, -300}},
        {ScrollViewDir::Horizontal, {-30, 40}, {-30, -300}},
        {ScrollViewDir::Horizontal, {-45, 0}, {-45, -300}},
        {ScrollViewDir::Both, {-30, 40}, {-30, -260}},
    };
    for (const Case& c : cases) {
        // Back to (0, -300), or the offset of the case before would add to this one.
        view->jumpToTop();
        view->jumpToLeft();
        view->setDirection(c.dir);
        drag({100, 100}, Vec2(100, 100) + c.drag);
        EXPECT_EQ(inner(), c.expected)
            << static_cast<int>(c.dir) << " " << c.drag.x << "," << c.drag.y;
    }
    EXPECT_GT(scrolled, 0);
}

TEST_F(ScrollViewTest, LongDragStopsAtTheBottomEdge) {
    // Each drag is worth 80 points, so three reach -60 and the fourth already meets the edge at 0.
    for (int i = 0; i < 5; ++i) drag({100, 60}, {100, 140});
    EXPECT_EQ(inner(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer) {
    Button* b = Button::create("btn_n.png");
    b->setTag(5);
    view->addChild(b);
    EXPECT_EQ(b->getParent(), view->getInnerContainer());
    // Lookup and removal on the view reach into the container as well, so callers need not know
    // about it.
    EXPECT_EQ(view->getChildByTag(5), b);
    view->removeChild(b);
    EXPECT_EQ(view->getChildByTag(5), nullptr);
}

TEST_F(ScrollViewTest, TapOnAButtonInsidePressesItAndDragTakesItOver) {
    Button* b = Button::create("btn_n.png");
    b->setPosition(50, 350);  // inner coordinates: centre of the view at the start
    view->addChild(b);
    uitest::Events e;
    e.listen(b);

    tap(100, 100);
    EXPECT_EQ(e.seen, (std::vector<E>{E::Began, E::Ended}));
    EXPECT_EQ(inner(), Vec2(0, -300));

    e.seen.clear();
    // The content follows the whole 30 points, from -300 to -270; the slop is not taken off once
    // the view takes over.
    drag({100, 100}, {100, 130});
    EXPECT_EQ(e.seen.front(), E::Began);
    EXPECT_EQ(e.seen.back(), E::Canceled);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(inner(), Vec2(0, -270));

    // A wobble smaller than the slop leaves both alone; the button now shows 30 points up.
    e.seen.clear();
    down(100, 130);
    move(100, 130 - ScrollView::kDragSlop + 1);
    up(100, 130 - ScrollView::kDragSlop + 1);
    EXPECT_EQ(e.seen.back(), E::Ended);
    EXPECT_EQ(inner(), Vec2(0, -270));
}

TEST_F(ScrollViewTest, ViewWithTouchOffLeavesDragsToItsButtons) {
    Button* b = Button::create("btn_n.png");
    // At the start the button fills the whole view, so the finger is still on it at y = 130 and
    // the release counts as a press.
    b->setSize({100, 100});
    b->setPosition(50, 350);
    view->addChild(b);
    view->setTouchEnabled(false);
    uitest::Events e;
    e.listen(b);
    drag({100, 100}, {100, 130});
    EXPECT_EQ(e.seen.back(), E::Ended);
    EXPECT_EQ(inner(), Vec2(0, -300));
}

TEST_F(ScrollViewTest, ContentOutsideTheViewCannotBeTouched) {
    Button* b = Button::create("btn_n.png");
    b->setPosition(50, 50);  // scrolled out of sight below the view
    view->addChild(b);
    // The button lies at 50 - 300 + 50 = -200 on screen, so the touch falls to the view itself.
    EXPECT_EQ(group->widgetAt({100, 100}), view);
    // Asking at the button's own place fails too, because it is outside the clipping view.
    EXPECT_NE(group->widgetAt(b->convertToWorldSpace({20, 10})), b);
    // With the offset at 0 the button's position becomes (50 + 50, 50 + 50), the point asked for.
    view->jumpToBottom();
    EXPECT_EQ(group->widgetAt({100, 100}), b);
}

}  // namespace
