/*
 * Checks the pure rules behind the drills: swipe direction, the pause between swipes, grading, the
 * draining time bar and the random draws. Times, rules and random sources are passed in as
 * arguments, so no screen or clock is needed. Most cases sit on either side of a limit, because
 * strict and inclusive comparisons give different results there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>

#include "arena/DrillRules.h"

TEST(DrillRules, SwipesGoFurtherThanThirtyUnitsAndEvenDiagonalsAreVertical) {
    struct Case {
        float dx, dy;
        SwipePlace place;
    };
    // The longer axis must exceed 30, so exactly 30 is no swipe. At 40,40 the axes tie and the
    // vertical one wins, while -45,44 is just horizontal enough for Left.
    const Case cases[] = {
        {-31, 0, SwipePlace::Left},     {31, 5, SwipePlace::Right},    {0, -31, SwipePlace::Bottom},
        {2, 31, SwipePlace::Top},       {30, 0, SwipePlace::None},     {-30, 0, SwipePlace::None},
        {0, 30, SwipePlace::None},      {0, -30, SwipePlace::None},    {40, 40, SwipePlace::Top},
        {-40, -40, SwipePlace::Bottom}, {40, -40, SwipePlace::Bottom}, {-45, 44, SwipePlace::Left},
        {0, 0, SwipePlace::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(swipePlace(c.dx, c.dy), c.place);
    }
}

TEST(DrillRules, ASwipeIsAllowedAgainOnlyAfterBothPauses) {
    // The last touch ended at 10000 and the picture came at 9000.
    EXPECT_FALSE(swipeAllowedAgain(10599, 10000, 9000));
    // The two limits differ at their edge: 600 ms after the touch is enough, but after the picture
    // 1500 ms is still too soon and 1501 passes.
    EXPECT_TRUE(swipeAllowedAgain(10600, 10000, 9000));
    EXPECT_FALSE(swipeAllowedAgain(10600, 10000, 9100));
    EXPECT_TRUE(swipeAllowedAgain(10601, 10000, 9100));
}

TEST(DrillRules, AnswersAreGradedStrictlyByTheirTime) {
    const ScoringRules r{5, 2000, 10, 1000, 3, 1500};
    struct Case {
        int ms;
        Answer::Grade grade;
        int points, shown;
        bool combo;
    };
    // At 999 ms the answer earns 10 + 3 = 13, and at 1000 it drops to 5 + 3 = 8. The combo ends at
    // 1500, leaving 5. A slow answer earns 1 point, but its popup shows 0.
    const Case cases[] = {
        {0, Answer::Perfect, 13, 13, true}, {999, Answer::Perfect, 13, 13, true},
        {1000, Answer::Good, 8, 8, true},   {1499, Answer::Good, 8, 8, true},
        {1500, Answer::Good, 5, 5, false},  {1999, Answer::Good, 5, 5, false},
        {2000, Answer::Slow, 1, 0, false},  {9000, Answer::Slow, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        Answer a = scoreAnswer(r, c.ms);
        EXPECT_EQ(a.grade, c.grade);
        EXPECT_EQ(a.points, c.points);
        EXPECT_EQ(a.shownPoints, c.shown);
        EXPECT_EQ(a.combo, c.combo);
    }
    // A combo window wider than the slow answer still adds its points, which the popup shows.
    Answer slowCombo = scoreAnswer({5, 2000, 10, 1000, 3, 5000}, 3000);
    EXPECT_EQ(slowCombo.points, 4);
    EXPECT_EQ(slowCombo.shownPoints, 3);
}

// Ticks of one second until the time is up.
int barLife(double duration, bool wholeNumber) {
    float bar = 100;
    double drain = barDrain(duration, wholeNumber);
    // The limit of 1000 ticks keeps a drain of 0 from looping forever, and -1 reports that the bar
    // never ran out.
    for (int tick = 1; tick < 1000; ++tick)
        if (barTick(bar, drain)) return tick;
    return -1;
}

TEST(DrillRules, TheBarDrainsByTheWholeNumberQuotientOnlyWhereTheMemberSaysSo) {
    EXPECT_EQ(barDrain(60, true), 1);
    EXPECT_NEAR(barDrain(60, false), 1.6667, 1e-4);
    EXPECT_EQ(barDrain(30, true), 3);
    EXPECT_EQ(barDrain(101, true), 0);
    // 1001 with 60 s lasts about 100 s; 2001 with 60 s about 61 s; the table at 30 s about 34 s.
    EXPECT_EQ(barLife(60, true), 101);
    EXPECT_EQ(barLife(60, false), 61);
    // At 3 a tick, 33 ticks leave 1 and the 34th goes below zero, but the end is reported on the
    // tick after that, the 35th.
    EXPECT_EQ(barLife(30, true), 35);
    EXPECT_EQ(barLife(100, true), 101);
    // Extra time: 20 s of a 60 s drill is 33 percent in whole numbers, a third otherwise.
    EXPECT_EQ(barAfterExtraTime(20, 60, true), 33);
    EXPECT_NEAR(barAfterExtraTime(20, 60, false), 33.333, 1e-3);
}

TEST(DrillRules, FourDistinctPicturesAndAShuffleThatPlacesEveryNumberOnce) {
    // The repeated 2, 5 and 0 are drawn again, which uses up exactly these eight values. One draw
    // more would read from an empty deque.
    std::deque<int> draws = {2, 2, 5, 2, 5, 0, 0, 3};
    auto draw = [&](int, int) {
        int v = draws.front();
        draws.pop_front();
        return v;
    };
    EXPECT_EQ(fourDistinct(draw), (std::vector<int>{2, 5, 0, 3}));
    uint32_t seed = 7;
    // A fixed seed makes every run shuffle the same way. The result covers a to b inclusive, and
    // the unsigned arithmetic may wrap freely.
    auto lcg = [&](int a, int b) {
        seed = seed * 1103515245u + 12345u;
        return a + static_cast<int>((seed >> 8) & 0x7fff) % (b - a + 1);
    };
    for (int n : {3, 4, 5}) {
        std::vector<int> at = shulteShuffle(n, lcg);
        ASSERT_EQ(at.size(), static_cast<size_t>(n * n));
        // Sorting a copy and comparing it with 1 to n * n shows that no number is missing or
        // doubled, whatever the order.
        std::vector<int> sorted = at;
        std::sort(sorted.begin(), sorted.end());
        for (int k = 1; k <= n * n; ++k) EXPECT_EQ(sorted[k - 1], k);
    }
}
