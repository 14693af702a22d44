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

struct TimingCase {
    const char* name;
    std::function<Action*(const Mark&)> make;
    int frames;
    std::vector<int> expect;
};
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << c.name;
}

DelayTime* wait(float s) {
    return DelayTime::create(s);
}

const TimingCase kTimings[] = {
    {"DelayThenCall",
     [](const Mark& m) { return Sequence::create(wait(1), m(), nullptr); },
     70,
     {60}},
    {"TwoDelaysThenCall",
     [](const Mark& m) { return Sequence::create(wait(0.5f), wait(0.5f), m(), nullptr); },
     70,
     {60}},
    {"FromVector",
     [](const Mark& m) {
         return Sequence::create(std::vector<FiniteTimeAction*>{m(), wait(0.25f), m()});
     },
     30,
     {1, 15}},
    {"WithTwoActions",
     [](const Mark& m) { return Sequence::createWithTwoActions(wait(0.1f), m()); },
     30,
     {6}},
    {"NestedExactTotal",
     [](const Mark& m) {
         return Sequence::create(Sequence::create(wait(0.5f), wait(0.25f), nullptr),
                                 Spawn::create(wait(0.25f), wait(0.5f), nullptr),
                                 Repeat::create(wait(0.25f), 2), m(), nullptr);
     },
     120,
     {105}},
    {"SpawnPartsEndOnTheirOwnTime",
     [](const Mark& m) {
         return Sequence::create(
             Spawn::create(wait(1), Sequence::create(wait(0.5f), m(), nullptr), nullptr), m(),
             nullptr);
     },
     90,
     {30, 60}},
    {"SpawnWithTwoActions",
     [](const Mark& m) {
         return Sequence::create(Spawn::createWithTwoActions(wait(0.2f), wait(0.4f)), m(), nullptr);
     },
     30,
     {24}},
    {"RepeatInterval",
     [](const Mark& m) { return Repeat::create(Sequence::create(wait(0.1f), m(), nullptr), 5); },
     60,
     {6, 12, 18, 24, 30}},
    {"RepeatInstant", [](const Mark& m) { return Repeat::create(m(), 3); }, 5, {1, 1, 1}},
    {"RepeatShorterThanAFrame",
     [](const Mark& m) {
         return Repeat::create(Sequence::create(wait(1 / 120.0f), m(), nullptr), 4);
     },
     5,
     {1, 1, 2, 2}},
    {"RepeatOfRepeat",
     [](const Mark& m) {
         return Repeat::create(Repeat::create(Sequence::create(wait(0.5f), m(), nullptr), 2), 2);
     },
     150,
     {30, 60, 90, 120}},
    {"RepeatForeverKeepsGoing",
     [](const Mark& m) {
         return RepeatForever::create(Sequence::create(wait(0.25f), m(), nullptr));
     },
     120,
     {15, 30, 45, 60, 75, 90, 105, 120}},
    {"RepeatForeverOfInstantOncePerFrame",
     [](const Mark& m) { return RepeatForever::create(Sequence::create(m(), nullptr)); },
     3,
     {1, 2, 3}},
    {"ReversedSequenceRunsBackwards",
     [](const Mark& m) {
         return Sequence::create(m(), wait(0.5f), m(), wait(0.25f), nullptr)->reverse();
     },
     60,
     {15, 45}},
};

class CompositeTiming : public coretest::CoreTest,
                        public ::testing::WithParamInterface<TimingCase> {};

TEST_P(CompositeTiming, CallsFireInTheExpectedFrames) {
    const TimingCase& c = GetParam();
    Node* node = runningNode();
    std::vector<int> fired;
    int frame = 0;
    Mark mark = [&] { return CallFunc::create([&] { fired.push_back(frame); }); };
    Action* action = c.make(mark);
    ASSERT_NE(action, nullptr);
    node->runAction(action);
    for (frame = 1; frame <= c.frames; ++frame) runFrames(1);
    EXPECT_EQ(fired, c.expect);
}

INSTANTIATE_TEST_SUITE_P(Actions, CompositeTiming, ::testing::ValuesIn(kTimings),
                         [](const auto& info) { return std::string(info.param.name); });

class ActionsComposite : public coretest::CoreTest {};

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

TEST_F(ActionsComposite, LongFramesCarryLeftoverTimeThroughEveryLevel) {
    Node* node = runningNode();
    node->runAction(Sequence::create(
        DelayTime::create(0.5f),
        Repeat::create(
            Sequence::create(MoveBy::create(0.25f, {10, 0}), DelayTime::create(0.25f), nullptr), 2),
        MoveBy::create(1, {0, 100}), nullptr));
    director()->mainLoop(0.3f);
    director()->mainLoop(0.3f);  // 0.1 s into the first move
    EXPECT_NEAR(node->getPositionX(), 4, 1e-3f);
    director()->mainLoop(0.6f);  // 1.2 s: 0.2 s into the second move
    EXPECT_NEAR(node->getPositionX(), 18, 1e-3f);
    director()->mainLoop(0.6f);  // 1.8 s: 0.3 s into the last move
    EXPECT_NEAR(node->getPositionX(), 20, 1e-3f);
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

TEST_F(ActionsComposite, RepeatedRelativeMoveGoesOnFromEachEnd) {
    Node* node = runningNode();
    node->runAction(Repeat::create(MoveBy::create(0.5f, {10, 0}), 3));
    advance(0.75f);
    EXPECT_NEAR(node->getPositionX(), 15, 0.01f);
    advance(1);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsComposite, DurationsAddUp) {
    auto* seq =
        Sequence::create(DelayTime::create(0.5f), CallFunc::create([] {}),
                         Spawn::create(DelayTime::create(1), DelayTime::create(0.25f), nullptr),
                         Repeat::create(DelayTime::create(0.2f), 3), nullptr);
    EXPECT_FLOAT_EQ(seq->duration(), 2.1f);
    EXPECT_FLOAT_EQ(seq->clone()->duration(), 2.1f);
}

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
    EXPECT_EQ(node->getActionByTag(7), forever);
    node->stopActionByTag(7);
    advance(0.5f);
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
    EXPECT_EQ(forever->completedRounds(), 20u);
    EXPECT_NEAR(node->getPositionX(), 20, 0.01f);
    node->stopAction(forever);
    advance(1);
    EXPECT_NEAR(node->getPositionX(), 20, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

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

struct BadCase {
    const char* name;
    std::function<Action*()> make;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

const BadCase kBad[] = {
    {"SequenceOfNothing", [] { return Sequence::create(nullptr); }},
    {"SequenceFromEmptyVector", [] { return Sequence::create(std::vector<FiniteTimeAction*>{}); }},
    {"SequenceVectorWithHole",
     [] {
         return Sequence::create(std::vector<FiniteTimeAction*>{wait(1), nullptr});
     }},
    {"SequenceTwoWithHole", [] { return Sequence::createWithTwoActions(wait(1), nullptr); }},
    {"SpawnOfNothing", [] { return Spawn::create(nullptr); }},
    {"SpawnTwoWithHole", [] { return Spawn::createWithTwoActions(nullptr, wait(1)); }},
    {"RepeatZeroTimes", [] { return Repeat::create(wait(1), 0); }},
    {"RepeatNothing", [] { return Repeat::create(nullptr, 2); }},
    {"RepeatForeverNothing", [] { return RepeatForever::create(nullptr); }},
    {"ReverseOfSequenceWithMoveTo",
     [] {
         return Sequence::create(MoveBy::create(1, {1, 0}), MoveTo::create(1, {0, 0}), nullptr)
             ->reverse();
     }},
};

class CompositeBad : public coretest::CoreTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(CompositeBad, GivesNothingAndLogsOneLine) {
    EXPECT_EQ(GetParam().make(), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Actions, CompositeBad, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
