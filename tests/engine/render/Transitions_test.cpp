/*
 * Tests every scene transition without real drawing. An old scene in red and a new one in blue
 * each paint the whole screen, and a recording renderer keeps the box and colour of every batch in
 * the last frame. The tests step the Director's main loop at 60 frames a second up to some
 * progress and then ask the recorder which scene is seen where, how much of it and how opaque.
 * Counters in the scenes show when the swap happens. Some tests run for every code, others for the
 * codes that share an effect.
 */
#include "engine/render/Transitions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;
const Color4B kOld{255, 0, 0, 255};
const Color4B kNew{0, 0, 255, 255};

// Leaves alpha out, because a scene's opacity is written into the alpha of its colour and a fading
// scene still has to be recognised.
bool sameRgb(Color4B a, Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Returns the zero rectangle when the two do not overlap or merely touch, so callers test the
// width for more than 0. For example, {0, 0, 10, 10} and {5, 5, 100, 100} give {5, 5, 5, 5}.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Keeps the last frame's triangle batches with the clip each was drawn under.
class RecordingRenderer : public Renderer {
  public:
    struct Batch {
        Color4B color;
        Rect visible;  // bounding box within the clip and the screen
    };
    // Starts each recording afresh, so the queries see one frame only. The screen is the bottom
    // entry of the clip stack, so clips.back() is valid even when nothing has been pushed. The
    // clear colour is not recorded: a place nobody drew on has no colour at all.
    void beginFrame(Color4B) override {
        batches.clear();
        clips = {screen};
        pushes = 0;
        balanced = true;
    }
    // Only the screen may be left at the end; a push without its pop leaves more entries behind.
    void endFrame() override { balanced = clips.size() == 1; }
    // Reduces a whole batch to its bounding box and the colour of its first vertex. That is exact
    // for one upright rectangle in a single colour; for a turned shape the box is larger than what
    // is drawn.
    void drawTriangles(const Texture2D*, const Vertex* v, size_t count, BlendMode) override {
        if (count == 0) return;
        float x0 = v[0].pos.x, x1 = x0, y0 = v[0].pos.y, y1 = y0;
        for (size_t i = 1; i < count; ++i) {
            x0 = std::min(x0, v[i].pos.x);
            x1 = std::max(x1, v[i].pos.x);
            y0 = std::min(y0, v[i].pos.y);
            y1 = std::max(y1, v[i].pos.y);
        }
        batches.push_back({v[0].color, intersect({x0, y0, x1 - x0, y1 - y0}, clips.back())});
    }
    void pushClip(const Rect& r) override {
        ++pushes;
        // Each entry is already cut by the one below it, so the top of the stack alone gives the
        // visible area.
        clips.push_back(intersect(r, clips.back()));
    }
    void popClip() override {
        // The screen entry is never removed, because drawTriangles and pushClip both read the top
        // of the stack.
        if (clips.size() > 1) clips.pop_back();
    }

    // The colour drawn last over `p`, ignoring what is clipped away or fully transparent.
    std::optional<Color4B> colourAt(Vec2 p) const {
        std::optional<Color4B> top;
        // Batches are kept in drawing order, so the last match is the one on top. The test of the
        // width skips batches that were clipped away entirely.
        for (const Batch& b : batches)
            if (b.color.a > 0 && b.visible.size.width > 0 && b.visible.contains(p)) top = b.color;
        return top;
    }
    // The scene drawn last over `p`; overlays and shadows are looked through.
    std::optional<Color4B> sceneAt(Vec2 p) const {
        std::optional<Color4B> top;
        for (const Batch& b : batches)
            if ((sameRgb(b.color, kOld) || sameRgb(b.color, kNew)) && b.color.a > 0 &&
                b.visible.size.width > 0 && b.visible.contains(p))
                top = b.color;
        return top;
    }
    bool shows(Color4B rgb) const { return area(rgb) > 0; }
    // Adds up the boxes without regard to overlap or to what is painted over them later. A scene
    // hidden under another still has its full area here, so shows tells that it was drawn and not
    // that it can be seen.
    float area(Color4B rgb) const {
        float sum = 0;
        for (const Batch& b : batches)
            if (b.color.a > 0 && sameRgb(b.color, rgb))
                sum += b.visible.size.width * b.visible.size.height;
        return sum;
    }
    // Gives 0 when the colour is not on the screen at all.
    uint8_t maxAlpha(Color4B rgb) const {
        uint8_t a = 0;
        for (const Batch& b : batches)
            if (sameRgb(b.color, rgb) && b.visible.size.width > 0) a = std::max(a, b.color.a);
        return a;
    }
    // True if some visible batch of this colour is neither clear nor fully opaque, which is how a
    // tile looks in the middle of its fade.
    bool hasPartialAlpha(Color4B rgb) const {
        for (const Batch& b : batches)
            if (sameRgb(b.color, rgb) && b.visible.size.width > 0 && b.color.a > 0 &&
                b.color.a < 255)
                return true;
        return false;
    }

    Rect screen{0, 0, 320, 480};
    std::vector<Batch> batches;
    std::vector<Rect> clips;
    // Counts the pushClip calls of the current frame and is not lowered by pops, so it tells how
    // many clipped pieces were drawn.
    int pushes = 0;
    bool balanced = true;
};

// Belongs to the fixture and not to the scenes, so the numbers can still be read after a scene has
// been freed.
struct Counts {
    int exits = 0;
    int enterFinished = 0;
    int ticks = 0;
};

// A scene that paints the whole screen in one colour and counts what happens to it.
class MarkedScene : public Scene {
  public:
    MarkedScene(Color4B color, Counts* counts) : color_(color), counts_(counts) {}
    static MarkedScene* create(Color4B color, Counts* counts) {
        return createAutoreleased<MarkedScene>(color, counts);
    }
    // Sends all four corners through the transform, so a scene that is moved, scaled or folded by
    // a transition shows up in the recorded box. The recorder does not override drawQuad; the quad
    // reaches it through drawTriangles.
    void draw(Renderer& r, const AffineTransform& toWorld, float opacity) override {
        Size s = getContentSize();
        Vec2 pos[4] = {toWorld.apply({0, 0}), toWorld.apply({s.width, 0}),
                       toWorld.apply({0, s.height}), toWorld.apply({s.width, s.height})};
        Vec2 uv[4] = {};
        Color4B c = color_;
        // Opacity replaces the alpha of the colour: 0.5 * 255 = 127.5 is rounded to 128.
        c.a = static_cast<uint8_t>(std::lround(opacity * 255));
        r.drawQuad(nullptr, pos, uv, c);
    }
    void onExit() override {
        Scene::onExit();
        ++counts_->exits;
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        ++counts_->enterFinished;
    }

  private:
    Color4B color_;
    Counts* counts_;
};

class TransitionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        // The Director outlives each test, so whatever an earlier one left is cleared before the
        // design size and the renderer are set.
        d->reset();
        d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
        d->setRenderer(&renderer);
        Log::clearRecent();
    }
    void TearDown() override {
        Director* d = Director::getInstance();
        // The reset comes while the renderer and the counters still exist, since scenes let go
        // here may call onExit and write to them. The pointer to the renderer is then taken back,
        // because this fixture is about to be destroyed.
        d->reset();
        d->setRenderer(nullptr);
    }

    // Runs the old scene, then installs the transition of `code` toward a new one.
    TransitionScene* start(int code) {
        Director* d = Director::getInstance();
        d->runWithScene(MarkedScene::create(kOld, &oldCounts));
        newScene = MarkedScene::create(kNew, &newCounts);
        // Scheduled before the scene is ever shown, so a timer that ran during the transition
        // would be counted.
        newScene->schedule("tick", [this](float) { ++newCounts.ticks; });
        TransitionScene* t = createTransition(code, newScene);
        // Callers have to check for null: without a transition nothing is installed and the old
        // scene goes on.
        if (!t) return nullptr;
        d->replaceScene(t);
        // Makes the transition the running scene. Its time starts with the next frame, so a
        // transition of 1.2 seconds takes 72 more loops after this one.
        d->mainLoop(kDt);
        return t;
    }
    // Frames until the transition has run `fraction` of its time; it stays running.
    void runTo(TransitionScene* t, float fraction) {
        while (t->progress() + 1e-4f < fraction) Director::getInstance()->mainLoop(kDt);
    }

    RecordingRenderer renderer;
    Counts oldCounts, newCounts;
    MarkedScene* newScene = nullptr;
};

// States the expected times apart from the code under test, so a changed duration there fails
// here.
float expectedDuration(int code) {
    if (code == 6) return 2.0f;
    if (code == 24) return 0.4f;
    return 1.2f;
}

class TransitionEveryCode : public TransitionsTest, public ::testing::WithParamInterface<int> {};

// Names each case by its code and effect, for example 26_fade_tiles_bottom_left. GoogleTest allows
// letters, digits and underscores in such names, so hyphens are replaced; the leading code keeps
// the names distinct.
std::string codeName(const ::testing::TestParamInfo<int>& info) {
    std::string name = std::to_string(info.param) + "_" + transitionName(info.param);
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

TEST_P(TransitionEveryCode, SwapsExactlyAtItsDurationAndHoldsTheNewScenesTimers) {
    int code = GetParam();
    EXPECT_FLOAT_EQ(transitionDuration(code), expectedDuration(code));
    Director* d = Director::getInstance();
    TransitionScene* t = start(code);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->code(), code);
    EXPECT_FLOAT_EQ(t->duration(), expectedDuration(code));
    ASSERT_EQ(d->getRunningScene(), t);

    // Rounded and not cut, because 1.2f / kDt may come out just below 72 and would then lose a
    // frame.
    int frames = static_cast<int>(std::lround(expectedDuration(code) / kDt));
    for (int i = 1; i < frames; ++i) {
        d->mainLoop(kDt);
        ASSERT_EQ(d->getRunningScene(), t) << "swapped early, at frame " << i << " of " << frames;
        // Until the swap the new scene is drawn but its timers stand still, the old scene has not
        // exited, and the new one has not been told that its entry is finished.
        ASSERT_EQ(newCounts.ticks, 0) << "frame " << i;
        ASSERT_EQ(oldCounts.exits, 0) << "frame " << i;
        ASSERT_EQ(newCounts.enterFinished, 0) << "frame " << i;
        ASSERT_TRUE(renderer.balanced) << "frame " << i;
    }
    // This is the last frame of the duration. The swap happens within it, with one exit and one
    // finished entry, but the first tick has to wait for the frame after.
    d->mainLoop(kDt);
    EXPECT_EQ(d->getRunningScene(), newScene);
    EXPECT_EQ(oldCounts.exits, 1);
    EXPECT_EQ(newCounts.enterFinished, 1);
    EXPECT_EQ(newCounts.ticks, 0);

    // An ordinary frame now: the timer runs once, and neither the exit nor the finished entry is
    // reported a second time.
    d->mainLoop(kDt);
    EXPECT_EQ(newCounts.ticks, 1);
    EXPECT_EQ(oldCounts.exits, 1);
    EXPECT_EQ(newCounts.enterFinished, 1);
    EXPECT_EQ(oldCounts.enterFinished, 1);  // only its own start, not again
}

TEST_P(TransitionEveryCode, StartsOnTheOldSceneAndEndsOnTheNewOne) {
    int code = GetParam();
    TransitionScene* t = start(code);
    ASSERT_NE(t, nullptr);
    Director::getInstance()->mainLoop(kDt);
    EXPECT_TRUE(renderer.shows(kOld));
    // One frame in, an effect has gone 1/72 of its way, or 1/24 for the shortest, so it may
    // already have moved or removed a little of the old scene.
    EXPECT_GE(renderer.area(kOld), 0.9f * 320 * 480);
    EXPECT_TRUE(renderer.balanced);

    // Stops on the last frame before the swap. With 72 frames the target is 1 - 1.5 / 72 = 0.979,
    // which frame 71 is the first to pass at 0.986. Aiming half a frame early keeps rounding from
    // deciding between that frame and the swap.
    runTo(t, 1 - 1.5f * kDt / t->duration());
    ASSERT_EQ(Director::getInstance()->getRunningScene(), t);
    EXPECT_TRUE(renderer.shows(kNew));
    EXPECT_TRUE(renderer.balanced);
}

// Range leaves out its upper end, hence the + 1.
INSTANTIATE_TEST_SUITE_P(Codes, TransitionEveryCode, ::testing::Range(1, kLastTransitionCode + 1),
                         codeName);

TEST_F(TransitionsTest, NoTransitionForZeroOutOfRangeOrNoScene) {
    Director::getInstance()->runWithScene(MarkedScene::create(kOld, &oldCounts));
    Scene* in = MarkedScene::create(kNew, &newCounts);
    // Code 0 asks for no transition and is silent, so the log is checked before the invalid codes
    // below write to it.
    EXPECT_EQ(createTransition(0, in), nullptr);
    EXPECT_TRUE(Log::recent().empty());
    EXPECT_EQ(createTransition(36, in), nullptr);
    EXPECT_TRUE(Log::contains("no transition 36"));
    EXPECT_EQ(createTransition(-1, in), nullptr);
    // The code is valid here and the scene is null, which has its own log message.
    EXPECT_EQ(createTransition(26, nullptr), nullptr);
    EXPECT_TRUE(Log::contains("has no scene"));
    EXPECT_EQ(transitionDuration(0), 0);
    EXPECT_EQ(transitionDuration(36), 0);
    EXPECT_STREQ(transitionName(0), "none");
    EXPECT_STREQ(transitionName(36), "invalid");
    EXPECT_STREQ(transitionName(26), "fade-tiles-bottom-left");
    EXPECT_STREQ(transitionName(27), "fade-tiles-top-right");
    // A set drops repeats, so its size equals the number of codes only if every name is different.
    std::set<std::string> names;
    for (int code = 1; code <= kLastTransitionCode; ++code) names.insert(transitionName(code));
    EXPECT_EQ(names.size(), static_cast<size_t>(kLastTransitionCode));
}

// Where each effect stands part-way: a point still showing the old scene, one already
// showing the new one.
struct Midway {
    int code;
    float progress;
    // Both are in design points with y up, chosen well away from the border between the scenes so
    // that a frame more or less does not matter.
    Vec2 oldAt, newAt;
};

// GoogleTest finds this by argument type and prints the effect and progress on a failure, where it
// would otherwise dump bytes.
void PrintTo(const Midway& m, std::ostream* os) {
    *os << transitionName(m.code) << " at " << m.progress;
}

class TransitionMidway : public TransitionsTest, public ::testing::WithParamInterface<Midway> {};

TEST_P(TransitionMidway, ShowsBothScenesWhereTheEffectPutsThem) {
    const Midway& m = GetParam();
    TransitionScene* t = start(m.code);
    ASSERT_NE(t, nullptr);
    runTo(t, m.progress);
    // Uses sceneAt and not colourAt, so a shadow drawn over a scene does not hide which scene it
    // is.
    auto atOld = renderer.sceneAt(m.oldAt), atNew = renderer.sceneAt(m.newAt);
    // Both points need a scene on them, since reading an empty optional below would be undefined.
    ASSERT_TRUE(atOld && atNew);
    EXPECT_TRUE(sameRgb(*atOld, kOld)) << transitionName(m.code) << " at old point";
    EXPECT_TRUE(sameRgb(*atNew, kNew)) << transitionName(m.code) << " at new point";
    EXPECT_TRUE(renderer.balanced);
}

// The sweeps, 9 and 10, are probed at 0.3, where the hand has turned 108 degrees from twelve. The
// new scene's points are about 41 degrees round from the top and already passed; the old scene's
// are at about 139 and still ahead.
INSTANTIATE_TEST_SUITE_P(
    Effects, TransitionMidway,
    ::testing::Values(Midway{3, 0.5f, {20, 240}, {300, 240}},  // new pushes in from the right
                      Midway{4, 0.5f, {300, 240}, {20, 240}},
                      Midway{5, 0.5f, {160, 460}, {160, 20}},  // from the bottom
                      Midway{6, 0.5f, {160, 20}, {160, 460}},  // from the top
                      Midway{7, 0.5f, {50, 300}, {50, 40}},    // first column moving up
                      Midway{8, 0.5f, {200, 80}, {20, 80}},    // first row moving right
                      Midway{9, 0.3f, {300, 80}, {300, 400}},  // clockwise from twelve
                      Midway{10, 0.3f, {20, 80}, {20, 400}},   // counter-clockwise from twelve
                      Midway{
                          19, 0.5f, {300, 240}, {20, 240}},  // moves in from the left over the old
                      Midway{20, 0.5f, {20, 240}, {300, 240}},
                      Midway{21, 0.5f, {160, 20}, {160, 460}},
                      Midway{22, 0.5f, {160, 460}, {160, 20}},
                      Midway{26, 0.5f, {5, 5}, {315, 475}},     // fades toward the bottom-left
                      Midway{27, 0.5f, {315, 475}, {5, 5}},     // toward the top-right
                      Midway{28, 0.5f, {160, 10}, {160, 470}},  // rows fade downward
                      Midway{29, 0.5f, {160, 470}, {160, 10}},  // upward
                      Midway{30, 0.5f, {300, 240}, {20, 240}},  // left to right
                      Midway{31, 0.5f, {160, 20}, {160, 460}},  // top to bottom
                      Midway{32, 0.5f, {5, 5}, {160, 240}},     // from the centre outward
                      Midway{33, 0.5f, {160, 240}, {5, 5}},     // from the edges inward
                      Midway{34, 0.5f, {20, 240}, {300, 240}},  // old page turning away to the left
                      Midway{35, 0.5f, {300, 240}, {20, 240}}),  // new page turning back in
    [](const ::testing::TestParamInfo<Midway>& info) { return std::to_string(info.param.code); });

TEST_F(TransitionsTest, CornerTileFadesDrawBothScenesThroughManyFadingTiles) {
    for (int code : {26, 27}) {
        SCOPED_TRACE(transitionName(code));
        TransitionScene* t = start(code);
        ASSERT_NE(t, nullptr);
        runTo(t, 0.5f);
        EXPECT_TRUE(renderer.shows(kOld));
        EXPECT_TRUE(renderer.shows(kNew));
        // Each tile is drawn under a clip of its own, so a frame in the middle of the effect has
        // many pushes.
        EXPECT_GT(renderer.pushes, 12);
        EXPECT_TRUE(renderer.hasPartialAlpha(kOld));
        // The share counts fading tiles in full. The bounds are wide, since the test asks only
        // that both scenes have a real part of the screen half-way.
        float oldShare = renderer.area(kOld) / (320 * 480);
        EXPECT_GT(oldShare, 0.1f);
        EXPECT_LT(oldShare, 0.9f);
        // Ends this transition before its time, so that the next code starts from an empty
        // Director.
        Director::getInstance()->reset();
    }
}

TEST_F(TransitionsTest, TilesSwitchOffInProportionToTime) {
    TransitionScene* t = start(1);
    ASSERT_NE(t, nullptr);
    // The values rise because the same transition runs on from one to the next.
    for (float p : {0.25f, 0.5f, 0.9f}) {
        runTo(t, p);
        // The screen is cut into 192 tiles, and the fraction of a tile is dropped. At progress
        // 0.25, 48 are off and 144/192 = 0.75 of the old scene is left. Progress is read back from
        // the transition, as runTo may stop slightly past p.
        int off = static_cast<int>(t->progress() * 192);
        EXPECT_NEAR(renderer.area(kOld) / (320 * 480), (192 - off) / 192.0f, 1e-3f) << p;
    }
}

struct Overlay {
    int code;
    Color4B color;
};

void PrintTo(const Overlay& o, std::ostream* os) {
    *os << transitionName(o.code);
}

class TransitionFadeOverlay : public TransitionsTest,
                              public ::testing::WithParamInterface<Overlay> {};

TEST_P(TransitionFadeOverlay, DrawsTheOverlayOverTheOldSceneThenTheNewOne) {
    const Overlay& o = GetParam();
    TransitionScene* t = start(o.code);
    ASSERT_NE(t, nullptr);
    // The overlay rises to full by half-way and then falls, so it is about half opaque at both
    // quarter points. The scene beneath changes in between, while the overlay hides it.
    for (auto [p, under] : {std::pair{0.25f, kOld}, std::pair{0.75f, kNew}}) {
        runTo(t, p);
        auto top = renderer.colourAt({160, 240});
        ASSERT_TRUE(top);
        EXPECT_TRUE(sameRgb(*top, o.color)) << p;
        // Half of 255 is about 128. The margin allows for the steps in which whole frames advance
        // the fade.
        EXPECT_NEAR(top->a, 128, 12) << p;
        EXPECT_TRUE(renderer.shows(under)) << p;
        // The other scene must not be drawn at all, not even beneath the overlay.
        EXPECT_FALSE(renderer.shows(sameRgb(under, kOld) ? kNew : kOld)) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Colours, TransitionFadeOverlay,
                         ::testing::Values(Overlay{23, {0, 0, 0, 255}},
                                           Overlay{24, {255, 255, 255, 255}}));

TEST_F(TransitionsTest, CrossFadeDrawsTheNewSceneOverTheOldWithRisingOpacity) {
    TransitionScene* t = start(25);
    ASSERT_NE(t, nullptr);
    runTo(t, 0.5f);
    // The old scene stays fully opaque below. If it faded out as the new one fades in, the
    // background would shine through half-way.
    EXPECT_EQ(renderer.maxAlpha(kOld), 255);
    EXPECT_NEAR(renderer.maxAlpha(kNew), 128, 6);
    auto top = renderer.colourAt({160, 240});
    ASSERT_TRUE(top);
    EXPECT_TRUE(sameRgb(*top, kNew));
}

// Turning effects show only one scene at a time and switch at half-way.
class TransitionTurn : public TransitionsTest, public ::testing::WithParamInterface<int> {};

TEST_P(TransitionTurn, ShowsTheOldSceneBeforeHalfWayAndTheNewOneAfter) {
    TransitionScene* t = start(GetParam());
    ASSERT_NE(t, nullptr);
    // The checks stand a little to either side of the switch at 0.5, so they do not depend on
    // which frame it falls in.
    runTo(t, 0.4f);
    EXPECT_TRUE(renderer.shows(kOld));
    EXPECT_FALSE(renderer.shows(kNew));
    runTo(t, 0.6f);
    EXPECT_FALSE(renderer.shows(kOld));
    EXPECT_TRUE(renderer.shows(kNew));
}

INSTANTIATE_TEST_SUITE_P(Codes, TransitionTurn, ::testing::Values(11, 13, 14, 15, 16, 17, 18));

TEST_F(TransitionsTest, FlipFoldsOntoItsAxis) {
    // Near half-way a flip in X is a thin band across the middle, one in Y a thin column.
    for (auto [code, wide] : {std::pair{16, true}, std::pair{17, false}}) {
        SCOPED_TRACE(transitionName(code));
        TransitionScene* t = start(code);
        ASSERT_NE(t, nullptr);
        runTo(t, 0.45f);
        // The first probe is at the left edge at mid height and the second at the bottom edge in
        // the middle. A wide band covers the first alone and a thin column the second alone; no
        // value means that nothing was drawn there.
        EXPECT_EQ(wide, renderer.colourAt({5, 240}).has_value());
        EXPECT_EQ(!wide, renderer.colourAt({160, 5}).has_value());
        EXPECT_TRUE(renderer.colourAt({160, 240}).has_value());
        Director::getInstance()->reset();
    }
}

}  // namespace
