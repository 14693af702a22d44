/*
 * Drives a paged view with swipes, direct jumps and page edits, and follows both the current index
 * and where the pages lie on screen. The index changes as soon as a turn begins, while the pages
 * slide over later frames and the listener is told once they rest. Tests therefore let the slide
 * settle before they check positions or reported turns.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/TouchGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;
using E = TouchEventType;

namespace {

// Three 200 x 100 pages in a view at (60, 100).
class PageViewTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        group = TouchGroup::create();
        scene->addChild(group);
        pages = PageView::create();
        pages->setSize({200, 100});
        pages->setPosition(60, 100);
        for (int i = 0; i < 3; ++i) pages->addPage(Layout::create());
        // Stores the index current at the time of the event, so the list reads as the pages the
        // view came to rest on.
        pages->addEventListenerPageView(
            [this](Ref*, PageViewEventType) { turns.push_back(pages->getCurPageIndex()); });
        group->addWidget(pages);
    }
    // Turns the slide time into frames at 60 a second. The cast drops a part frame, which the two
    // extra frames make up for.
    void settle() { uitest::runFrames(static_cast<int>(PageView::kTurnTime * 60) + 2); }
    // Where page `i` lies on screen now.
    float pageX(size_t i) const { return pages->getPage(i)->convertToWorldSpace({0, 0}).x; }

    TouchGroup* group = nullptr;
    PageView* pages = nullptr;
    std::vector<size_t> turns;
};

TEST_F(PageViewTest, PagesLieSideBySideOneViewWide) {
    ASSERT_EQ(pages->getPageCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pages->getPage(i)->getSize(), Size(200, 100));
        EXPECT_FLOAT_EQ(pageX(i), 60 + 200.0f * static_cast<float>(i));
    }
    EXPECT_EQ(pages->getCurPageIndex(), 0u);
    EXPECT_EQ(pages->getPage(3), nullptr);
}

TEST_F(PageViewTest, SwipeTurnsAPageWhenItGoesFarEnough) {
    // The swipe's sign is the finger's, so -120 brings in the next page and 60 the one before.
    // Swipes of -40 and 30 fall short of 50 and slide back to page 1.
    struct Case {
        float dx;
        size_t expected;
    };
    // From page 1: a quarter of the view (50 points) is the boundary.
    for (const Case& c : {Case{-120, 2}, Case{-40, 1}, Case{60, 0}, Case{30, 1}}) {
        pages->scrollToPage(1);
        settle();
        // Moving to page 1 first may itself report a turn, which must not count for the swipe.
        turns.clear();
        drag({160, 150}, {160 + c.dx, 150});
        EXPECT_EQ(pages->getCurPageIndex(), c.expected) << c.dx;
        // A swipe that falls short still scrolls, back to its own page, and still reports that
        // page when it rests.
        EXPECT_TRUE(pages->isScrolling());
        settle();
        EXPECT_FALSE(pages->isScrolling());
        EXPECT_FLOAT_EQ(pageX(c.expected), 60) << c.dx;
        EXPECT_EQ(turns, (std::vector<size_t>{c.expected})) << c.dx;
    }
}

TEST_F(PageViewTest, NoPageBeyondTheEnds) {
    // 140 points is well past the boundary, yet page 0 has nothing before it.
    drag({160, 150}, {300, 150});
    settle();
    EXPECT_EQ(pages->getCurPageIndex(), 0u);
    EXPECT_FLOAT_EQ(pageX(0), 60);
    // An index past the end is brought down to the last page, 2.
    pages->scrollToPage(9);
    EXPECT_EQ(pages->getCurPageIndex(), 2u);
    settle();
    drag({160, 150}, {20, 150});
    settle();
    EXPECT_EQ(pages->getCurPageIndex(), 2u);
}

TEST_F(PageViewTest, ScrollToPageChangesTheIndexAtOnceAndReportsWhenSettled) {
    pages->scrollToPage(2);
    EXPECT_EQ(pages->getCurPageIndex(), 2u);
    // Halfway through, page 2 must lie between its start at 460 and its goal at 60, with nothing
    // reported yet.
    uitest::runFrames(static_cast<int>(PageView::kTurnTime * 60) / 2);
    EXPECT_TRUE(turns.empty());
    EXPECT_LT(pageX(2), 60 + 400);
    EXPECT_GT(pageX(2), 60);
    settle();
    EXPECT_EQ(turns, (std::vector<size_t>{2}));
}

TEST_F(PageViewTest, SwipeStartingOnAButtonTurnsThePageInsteadOfPressingIt) {
    Button* b = Button::create("btn_n.png");
    // Relative to the page, so on screen the button is at (160, 150), where both touches start.
    b->setPosition(100, 50);
    pages->addWidgetToPage(b, 0, false);
    uitest::Events e;
    e.listen(b);

    tap(160, 150);
    EXPECT_EQ(e.seen, (std::vector<E>{E::Began, E::Ended}));
    e.seen.clear();
    drag({160, 150}, {40, 150});
    settle();
    EXPECT_EQ(e.seen.back(), E::Canceled);
    EXPECT_EQ(pages->getCurPageIndex(), 1u);
}

TEST_F(PageViewTest, PagesCanBeMadeForWidgetsAndRemoved) {
    Widget* w = Widget::create();
    // Even with creation allowed, index 5 is refused because it would leave a gap after three
    // pages; index 3 is the next free one and makes a page.
    pages->addWidgetToPage(w, 5, true);
    EXPECT_EQ(pages->getPageCount(), 3u);
    pages->addWidgetToPage(w, 3, true);
    ASSERT_EQ(pages->getPageCount(), 4u);
    EXPECT_EQ(w->getParent(), pages->getPage(3));

    pages->scrollToPage(3);
    // The removed page is the current one, so the index falls back to the new last page.
    pages->removePageAtIndex(3);
    EXPECT_EQ(pages->getCurPageIndex(), 2u);
    pages->removeAllPages();
    EXPECT_EQ(pages->getPageCount(), 0u);
    EXPECT_EQ(pages->getCurPageIndex(), 0u);
}

}  // namespace
