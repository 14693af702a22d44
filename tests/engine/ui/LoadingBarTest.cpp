/*
 * Checks how a LoadingBar turns a percentage and a direction into the part of its picture that is
 * shown, first as a rectangle and then as drawn pixels. It also covers a bar whose picture cannot
 * be loaded.
 */
#include <gtest/gtest.h>

#include "engine/render/SoftwareRenderer.h"
#include "engine/ui/LoadingBar.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

class LoadingBarTest : public uitest::UiTest {};

TEST_F(LoadingBarTest, ShowsThePercentFromItsStartingEnd) {
    LoadingBar* bar = LoadingBar::create("bar.png", 40);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getSize(), Size(100, 10));
    struct Case {
        LoadingBarDir dir;
        float percent;
        float kept;
        Rect shown;
    };
    // The bar is 100 wide, so 40 percent from the right starts at x 100 - 40 = 60. Values beyond
    // 0..100 are clamped: 150 is kept as 100, and -5 as 0 with an empty rectangle at the right
    // end.
    const Case cases[] = {
        {LoadingBarDir::Left, 40, 40, {0, 0, 40, 10}},
        {LoadingBarDir::Right, 40, 40, {60, 0, 40, 10}},
        {LoadingBarDir::Left, 150, 100, {0, 0, 100, 10}},
        {LoadingBarDir::Right, -5, 0, {100, 0, 0, 10}},
    };
    for (const Case& c : cases) {
        bar->setDirection(c.dir);
        bar->setPercent(c.percent);
        EXPECT_EQ(bar->getPercent(), c.kept);
        EXPECT_EQ(bar->shownRect(), c.shown) << c.percent;
    }
}

TEST_F(LoadingBarTest, MissingPictureLeavesAnEmptyBar) {
    LoadingBar* bar = LoadingBar::create("no_bar.png", 50);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->describePicture(), "");
    EXPECT_EQ(bar->getPercent(), 50);
    EXPECT_EQ(Log::recent().size(), 1u);
}

TEST_F(LoadingBarTest, DrawsOnlyTheShownPartEvenWhenTurned) {
    SoftwareRenderer renderer;
    uitest::director()->setRenderer(&renderer);
    // At 30 percent the lit part runs from x 50 to 80, so 78 is lit and 82 is not.
    LoadingBar* bar = LoadingBar::create("bar.png", 30);
    bar->setPosition(100, 100);  // spans x 50..150, y 95..105
    scene->addChild(bar);
    uitest::runFrames(1);
    auto lit = [&](int x, int y) { return renderer.pixel(x, 479 - y).r > 0; };
    EXPECT_TRUE(lit(55, 100));
    EXPECT_TRUE(lit(78, 100));
    EXPECT_FALSE(lit(82, 100));

    // Turned a quarter anticlockwise it fills from the bottom up.
    bar->setRotation(-90);
    uitest::runFrames(1);
    EXPECT_TRUE(lit(100, 55));
    EXPECT_FALSE(lit(100, 85));
    // The renderer is local to this test, so it is detached before it goes out of scope.
    uitest::director()->setRenderer(nullptr);
}

}  // namespace
