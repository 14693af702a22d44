/*
 * Drives sequences, spawns and repeats through frames of 1/60 s and checks when their parts run,
 * where the node ends up and what is still running. The timing table holds factories; its test
 * hands them a callback maker, runs the result frame by frame and compares the frames in which the
 * callbacks fired. Separate tests cover leftover time, callbacks that stop actions or remove their
 * node, tags and clones. The last table holds calls that must give null and one log line.
 */
#include <functional>
#include <ostream>
#include <vector>

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {
using namespace engine;
using coretest::advance;
using coretest::CountedNode;
using coretest::director;
using coretest::runFrames;

// Each case builds an action from a "mark" callback; the test records the frame (counted from 1)
// in which every mark fires.
using Mark = std::function<CallFunc*()>;

// One row of the timing table. The action comes from a factory because the table is filled at
// program start, before a fixture or a running node exists.
struct TimingCase {
    const char* name;
    // May reach past the last expected mark, so that a surplus call fails the case too:
    // DelayThenCall expects frame 60 and runs 70.
    int frames;
    // In firing order. A number that occurs twice means two calls in that one frame.
    std::vector<int> expect;
    std::function<Action*(const Mark&)> make;
};
// GoogleTest finds this overload by argument lookup and prints the case name on a failure instead
// of the raw bytes of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

DelayTime* wait(float s) {
    return DelayTime::create(s);
}

// clang-format off
const TimingCase kTimings[] = {
    {"DelayThenCall", 70, {60}, [](const Mark& m) {
         // One second is 60 frames, and the call costs no time of its own, so it fires in the
         // frame that ends the delay.
         return Sequence::create(wait(1), m(), nullptr); }},
    {"TwoDelaysThenCall", 70, {60}, [](const Mark& m) {
         return Sequence::create(wait(0.5f), wait(0.5f), m(), nullptr); }},
    {"FromVector", 30, {1, 15}, [](const Mark& m) {
         // The leading call fires in the first frame; 0.25 s is 15 frames, and that first frame
         // already counts towards the delay.
         return Sequence::create(std::vector<FiniteTimeAction*>{m(), wait(0.25f), m()}); }},
    {"WithTwoActions", 30, {6}, [](const Mark& m) {
         return Sequence::createWithTwoActions(wait(0.1f), m()); }},
    {"NestedExactTotal", 120, {105}, [](const Mark& m) {
         // A spawn lasts as long as its longest part: 0.75 + 0.5 + 2 * 0.25 = 1.75 s, which is
         // frame 105. An error in handing over time between the nested parts would shift the mark.
         return Sequence::create(Sequence::create(wait(0.5f), wait(0.25f), nullptr),
                                 Spawn::create(wait(0.25f), wait(0.5f), nullptr),
                                 Repeat::create(wait(0.25f), 2), m(), nullptr); }},
    {"SpawnPartsEndOnTheirOwnTime", 90, {30, 60}, [](const Mark& m) {
         // The shorter part calls at 0.5 s, frame 30, while the outer call has to wait for the one
         // second delay, frame 60.
         auto* half = Sequence::create(wait(0.5f), m(), nullptr);
         return Sequence::create(Spawn::create(wait(1), half, nullptr), m(), nullptr); }},
    {"SpawnWithTwoActions", 30, {24}, [](const Mark& m) {
         // The longer part comes second here, so the spawn has to take 0.4 s, 24 frames, and not
         // the length of its first part.
         return Sequence::create(Spawn::createWithTwoActions(wait(0.2f), wait(0.4f)), m(),
                                 nullptr); }},
    {"RepeatInterval", 60, {6, 12, 18, 24, 30}, [](const Mark& m) {
         return Repeat::create(Sequence::create(wait(0.1f), m(), nullptr), 5); }},
    {"RepeatInstant", 5, {1, 1, 1}, [](const Mark& m) {
         // Rounds without length use up no time, so the three of them fit into the first frame.
         return Repeat::create(m(), 3); }},
    {"RepeatShorterThanAFrame", 5, {1, 1, 2, 2}, [](const Mark& m) {
         // A round is half a frame long, so two rounds end in one frame and the four are done
         // after two frames.
         return Repeat::create(Sequence::create(wait(1 / 120.0f), m(), nullptr), 4); }},
    {"RepeatOfRepeat", 150, {30, 60, 90, 120}, [](const Mark& m) {
         // The inner repeat has to start from zero rounds when the outer one runs it again, or the
         // marks at 90 and 120 would be lost.
         auto* inner = Repeat::create(Sequence::create(wait(0.5f), m(), nullptr), 2);
         return Repeat::create(inner, 2); }},
    {"RepeatForeverKeepsGoing", 120, {15, 30, 45, 60, 75, 90, 105, 120}, [](const Mark& m) {
         return RepeatForever::create(Sequence::create(wait(0.25f), m(), nullptr)); }},
    {"RepeatForeverOfInstantOncePerFrame", 3, {1, 2, 3}, [](const Mark& m) {
         // A round of no length could go on forever inside one step, so a single round per frame
         // is expected here.
         return RepeatForever::create(Sequence::create(m(), nullptr)); }},
    {"ReversedSequenceRunsBackwards", 60, {15, 45}, [](const Mark& m) {
         // Backwards this reads wait 0.25, mark, wait 0.5, mark: 15 frames, then 30 more.
         return Sequence::create(m(), wait(0.5f), m(), wait(0.25f), nullptr)->reverse(); }},
};
// clang-format on

class CompositeTiming : public coretest::CoreTest,
                        public ::testing::WithParamInterface<TimingCase> {};

// Runs one row and compares the frame numbers exactly, so a mark that comes one frame early or
// late fails.
TEST_P(CompositeTiming, CallsFireInTheExpectedFrames) {
    const TimingCase& c = GetParam();
    Node* node = runningNode();
    std::vector<int> fired;
    int frame = 0;
    // Makes a new CallFunc at each use, so two marks in one tree are separate actions. The
    // callback holds references to fired and frame, which outlive the frames run below.
    Mark mark = [&] { return CallFunc::create([&] { fired.push_back(frame); }); };
    Action* action = c.make(mark);
    ASSERT_NE(action, nullptr);
    node->runAction(action);
    // The counter is the test's own variable and is raised before the frame runs, so a callback in
    // the first frame records 1.
    for (frame = 1; frame <= c.frames; ++frame) runFrames(1);
    EXPECT_EQ(fired, c.expect);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Actions, CompositeTiming, ::testing::ValuesIn(kTimings),
                         [](const auto& info) { return std::string(info.param.name); });

class ActionsComposite : public coretest::CoreTest {};

// At 0.75 s the first move is complete and the second is 0.25 s into its 0.5 s, hence half of 100.
// One second ends both, and the sequence leaves the node.
TEST_F(ActionsComposite, SequenceCarriesTimeIntoTheNextMove) {
    Node* node = runningNode();
    node->runAction(
        Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100}), nullptr));
    advance(0.75f);
    EXPECT_NEAR(node->getPositionX(), 100, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01f);
    advance(0.25f);
    EXPECT_NEAR(node->getPositionY(), 100, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Steps longer than some of the parts: one step may end a part, start the next and even cross into
// a new round. The expected values hold only if the unused time is passed on at each of those
// borders.
TEST_F(ActionsComposite, LongFramesCarryLeftoverTimeThroughEveryLevel) {
    Node* node = runningNode();
    node->runAction(Sequence::create(
        DelayTime::create(0.5f),
        Repeat::create(
            Sequence::create(MoveBy::create(0.25f, {10, 0}), DelayTime::create(0.25f), nullptr), 2),
        MoveBy::create(1, {0, 100}), nullptr));
    director()->mainLoop(0.3f);
    director()->mainLoop(0.3f);  // 0.1 s into the first move
    // 0.1 s of a 0.25 s move over 10 units gives 4.
    EXPECT_NEAR(node->getPositionX(), 4, 1e-3f);
    director()->mainLoop(0.6f);  // 1.2 s: 0.2 s into the second move
    // The first round left the node at 10 and the second adds 0.2 / 0.25 * 10 = 8. This step
    // crossed the rest of a move, a delay and a round border.
    EXPECT_NEAR(node->getPositionX(), 18, 1e-3f);
    director()->mainLoop(0.6f);  // 1.8 s: 0.3 s into the last move
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3f);
    // The delay and two rounds take 1.5 s, which leaves 0.3 s of the one second move over 100
    // units.
    EXPECT_NEAR(node->getPositionY(), 30, 1e-3f);
}

TEST_F(ActionsComposite, SpawnOfTwoMovesAddsThem) {
    Node* node = runningNode();
    node->runAction(
        Spawn::create(MoveBy::create(1, {100, 0}), MoveBy::create(1, {0, 50}), nullptr));
    advance(1);
    EXPECT_NEAR(node->getPositionX(), 100, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01f);
}

// A relative move must take its start anew in each round. After 1.5 rounds the node is at 15; if
// the second round began at the old start, it would be at 5.
TEST_F(ActionsComposite, RepeatedRelativeMoveGoesOnFromEachEnd) {
    Node* node = runningNode();
    node->runAction(Repeat::create(MoveBy::create(0.5f, {10, 0}), 3));
    advance(0.75f);
    EXPECT_NEAR(node->getPositionX(), 15, 0.01f);
    advance(1);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// 0.5 + 0 + 1 + 3 * 0.2 = 2.1: the call adds nothing and the spawn counts its longest part only.
// The clone must report the same sum.
TEST_F(ActionsComposite, DurationsAddUp) {
    auto* seq =
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {}),
                         Spawn::create(DelayTime::create(1), DelayTime::create(0.25f), nullptr),
                         Repeat::create(DelayTime::create(0.2f), 3), nullptr);
    EXPECT_FLOAT_EQ(seq->duration(), 2.1f);
    EXPECT_FLOAT_EQ(seq->clone()->duration(), 2.1f);
}

// Without the stop, the three instant parts would finish in one frame. The sequence therefore has
// to notice, right after the callback returns, that it was stopped, and leave the counter and the
// position alone.
TEST_F(ActionsComposite, StoppingFromACallbackEndsTheSequenceThere) {
    Node* node = runningNode();
    int after = 0;
    node->runAction(Sequence::create(CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                     CallFunc::create([&] { ++after; }), Place::create({9, 9}),
                                     nullptr));
    runFrames(3);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The old sequence must not go on merely because its node has a running action again: Place would
// then move it to (9, 9). The second frame gives the new action its turn if it did not get one in
// the first.
TEST_F(ActionsComposite, CallbackMayStopAndRunAnotherAction) {
    Node* node = runningNode();
    node->runAction(Sequence::create(CallFuncN::create([](Node* n) {
                                         n->stopAllActions();
                                         n->runAction(MoveTo::create(0, {5, 5}));
                                     }),
                                     Place::create({9, 9}), nullptr));
    runFrames(2);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Removal comes at 0.1 s, the sixth frame, and the node must be gone when that frame returns. The
// raw pointer is dead from then on, so the checks use the counter and the scene.
TEST_F(ActionsComposite, NodeRemovedByItsOwnSequenceIsFreedAtTheFrameEnd) {
    Scene* scene = runScene();
    auto* node = CountedNode::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                     CallFunc::create([&] { ++calls; }), MoveBy::create(1, {1, 1}),
                                     nullptr));
    runFrames(6);
    EXPECT_EQ(calls, 0);  // removing with cleanup stopped the rest
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(director()->getActionManager()->totalActions(), 0u);
}

// Here the actions are not stopped, so the next call still runs in the same frame. The node has to
// outlive its removal until the sequence is done, and is freed by the end of the frame.
TEST_F(ActionsComposite, CallbackRemovingItsNodeWithoutCleanupLetsTheSequenceFinish) {
    Scene* scene = runScene();
    auto* node = CountedNode::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(
        Sequence::create(CallFuncN::create([](Node* n) { n->removeFromParentAndCleanup(false); }),
                         CallFunc::create([&] { ++calls; }), nullptr));
    runFrames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(ActionsComposite, StopActionByTagLeavesTheOthers) {
    Node* node = runningNode();
    Action* forever = RepeatForever::create(RotateBy::create(1, 90));
    forever->setTag(7);
    node->runAction(forever);
    node->runAction(MoveTo::create(1, {60, 0}));
    advance(0.5f);
    // The same pointer comes back, so the node runs the action it was given and not a copy.
    EXPECT_EQ(node->getActionByTag(7), forever);
    node->stopActionByTag(7);
    advance(0.5f);
    // 90 degrees per second for the half second before the stop; the move goes on to its end.
    EXPECT_NEAR(node->getRotation(), 45, 0.01f);
    EXPECT_NEAR(node->getPositionX(), 60, 0.01f);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
}

TEST_F(ActionsComposite, RepeatForeverRunsUntilStopped) {
    Node* node = runningNode();
    auto* forever = RepeatForever::create(MoveBy::create(0.5f, {1, 0}));
    node->runAction(forever);
    advance(10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Ten seconds hold 20 rounds of 0.5 s, and the action still counts as running.
    EXPECT_EQ(forever->completedRounds(), 20u);
    EXPECT_NEAR(node->getPositionX(), 20, 0.01f);
    node->stopAction(forever);
    advance(1);
    EXPECT_NEAR(node->getPositionX(), 20, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Both clones run at once on one node, so their relative moves add up to 20 and the shared counter
// is raised twice. The RefPtr keeps the template alive while only its clones run.
TEST_F(ActionsComposite, CloneRunsTheWholeTreeAgain) {
    Node* node = runningNode();
    int calls = 0;
    RefPtr<Sequence> model = Sequence::create(MoveBy::create(0.5f, {10, 0}),
                                              CallFunc::create([&] { ++calls; }), nullptr);
    node->runAction(model->clone());
    node->runAction(model->clone());
    advance(0.5f);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(node->getPositionX(), 20, 0.01f);
}

// A call that must be refused. A hole in the list refuses the whole action; the remaining parts
// are not used without it.
struct BadCase {
    const char* name;
    std::function<Action*()> make;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const BadCase kBad[] = {
    {"SequenceOfNothing", [] { return Sequence::create(nullptr); }},
    {"SequenceFromEmptyVector", [] { return Sequence::create(std::vector<FiniteTimeAction*>{}); }},
    {"SequenceVectorWithHole",
     [] { return Sequence::create(std::vector<FiniteTimeAction*>{wait(1), nullptr}); }},
    {"SequenceTwoWithHole", [] { return Sequence::createWithTwoActions(wait(1), nullptr); }},
    {"SpawnOfNothing", [] { return Spawn::create(nullptr); }},
    {"SpawnTwoWithHole", [] { return Spawn::createWithTwoActions(nullptr, wait(1)); }},
    {"RepeatZeroTimes", [] { return Repeat::create(wait(1), 0); }},
    {"RepeatNothing", [] { return Repeat::create(nullptr, 2); }},
    {"RepeatForeverNothing", [] { return RepeatForever::create(nullptr); }},
    {"ReverseOfSequenceWithMoveTo", [] {
         // MoveTo has no reverse, so the sequence that contains it has none either, and this must
         // still log a single line.
         auto* seq = Sequence::create(MoveBy::create(1, {1, 0}), MoveTo::create(1, {}), nullptr);
         return seq->reverse(); }},
};
// clang-format on

class CompositeBad : public coretest::CoreTest, public ::testing::WithParamInterface<BadCase> {};

// The count covers what the recent log holds, so a failure that is reported again by an outer
// action would break it, as would lines left from before the case.
TEST_P(CompositeBad, GivesNothingAndLogsOneLine) {
    EXPECT_EQ(GetParam().make(), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Actions, CompositeBad, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
