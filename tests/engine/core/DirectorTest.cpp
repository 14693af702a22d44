/*
 * Drives the director frame by frame and checks scene switching, pausing, stopping and the mapping
 * between screen pixels and design points. The tests queue a change, run whole frames through the
 * fixture's helpers, then compare the director's state with the lifecycle journal or the recent
 * log lines. The director is a singleton, so what one test sets on it stays visible to the next.
 * The base fixture therefore resets it around each test, and the resolution fixture also puts back
 * the screen settings it changed.
 */
#include <ostream>

#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {
using namespace engine;
using coretest::director;
using coretest::Journal;
using coretest::JournaledScene;
using coretest::runFrames;

class DirectorTest : public coretest::CoreTest {};

TEST_F(DirectorTest, RunWithSceneShowsAtOnce) {
    auto* a = JournaledScene::create("A", journal);
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(journal, (Journal{"A.enter", "A.ready"}));
}

TEST_F(DirectorTest, ReplaceSceneTakesEffectAtTheEndOfTheFrame) {
    auto* a = JournaledScene::create("A", journal);
    director()->runWithScene(a);
    runFrames(1);
    auto* b = JournaledScene::create("B", journal);
    Scene* seenDuringFrame = nullptr;
    int oldTicks = 0;
    // The timer belongs to the old scene and runs inside the frame that performs the switch, so it
    // records which scene counts as running before the frame ends.
    a->schedule("t", [&](float) {
        ++oldTicks;
        seenDuringFrame = director()->getRunningScene();
    });
    director()->replaceScene(b);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_FALSE(b->isRunning());
    runFrames(1);
    EXPECT_EQ(seenDuringFrame, a);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(journal,
              (Journal{"A.enter", "A.ready", "A.leaving", "A.exit", "B.enter", "B.ready"}));
    // More frames prove that the old scene's timer died with it: the count stays at the one tick
    // from the switching frame. They also give the pool time to let the old scene go.
    runFrames(3);
    EXPECT_EQ(oldTicks, 1);
    EXPECT_EQ(JournaledScene::alive, 1);  // the old scene went with its last holder
}

TEST_F(DirectorTest, LastReplaceInAFrameWins) {
    director()->runWithScene(JournaledScene::create("A", journal));
    // This scene is overwritten before the frame ends, so it never enters: the journal holds no
    // line for it, and it is freed along with A.
    director()->replaceScene(JournaledScene::create("B", journal));
    auto* c = JournaledScene::create("C", journal);
    director()->replaceScene(c);
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_EQ(journal,
              (Journal{"A.enter", "A.ready", "A.leaving", "A.exit", "C.enter", "C.ready"}));
    EXPECT_EQ(JournaledScene::alive, 1);
}

TEST_F(DirectorTest, NoSceneIsRefusedWithOneLine) {
    Scene* a = runScene();
    director()->replaceScene(nullptr);
    director()->runWithScene(nullptr);
    runFrames(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    // Two refused calls give two log lines, one each, and the running scene stays in place.
    EXPECT_EQ(Log::recent().size(), 2u);
}

TEST_F(DirectorTest, PauseHoldsTheClockOfTheSceneAndResumeGoesOn) {
    Node* node = runningNode();
    node->runAction(MoveBy::create(1, {60, 0}));
    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    // Sixty frames would finish the one-second move if the scene's clock ran. The position stays
    // at 0 while the frame counter still reaches 60.
    runFrames(60);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(director()->getFrameCount(), 60u);  // frames still run
    director()->resume();
    runFrames(60);
    EXPECT_NEAR(node->getPositionX(), 60, 0.01f);
}

TEST_F(DirectorTest, StoppedAnimationSkipsWholeFrames) {
    Node* node = runningNode();
    int ticks = 0;
    node->schedule("t", [&](float) { ++ticks; });
    director()->stopAnimation();
    runFrames(10);
    EXPECT_EQ(ticks, 0);
    // Unlike a pause, stopping the animation skips the frame itself, so even the frame counter
    // stands still.
    EXPECT_EQ(director()->getFrameCount(), 0u);
    director()->startAnimation();
    runFrames(10);
    EXPECT_EQ(ticks, 10);
}

// One screen setup with its expected results. The frame and viewport are in pixels, while the
// visible size and origin are in design points. Each pair maps a pixel, with y growing downwards,
// to a point, with y growing upwards.
struct ResolutionCase {
    const char* name;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    float scale;
    Rect viewport;
    Size visible;
    Vec2 visibleOrigin;
    std::vector<std::pair<Vec2, Vec2>> pixelToPoint;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const ResolutionCase& c, std::ostream* os) {
    *os << c.name;
}

// ShowAll takes the smaller of the two axis ratios and NoBorder the larger. For 1080x1920 over
// 320x480 the ratios are 3.375 and 4. ShowAll gives a height of 480 * 3.375 = 1620, leaving bars
// of (1920 - 1620) / 2 = 150. NoBorder gives a width of 320 * 4 = 1280, which overhangs by 100
// pixels on each side, so 1080 / 4 = 270 points are visible, starting at 100 / 4 = 25.
const ResolutionCase kResolutions[] = {
    {"Phone640x960ShowAll",
     {640, 960},
     {320, 480},
     ResolutionPolicy::ShowAll,
     2,
     {0, 0, 640, 960},
     {320, 480},
     {0, 0},
     {{{0, 0}, {0, 480}}, {{640, 960}, {320, 0}}, {{320, 480}, {160, 240}}}},
    {"Phone640x960NoBorder",
     {640, 960},
     {320, 480},
     ResolutionPolicy::NoBorder,
     2,
     {0, 0, 640, 960},
     {320, 480},
     {0, 0},
     {{{0, 0}, {0, 480}}, {{320, 480}, {160, 240}}}},
    {"Phone1080x1920ShowAll",
     {1080, 1920},
     {320, 480},
     ResolutionPolicy::ShowAll,
     3.375f,
     {0, 150, 1080, 1620},
     {320, 480},
     {0, 0},
     {{{540, 960}, {160, 240}}, {{0, 150}, {0, 480}}, {{1080, 1770}, {320, 0}}}},
    {"Phone1080x1920NoBorder",
     {1080, 1920},
     {320, 480},
     ResolutionPolicy::NoBorder,
     4,
     {-100, 0, 1280, 1920},
     {270, 480},
     {25, 0},
     {{{0, 0}, {25, 480}}, {{540, 960}, {160, 240}}, {{1080, 1920}, {295, 0}}}},
    {"Tablet1024x768ShowAll",
     {1024, 768},
     {1024, 768},
     ResolutionPolicy::ShowAll,
     1,
     {0, 0, 1024, 768},
     {1024, 768},
     {0, 0},
     {{{0, 0}, {0, 768}}, {{1024, 768}, {1024, 0}}, {{100, 100}, {100, 668}}}},
    {"Tablet1024x768NoBorder",
     {1024, 768},
     {1024, 768},
     ResolutionPolicy::NoBorder,
     1,
     {0, 0, 1024, 768},
     {1024, 768},
     {0, 0},
     {{{100, 100}, {100, 668}}}},
};

class DirectorResolution : public coretest::CoreTest,
                           public ::testing::WithParamInterface<ResolutionCase> {
  protected:
    // Remembers the current screen settings so that TearDown can restore them for tests that run
    // later in the same process.
    void SetUp() override {
        CoreTest::SetUp();
        frame_ = director()->getFrameSize();
        design_ = director()->getDesignResolutionSize();
        policy_ = director()->getResolutionPolicy();
    }
    void TearDown() override {
        director()->setFrameSize(frame_);
        director()->setDesignResolutionSize(design_.width, design_.height, policy_);
        CoreTest::TearDown();
    }
    Size frame_, design_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
};

TEST_P(DirectorResolution, ViewportAndPointConversion) {
    const ResolutionCase& c = GetParam();
    director()->setFrameSize(c.frame);
    director()->setDesignResolutionSize(c.design.width, c.design.height, c.policy);
    EXPECT_FLOAT_EQ(director()->getScaleX(), c.scale);
    EXPECT_FLOAT_EQ(director()->getScaleY(), c.scale);
    Rect v = director()->getViewport();
    EXPECT_NEAR(v.origin.x, c.viewport.origin.x, 1e-3f);
    EXPECT_NEAR(v.origin.y, c.viewport.origin.y, 1e-3f);
    EXPECT_NEAR(v.size.width, c.viewport.size.width, 1e-3f);
    EXPECT_NEAR(v.size.height, c.viewport.size.height, 1e-3f);
    EXPECT_EQ(director()->getWinSize(), c.design);
    EXPECT_NEAR(director()->getVisibleSize().width, c.visible.width, 1e-3f);
    EXPECT_NEAR(director()->getVisibleSize().height, c.visible.height, 1e-3f);
    EXPECT_NEAR(director()->getVisibleOrigin().x, c.visibleOrigin.x, 1e-3f);
    EXPECT_NEAR(director()->getVisibleOrigin().y, c.visibleOrigin.y, 1e-3f);
    // Each pixel goes to a point and back again. The way back multiplies by the scale, up to 4
    // here, and so enlarges rounding errors, hence the wider tolerance.
    for (const auto& [pixel, point] : c.pixelToPoint) {
        Vec2 gl = director()->convertToGL(pixel);
        EXPECT_NEAR(gl.x, point.x, 1e-3f) << pixel.x << "," << pixel.y;
        EXPECT_NEAR(gl.y, point.y, 1e-3f) << pixel.x << "," << pixel.y;
        Vec2 back = director()->convertToUI(gl);
        EXPECT_NEAR(back.x, pixel.x, 1e-2f);
        EXPECT_NEAR(back.y, pixel.y, 1e-2f);
    }
}

// The case name becomes part of the test name, so it has to be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Director, DirectorResolution, ::testing::ValuesIn(kResolutions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectorTest, BadDesignResolutionIsIgnored) {
    Size before = director()->getDesignResolutionSize();
    // One zero side is enough to reject the whole call: the old size stays and a single line is
    // logged.
    director()->setDesignResolutionSize(0, 480, ResolutionPolicy::NoBorder);
    EXPECT_EQ(director()->getDesignResolutionSize(), before);
    EXPECT_EQ(Log::recent().size(), 1u);
}

}  // namespace
