/*
 * Checks GameScene's factories for sprites, frame animations, composed actions and labels, and how
 * building a screen holds the director's clock until the screen runs. The fixture keeps one screen
 * running in a scene, and tests call the factories through it. Animation tests first register
 * numbered frames in the shared frame cache, then play the action on a probe sprite and compare
 * the names it shows with a list. A callback can write into that same list, which makes its place
 * among the frames testable.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "GameScene.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/MessageBox.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
// Adds only create(), so the tests run GameScene's own init unchanged.
struct Screen : GameScene {
    static Screen* create() { return createAutoreleased<Screen>(); }
};

// A screen whose set-up fails, as one does when its layout is missing.
struct BrokenScreen : GameScene {
    static BrokenScreen* create() { return createAutoreleased<BrokenScreen>(); }
    // The base init runs first and the result is then forced to false, so create() fails after the
    // base set-up has already had its effects.
    bool init() override { return GameScene::init() && false; }
};

// Frames named by `format` with the numbers given, all cut from one picture.
void addFrames(const char* format, std::initializer_list<int> numbers) {
    Texture2D* tex = TextureCache::getInstance()->addImage("logo.png");
    // This leaves only the helper, not the test that called it; a fatal assertion also requires
    // the function to return void.
    ASSERT_NE(tex, nullptr);
    for (int n : numbers) {
        char name[64];
        snprintf(name, sizeof name, format, n);
        // Frame n is the slice from x = 10n, so 3 covers x 30 to 40 and no two numbers of a set
        // share a picture.
        SpriteFrame* f =
            SpriteFrame::create(tex, Rect(n * 10.0f, 0, 10, 10), false, {0, 0}, {10, 10});
        SpriteFrameCache::getInstance()->addSpriteFrame(f, name);
    }
}

// The frame names a sprite shows while `action` runs, sampled every half frame delay, in
// `seen`; a callback may append its own marks to `seen` as they happen.
void play(Action* action, float delay, int frames, std::vector<std::string>& seen) {
    // Starts on a frame outside the tested animations; it would show up in `seen` if an action
    // were late to set its first frame. The fixture must have registered it.
    Sprite* s = Sprite::createWithSpriteFrameName("probe.png");
    Director::getInstance()->getRunningScene()->addChild(s);
    // Runs a copy, so the caller's action stays its own to release.
    s->runAction(action->clone());
    std::string last;
    for (int i = 0; i < frames * 2; ++i) {
        Director::getInstance()->mainLoop(delay / 2);
        std::string shown = s->describePicture();
        // Only changes are recorded: a frame held for two samples is listed once.
        if (shown != last) seen.push_back(shown);
        last = shown;
    }
}

// For actions without a callback, where the frames alone make up the list.
std::vector<std::string> play(Action* action, float delay, int frames) {
    std::vector<std::string> seen;
    play(action, delay, frames, seen);
    return seen;
}
}  // namespace

class GameSceneTest : public GameTestEnv {
  protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        screen = Screen::create();
        Scene* scene = Scene::create();
        scene->addChild(screen);
        Director::getInstance()->runWithScene(scene);
        addFrames("probe.png", {0});
    }
    Screen* screen = nullptr;
};

TEST_F(GameSceneTest, BuildingHoldsTheClockUntilTheScreenRuns) {
    EXPECT_FALSE(Director::getInstance()->isPaused());
    Screen* box = Screen::create();
    // Creation alone stops the clock; the box has no parent yet.
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_EQ(box->getContentSize(), Size(320, 480));
    EXPECT_TRUE(box->isTouchEnabled());
    EXPECT_TRUE(box->isKeypadEnabled());
    EXPECT_TRUE(box->isAccelerometerEnabled());
    screen->addChild(box, 10);  // a box added to a running screen runs at once
    EXPECT_FALSE(Director::getInstance()->isPaused());
}

TEST_F(GameSceneTest, AFailedBuildLeavesTheClockAsItWas) {
    Director* director = Director::getInstance();
    // Both starting states are needed: code that simply resumed the director after a failure would
    // pass the first round but not the second.
    for (bool pausedBefore : {false, true}) {
        SCOPED_TRACE(pausedBefore ? "paused before" : "running before");
        if (pausedBefore) director->pause();
        EXPECT_EQ(BrokenScreen::create(), nullptr);
        EXPECT_EQ(director->isPaused(), pausedBefore);
        // A box built and dropped without being shown gives the clock back as well.
        Screen::create();
        // An autoreleased box lives until the pool is drained, so the clock can be checked only
        // after a step.
        step();
        EXPECT_EQ(director->isPaused(), pausedBefore);
        // Ends the pause of the second round; the timer check below needs a running clock.
        director->resume();
    }
    // The screen's timers run on.
    int ticks = 0;
    screen->schedule(
        "tick", [&ticks](float) { ++ticks; }, 0.1f);
    // Ticks fall at 0.1, 0.2 and 0.3 s. Stopping midway to the fourth keeps rounding from changing
    // the count.
    advance(0.35);
    EXPECT_EQ(ticks, 3);
}

TEST_F(GameSceneTest, SpriteFactoriesPlaceAndAddOrReturnNothing) {
    Sprite* s = screen->AddSprite("logo.png", screen, 3, 42, Vec2(10, 20));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(screen->getChildByTag(42), s);
    EXPECT_EQ(s->getLocalZOrder(), 3);
    EXPECT_EQ(s->getPosition(), Vec2(10, 20));

    // Compared after the failing calls, to show that they leave no child behind.
    size_t before = screen->getChildrenCount();
    EXPECT_EQ(screen->AddSprite("missing.png", screen, 0, 1, Vec2(0, 0)), nullptr);
    EXPECT_EQ(screen->AddSprite("", "no_such_frame.png", screen, 0, 1, Vec2(0, 0)), nullptr);
    // probe.png is registered, so a missing frame is not the reason for null here.
    EXPECT_EQ(screen->AddSpriteEx("probe.png", 0, nullptr, 0, 1, Vec2(0, 0)), nullptr);
    EXPECT_EQ(screen->getChildrenCount(), before);
    EXPECT_TRUE(Log::contains("missing.png"));

    Sprite* ex = screen->AddSpriteEx("probe.png", 1, screen, 0, 5, Vec2(99, 99));
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->getPosition(), Vec2(0, 0));  // the caller places it
}

TEST_F(GameSceneTest, NormalActionSkipsMissingZeroAndEndsOnFirstFrame) {
    addFrames("walk%02d.png", {1, 2, 3, 4, 5});
    // Mode 2 plays once and goes back to the first frame. There is no walk00.png, yet the
    // animation begins at walk01.png instead of failing.
    Action* once = screen->SetNormalAction("", "walk", 2, 0.1f, false);
    ASSERT_NE(once, nullptr);
    // Seven delays outlast the five frames, so the return to walk01.png is sampled too.
    EXPECT_EQ(play(once, 0.1f, 7),
              (std::vector<std::string>{"walk01.png", "walk02.png", "walk03.png", "walk04.png",
                                        "walk05.png", "walk01.png"}));
    // The action comes with a reference that the caller has to give back.
    once->release();
    EXPECT_EQ(screen->SetNormalAction("", "walk", 3, 0.1f, false), nullptr);
    Action* loop = screen->SetNormalAction("", "walk", 1, 0.1f, false);
    ASSERT_NE(loop, nullptr);
    // A loop has no end to sample, so its type is checked instead.
    EXPECT_NE(dynamic_cast<RepeatForever*>(loop), nullptr);
    loop->release();
}

TEST_F(GameSceneTest, NormalActionRangeStartsAfterFirst) {
    addFrames("run%02d.png", {0, 1, 2, 3, 4, 6});
    // The numbers are first, last and mode. First is exclusive, so 1 starts at run02.png; a last
    // of -1 runs on to the first gap, here 05, and never reaches run06.png. Unlike the form
    // without a range, mode 2 does not return to its first frame.
    Action* range = screen->SetNormalAction("", "run", 1, -1, 2, 0.1f, false);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(play(range, 0.1f, 6),
              (std::vector<std::string>{"run02.png", "run03.png", "run04.png"}));
    range->release();
    // Last is inclusive: 0 and 2 give frames 1 and 2, although run03.png exists.
    Action* bounded = screen->SetNormalAction("", "run", 0, 2, 2, 0.1f, false);
    EXPECT_EQ(play(bounded, 0.1f, 4), (std::vector<std::string>{"run01.png", "run02.png"}));
    bounded->release();
}

TEST_F(GameSceneTest, SpecialActionCallsBackBetweenItsTwoHalves) {
    addFrames("jump%d.png", {1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<std::string> seen;
    // A separate node from the sprite that plays the action, to show that the callback gets the
    // node passed in.
    Node* target = Node::create();
    screen->addChild(target);
    Node* calledOn = nullptr;
    int data = 7;
    void* got = nullptr;
    Action* a = screen->SetSpecialAction(
        "", "jump", 3, 0.1f, false, target,
        [&](Node* n, void* d) {
            calledOn = n;
            got = d;
            seen.push_back("callback");
        },
        &data);
    ASSERT_NE(a, nullptr);
    // The callback fires inside mainLoop, before play() samples the picture, so its mark lands
    // ahead of jump5.png. Ten delays leave room for all eight frames.
    play(a, 0.1f, 10, seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"jump1.png", "jump2.png", "jump3.png", "jump4.png",
                                              "callback", "jump5.png", "jump6.png", "jump7.png",
                                              "jump8.png"}));
    EXPECT_EQ(calledOn, target);
    EXPECT_EQ(got, &data);
    a->release();
}

TEST_F(GameSceneTest, ComposeActionRunsInOrderAndCallsBackLast) {
    Node* n = Node::create();
    screen->addChild(n);
    std::vector<std::string> order;
    // The callback must receive the node given to the factory; any other leaves "wrong node" in
    // the list.
    FiniteTimeAction* seq = screen->SetComposeAction(
        n, [&](Node* who) { order.push_back(who == n ? "done" : "wrong node"); },
        {MoveTo::create(0.5f, {50, 0}), CallFunc::create([&] { order.push_back("moved"); })});
    ASSERT_NE(seq, nullptr);
    n->runAction(seq);
    advance(0.6);
    EXPECT_EQ(order, (std::vector<std::string>{"moved", "done"}));
    EXPECT_EQ(n->getPosition(), Vec2(50, 0));
}

TEST_F(GameSceneTest, BezierEndsAtItsEndPoint) {
    Node* n = Node::create();
    screen->addChild(n);
    n->runAction(screen->SetBezier(1.0f, {0, 100}, {100, 100}, {100, 0}));
    advance(0.5);
    // Halfway along the cubic curve y is (3 * 100 + 3 * 100) / 8 = 75, so 50 leaves room for
    // uneven steps.
    EXPECT_GT(n->getPositionY(), 50);
    advance(0.6);
    EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(n->getPositionY(), 0, 1e-3);
}

TEST_F(GameSceneTest, LabelAtlasHalvesItsItemSize) {
    // Two characters of 20 points each give the width of 40.
    LabelAtlas* label = screen->SetLabelAtlas("12", "logo.png", 40, 60, '0');
    ASSERT_NE(label, nullptr);
    // 40x60 map pixels are 20x30 points a character at scale 2.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 40);
    EXPECT_FLOAT_EQ(label->getContentSize().height, 30);
}

TEST_F(GameSceneTest, TimeAndAlert) {
    int t = screen->GetSystemTime();
    // The bounds are those of a count of seconds within one day: 0 to 86399.
    EXPECT_GE(t, 0);
    EXPECT_LT(t, 24 * 3600);
    // This and the next are expected to be 0 on whatever day the test runs.
    EXPECT_EQ(screen->GetSystemWeek(), 0);
    EXPECT_EQ(screen->GetSystemTimeInfo(), 0);
    // The two clock readings are taken one after the other, hence the tolerance.
    EXPECT_NEAR(screen->GetCurrentTime(), time(nullptr), 2);
    screen->SetAlert("提示", "游戏服务器连接失败", 3);
    // Fatal, because the lines below index the first entry.
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].title, "提示");
    EXPECT_EQ(MessageBox::shown()[0].text, "游戏服务器连接失败");
    // Equal bounds leave one possible result, which makes a random function testable and shows
    // that the bounds are included.
    EXPECT_EQ(screen->GameRandom(3, 3), 3);
}
