/*
 * Draws a white ProgressTimer on black and checks which parts are lit at given percentages. One
 * point in each quarter, five points from the centre, is enough to tell the radial and bar shapes
 * apart. The table tests reuse one timer for all their cases, so each new setting must fully
 * replace the one before.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/ProgressTimer.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

class ProgressTimerTest : public RenderTest {
  protected:
    // A white 20x20-point timer centred on (100, 100).
    ProgressTimer* timer() {
        // 40 pixels at content scale 2 are 20 points, so the timer covers 90 to 110 on both axes.
        Sprite* s = Sprite::createWithTexture(solidTexture("white", 40, 40, {255, 255, 255, 255}));
        ProgressTimer* p = ProgressTimer::create(s);
        p->setPosition(100, 100);
        show(p);
        return p;
    }
    bool lit(float x, float y) const { return at(x, y).r == 255; }
};

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelveOClock) {
    struct Case {
        float percent;
        bool reverse;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    // Each 25 percent uncovers one more quarter, starting at the top right. Reversed, the sweep
    // starts at the top left.
    const Case cases[] = {
        {0, false, false, false, false, false}, {25, false, true, false, false, false},
        {50, false, true, true, false, false},  {75, false, true, true, true, false},
        {100, false, true, true, true, true},   {25, true, false, false, false, true},
        {50, true, false, false, true, true},
    };
    ProgressTimer* p = timer();
    EXPECT_EQ(p->getContentSize(), Size(20, 20));
    for (const Case& c : cases) {
        p->setReverseDirection(c.reverse);
        p->setPercentage(c.percent);
        frame();
        EXPECT_EQ(lit(105, 105), c.topRight) << c.percent << " " << c.reverse;
        EXPECT_EQ(lit(105, 95), c.bottomRight) << c.percent << " " << c.reverse;
        EXPECT_EQ(lit(95, 95), c.bottomLeft) << c.percent << " " << c.reverse;
        EXPECT_EQ(lit(95, 105), c.topLeft) << c.percent << " " << c.reverse;
    }
}

TEST_F(ProgressTimerTest, RadialAtTwelvePercentStopsShortOfTheCorner) {
    ProgressTimer* p = timer();
    // 12 percent is 43.2 degrees, just short of the corner at 45. (101, 108) lies about 7 degrees
    // from twelve o'clock and is lit; the corner and (108, 101) lie beyond the edge.
    p->setPercentage(12);
    frame();
    EXPECT_TRUE(lit(101, 108));
    EXPECT_FALSE(lit(108, 101));
    EXPECT_FALSE(lit(108, 108));
}

TEST_F(ProgressTimerTest, BarGrowsFromItsMidpointAlongTheChangingAxis) {
    struct Case {
        Vec2 midpoint, rate;
        float percent;
        bool reverse;
        bool topLeft, topRight, bottomLeft, bottomRight;
    };
    // The rate picks the axes that shrink and the midpoint the side that stays. With midpoint (0,
    // 0) and rate (1, 1), 50 percent leaves a 10 x 10 square at the bottom left. Reversing a bar
    // fixed on the left makes it grow from the right.
    const Case cases[] = {
        {{0, 0.5f}, {1, 0}, 50, false, true, false, true, false},
        {{1, 0.5f}, {1, 0}, 50, false, false, true, false, true},
        {{0, 0.5f}, {1, 0}, 50, true, false, true, false, true},
        {{0.5f, 0}, {0, 1}, 50, false, false, false, true, true},
        {{0, 0}, {1, 1}, 50, false, false, false, true, false},
        {{0, 0.5f}, {1, 0}, 100, false, true, true, true, true},
        {{0, 0.5f}, {1, 0}, 0, false, false, false, false, false},
    };
    ProgressTimer* p = timer();
    p->setType(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        p->setMidpoint(c.midpoint);
        p->setBarChangeRate(c.rate);
        p->setReverseDirection(c.reverse);
        p->setPercentage(c.percent);
        frame();
        std::string what = std::to_string(c.midpoint.x) + "," + std::to_string(c.midpoint.y) + " " +
                           std::to_string(c.percent) + (c.reverse ? " reversed" : "");
        EXPECT_EQ(lit(95, 105), c.topLeft) << what;
        EXPECT_EQ(lit(105, 105), c.topRight) << what;
        EXPECT_EQ(lit(95, 95), c.bottomLeft) << what;
        EXPECT_EQ(lit(105, 95), c.bottomRight) << what;
    }
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndActionsMoveIt) {
    ProgressTimer* p = timer();
    p->setPercentage(140);
    EXPECT_EQ(p->getPercentage(), 100);
    p->setPercentage(-5);
    EXPECT_EQ(p->getPercentage(), 0);

    p->setPercentage(20);
    // ProgressTo starts from the current value, so halfway from 20 to 60 is 40.
    p->runAction(ProgressTo::create(1, 60));
    frame(0.5f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 40);
    frame(0.5f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 60);

    // The start value of 100 replaces the current 60, and half a second of two is a quarter of the
    // way down. Running the clone shows that both ends and the duration were copied.
    p->runAction(ProgressFromTo::create(2, 100, 0)->clone());
    frame(0.5f);
    EXPECT_FLOAT_EQ(p->getPercentage(), 75);
}

}  // namespace
