/*
 * Checks when timers and per-frame updates fire, how they behave when changed from within a
 * callback, and how pausing holds them. The first group drives a standalone scheduler by calling
 * its update with a fixed frame time, so each firing can be tied to a frame number. The last group
 * goes through the director and real nodes, where actions and the main-thread queue join in.
 * Callbacks report through local variables captured by reference, which have to outlive the
 * scheduler calls.
 */
#include <ostream>
#include <thread>
#include <vector>

#include "engine/core/ActionsInterval.h"
#include "engine/core/Scheduler.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {
using namespace engine;
using coretest::director;
using coretest::kFrame;
using coretest::runFrames;

// One timer setup and the frames in which it must fire. The repeat value counts the calls after
// the first, so 0 means a single call.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    int frames;
    std::vector<int> expect;  // frames (from 1) in which the timer fires
};
void PrintTo(const TimerCase& c, std::ostream* os) {
    *os << c.name;
}

// Times turn into frames at 60 per second: 0.25 s is 15 frames, and a repeat of 2 gives three
// calls, at 15, 30 and 45. A delay replaces the first interval instead of adding to it, so a delay
// of 1 with interval 0.5 fires at 60, then 90. An interval of 0 fires in each frame.
const TimerCase kTimers[] = {
    {"EveryHalfSecond", 0.5f, kRepeatForever, 0, 90, {30, 60, 90}},
    {"RepeatTwiceMore", 0.25f, 2, 0, 90, {15, 30, 45}},
    {"DelayThenInterval", 0.5f, kRepeatForever, 1, 120, {60, 90, 120}},
    {"OneShot", 0, 0, 0.5f, 90, {30}},
    {"EveryFrameThreeTimes", 0, 2, 0, 10, {1, 2, 3}},
    {"DelayedOnceShort", 0, 0, 0.1f, 30, {6}},
    {"TwelveHundredMillis", 1.2f, 0, 0, 150, {72}},
};

class SchedulerTimers : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimers, FireInTheExpectedFrames) {
    const TimerCase& c = GetParam();
    Scheduler s;
    // The scheduler uses the target's address as a key, so any object with a distinct address will
    // do.
    int target = 0;
    int frame = 0;
    std::vector<int> fired;
    s.schedule([&](float) { fired.push_back(frame); }, &target, "t", c.interval, c.repeat, c.delay,
               false);
    for (frame = 1; frame <= c.frames; ++frame) s.update(kFrame);
    EXPECT_EQ(fired, c.expect);
    // A timer with a limited repeat removes itself after its last call; only the endless ones are
    // still scheduled.
    EXPECT_EQ(s.isScheduled("t", &target), c.repeat == kRepeatForever);
}

INSTANTIATE_TEST_SUITE_P(Scheduler, SchedulerTimers, ::testing::ValuesIn(kTimers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Scheduler, TimerGetsTheTimeSinceItsLastCall) {
    Scheduler s;
    int target = 0;
    std::vector<float> got;
    s.schedule([&](float dt) { got.push_back(dt); }, &target, "t", 0.5f, false);
    for (int i = 0; i < 60; ++i) s.update(kFrame);
    ASSERT_EQ(got.size(), 2u);
    // The callback receives the whole 0.5 s since its previous call, not the length of the last
    // frame.
    EXPECT_NEAR(got[0], 0.5f, 1e-3f);
    EXPECT_NEAR(got[1], 0.5f, 1e-3f);
}

TEST(Scheduler, UpdatesRunEveryFrameByPriorityBeforeTimers) {
    Scheduler s;
    int a = 0, b = 0, c = 0;
    std::vector<char> order;
    s.scheduleUpdate(
        [&](float dt) {
            order.push_back('a');
            EXPECT_FLOAT_EQ(dt, kFrame);
        },
        &a, 5, false);
    // Added second but called first, because lower priority values run earlier. The timer comes
    // after both updates.
    s.scheduleUpdate([&](float) { order.push_back('b'); }, &b, -5, false);
    s.schedule([&](float) { order.push_back('t'); }, &c, "t", 0, false);
    s.update(kFrame);
    s.update(kFrame);
    EXPECT_EQ(order, (std::vector<char>{'b', 'a', 't', 'b', 'a', 't'}));
}

TEST(Scheduler, TimerThatUnschedulesItselfRunsOnce) {
    Scheduler s;
    int target = 0, calls = 0;
    s.schedule(
        [&](float) {
            ++calls;
            // Removes the entry whose callback is executing, so the scheduler has to cope with its
            // list changing in mid-call.
            s.unschedule("self", &target);
        },
        &target, "self", 0, false);
    for (int i = 0; i < 5; ++i) s.update(kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(s.isScheduled("self", &target));
    EXPECT_EQ(s.timerCount(), 0u);
}

TEST(Scheduler, UnscheduledFromACallbackIsNotCalledAndAddedStartsNextFrame) {
    Scheduler s;
    int first = 0, second = 0, added = 0;
    int victimCalls = 0, addedCalls = 0;
    // Scheduled first, so it runs before the victim in the same update and removes it in time. A
    // repeat of 0 makes it fire once, so the new timer is added a single time and starts with the
    // second update.
    s.schedule(
        [&](float) {
            s.unschedule("victim", &second);
            s.schedule([&](float) { ++addedCalls; }, &added, "new", 0, false);
        },
        &first, "killer", 0, 0, 0, false);
    s.schedule([&](float) { ++victimCalls; }, &second, "victim", 0, false);
    s.update(kFrame);
    EXPECT_EQ(victimCalls, 0);
    EXPECT_EQ(addedCalls, 0);
    s.update(kFrame);
    EXPECT_EQ(addedCalls, 1);
}

TEST(Scheduler, PausedTargetHoldsItsTimeAndUpdates) {
    Scheduler s;
    int target = 0, timer = 0, updates = 0;
    s.schedule([&](float) { ++timer; }, &target, "t", 0.5f, false);
    s.scheduleUpdate([&](float) { ++updates; }, &target, 0, false);
    // These 20 frames use up a third of a second of the 0.5 s interval. The pause must keep that
    // share, so 10 more frames, not 30, complete it.
    for (int i = 0; i < 20; ++i) s.update(kFrame);
    s.pauseTarget(&target);
    EXPECT_TRUE(s.isTargetPaused(&target));
    for (int i = 0; i < 100; ++i) s.update(kFrame);
    EXPECT_EQ(timer, 0);
    EXPECT_EQ(updates, 20);
    s.resumeTarget(&target);
    for (int i = 0; i < 9; ++i) s.update(kFrame);
    EXPECT_EQ(timer, 0);
    s.update(kFrame);
    EXPECT_EQ(timer, 1);  // 20 + 10 frames of unpaused time
    EXPECT_EQ(updates, 30);
}

TEST(Scheduler, RescheduleChangesOnlyTheInterval) {
    Scheduler s;
    int target = 0, calls = 0, other = 0;
    s.schedule([&](float) { ++calls; }, &target, "t", 1, false);
    // The same key and target find the existing timer: its callback stays and just the interval
    // changes to 0.5 s. That gives two calls in 60 frames and leaves the new callback unused.
    s.schedule([&](float) { ++other; }, &target, "t", 0.5f, false);
    for (int i = 0; i < 60; ++i) s.update(kFrame);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(s.timerCount(), 1u);
}

TEST(Scheduler, OtherThreadsQueueWorkForTheMainThread) {
    Scheduler s;
    int ran = 0;
    std::thread worker([&] { s.performInMainThread([&] { ++ran; }); });
    // Joining first guarantees that the work is queued, and shows that the worker thread didn't
    // run it itself.
    worker.join();
    EXPECT_EQ(ran, 0);
    s.runMainThreadQueue();
    EXPECT_EQ(ran, 1);
    // A second run finds the queue empty, so each piece of work runs once.
    s.runMainThreadQueue();
    EXPECT_EQ(ran, 1);
}

class SchedulerWithDirector : public coretest::CoreTest {};

TEST_F(SchedulerWithDirector, DirectorPauseHoldsTimersAndActionsButNotTheQueue) {
    Node* node = runningNode();
    int ticks = 0, queued = 0;
    node->schedule("tick", [&](float) { ++ticks; });
    node->runAction(MoveBy::create(1, {60, 0}));
    runFrames(30);
    EXPECT_EQ(ticks, 30);
    director()->pause();
    // Queued while paused and still carried out, since the director keeps emptying the queue when
    // scene time stands still.
    director()->getScheduler()->performInMainThread([&] { ++queued; });
    runFrames(60);
    EXPECT_EQ(ticks, 30);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    EXPECT_EQ(queued, 1);
    director()->resume();
    runFrames(30);
    EXPECT_EQ(ticks, 60);
    EXPECT_NEAR(node->getPositionX(), 60, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(SchedulerWithDirector, NodeTimersWaitUntilTheNodeRuns) {
    Scene* scene = runScene();
    RefPtr<Node> node = Node::create();
    int ticks = 0;
    node->scheduleOnce(
        "once", [&](float) { ++ticks; }, 0.5f);
    node->runAction(MoveTo::create(0.5f, {5, 0}));
    // Twice as long as the delay and the move need, yet nothing advances because the node isn't in
    // a running scene. Both start from zero once it is added.
    runFrames(60);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    scene->addChild(node.get());
    runFrames(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(node->getPositionX(), 5);
}

TEST_F(SchedulerWithDirector, NodePauseAndResume) {
    Node* node = runningNode();
    int ticks = 0;
    node->schedule(
        "tick", [&](float) { ++ticks; }, 0.1f);
    node->runAction(MoveBy::create(1, {60, 0}));
    runFrames(30);
    node->pause();
    runFrames(30);
    // 0.1 s is 6 frames, so the first 30 frames give 5 ticks and the paused 30 add none. After
    // resuming, another 30 bring the total to 10.
    EXPECT_EQ(ticks, 5);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    node->resume();
    runFrames(30);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(node->getPositionX(), 60, 0.01f);
}

}  // namespace
