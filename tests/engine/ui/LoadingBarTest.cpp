#include <gtest/gtest.h>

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

}  // namespace
