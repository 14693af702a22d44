/*
 * Checks the actions that last some time by what they do to a node. The main table runs a single
 * action from a fixed starting look and compares position, scale, rotation and opacity afterwards,
 * so a change to a property the action should leave alone fails too. Separate tests cover the
 * finishing frame, moves that run together, clones and actions aimed at another node. The last
 * table lists calls that must give null and one log line.
 */
#include <functional>
#include <ostream>

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {
using namespace engine;
using coretest::advance;
using coretest::CountedNode;
using coretest::director;
using coretest::runFrames;

// The defaults are the starting look that the test sets on its node. Both places have to be
// changed together, or cases that leave a property alone would fail.
struct Look {
    Vec2 pos{10, 20};
    float scaleX = 2, scaleY = 2;
    float rotation = 30;
    int opacity = 200;
};

struct StateCase {
    const char* name;
    // A factory, so that the action is made inside the running test and not while the table is
    // filled at program start.
    std::function<Action*()> make;
    // Time to run before looking. It may go past the end, as in MoveToStaysAfterEnd, where the
    // node must rest on its target.
    float seconds;
    Look expect;
};
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

// Only the position is given; the other members take their defaults, the starting look.
Look at(Vec2 p) {
    return Look{p};
}
// The start is 2. ScaleTo heads for a fixed value, so halfway to 3 is 2.5. ScaleBy multiplies:
// factors 0.5 and 3 give 1 and 6, and the reverse of factor 4 divides, which gives 0.5.
Look scaled(float sx, float sy) {
    Look l;
    l.scaleX = sx;
    l.scaleY = sy;
    return l;
}
// The start is 30. RotateTo takes the shorter way: to 350 it turns back by 40 degrees, so halfway
// is 10, and the end must read 350 and not -10. RotateBy turns by what it is told: a quarter of
// 360 gives 120.
Look turned(float deg) {
    Look l;
    l.rotation = deg;
    return l;
}
// Opacity is a whole number, so the results are rounded: a quarter of 255 is 63.75 and becomes 64.
// FadeIn starts from 0 and FadeOut from 255, not from the node's 200: after a quarter FadeOut
// shows 191.
Look faded(int o) {
    Look l;
    l.opacity = o;
    return l;
}

// The first point is the end, the other two are the control points. At half time the curve is (3 *
// c1 + 3 * c2 + end) / 8 = (50, 75), so the node is at (60, 95).
const BezierConfig kArc{{100, 0}, {0, 100}, {100, 100}};       // relative to (10, 20)
const BezierConfig kArcAbs{{110, 20}, {10, 120}, {110, 120}};  // the same curve, absolute
// The reverse case needs two curves of its own, one forth and one back. After 1.5 s the second is
// half done and meets the same midpoint.
BezierBy* arc() {
    return BezierBy::create(1, kArc);
}

// clang-format off
const StateCase kStates[] = {
    {"MoveToHalfway", [] { return MoveTo::create(1, {110, 220}); }, 0.5f, at({60, 120})},
    {"MoveToEnd", [] { return MoveTo::create(1, {110, 220}); }, 1, at({110, 220})},
    {"MoveToStaysAfterEnd", [] { return MoveTo::create(1, {110, 220}); }, 2, at({110, 220})},
    {"MoveToZeroDuration", [] { return MoveTo::create(0, {-5, 7}); }, 1 / 60.0f, at({-5, 7})},
    {"MoveBy", [] { return MoveBy::create(2, {100, -20}); }, 1, at({60, 10})},
    {"MoveByReverse", [] { return MoveBy::create(1, {100, -20})->reverse(); }, 1, at({-90, 40})},
    {"ScaleToHalfway", [] { return ScaleTo::create(1, 3); }, 0.5f, scaled(2.5f, 2.5f)},
    {"ScaleToXY", [] { return ScaleTo::create(1, 2, 4); }, 1, scaled(2, 4)},
    {"ScaleBy", [] { return ScaleBy::create(1, 0.5f, 3); }, 1, scaled(1, 6)},
    {"ScaleByReverse", [] { return ScaleBy::create(1, 4)->reverse(); }, 1, scaled(0.5f, 0.5f)},
    {"RotateToHalfway", [] { return RotateTo::create(1, 90); }, 0.5f, turned(60)},
    {"RotateToShortWayHalfway", [] { return RotateTo::create(1, 350); }, 0.5f, turned(10)},
    {"RotateToShortWayEnd", [] { return RotateTo::create(1, 350); }, 1, turned(350)},
    {"RotateBy", [] { return RotateBy::create(1, 360); }, 0.25f, turned(120)},
    {"RotateByReverse", [] { return RotateBy::create(1, 45)->reverse(); }, 1, turned(-15)},
    {"FadeToHalfway", [] { return FadeTo::create(1, 100); }, 0.5f, faded(150)},
    {"FadeInStartsTransparent", [] { return FadeIn::create(1); }, 0.25f, faded(64)},
    {"FadeInEnd", [] { return FadeIn::create(1); }, 1, faded(255)},
    {"FadeOutStartsOpaque", [] { return FadeOut::create(1); }, 0.25f, faded(191)},
    {"FadeOutReverseIsFadeIn", [] { return FadeOut::create(1)->reverse(); }, 1, faded(255)},
    {"DelayChangesNothing", [] { return DelayTime::create(1); }, 1, Look{}},
    {"BezierByMidpoint", [] { return BezierBy::create(1, kArc); }, 0.5f, at({60, 95})},
    {"BezierByEnd", [] { return BezierBy::create(1, kArc); }, 1, at({110, 20})},
    {"BezierToMidpoint", [] { return BezierTo::create(1, kArcAbs); }, 0.5f, at({60, 95})},
    {"BezierToEnd", [] { return BezierTo::create(1, kArcAbs); }, 1, at({110, 20})},
    {"BezierByReverseWalksBack", [] { return Sequence::create(arc(), arc()->reverse(), nullptr); },
     1.5f, at({60, 95})},
};
// clang-format on

class ActionStates : public coretest::CoreTest, public ::testing::WithParamInterface<StateCase> {};

// The starting values go in before the action runs, because these actions take their start from
// the node. A null action ends the case at once, before it could be run.
TEST_P(ActionStates, NodeLooksAsExpectedAfterTime) {
    const StateCase& c = GetParam();
    Node* node = runningNode();
    node->setPosition(10, 20);
    node->setScale(2);
    node->setRotation(30);
    node->setOpacity(200);
    Action* action = c.make();
    ASSERT_NE(action, nullptr);
    node->runAction(action);
    advance(c.seconds);
    EXPECT_NEAR(node->getPositionX(), c.expect.pos.x, 0.01f);
    EXPECT_NEAR(node->getPositionY(), c.expect.pos.y, 0.01f);
    EXPECT_NEAR(node->getScaleX(), c.expect.scaleX, 1e-4f);
    EXPECT_NEAR(node->getScaleY(), c.expect.scaleY, 1e-4f);
    EXPECT_NEAR(node->getRotation(), c.expect.rotation, 0.01f);
    // Compared exactly, unlike the float values above.
    EXPECT_EQ(node->getOpacity(), c.expect.opacity);
}

INSTANTIATE_TEST_SUITE_P(Actions, ActionStates, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

class ActionsInterval : public coretest::CoreTest {};

// One frame before the end the action must still run short of its target; one frame later it must
// be gone with the node on it. For 1.2 s these are frames 71 and 72.
TEST_F(ActionsInterval, FinishesInTheFrameWhereItsDurationHasPassed) {
    Scene* scene = runScene();
    for (float d : {0.5f, 1.0f, 1.2f, 2.0f}) {
        Node* node = Node::create();
        scene->addChild(node);
        node->runAction(MoveTo::create(d, {100, 0}));
        // Rounded and not cut off, since a product a little below a whole number would lose a
        // frame.
        int frames = static_cast<int>(std::lround(d * 60));
        runFrames(frames - 1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << d;
        EXPECT_LT(node->getPositionX(), 100) << d;
        runFrames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << d;
        EXPECT_FLOAT_EQ(node->getPositionX(), 100) << d;
    }
}

// Both moves add to the position and do not overwrite it, so x keeps its progress while y moves.
// The shorter one ends at 0.5 s, and y stays at 50 afterwards.
TEST_F(ActionsInterval, MovesRunningTogetherAddUp) {
    Node* node = runningNode();
    node->runAction(MoveBy::create(1, {100, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 50}));
    advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 50, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01f);
    advance(0.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 50, 0.01f);
}

// The second clone starts 0.5 s later and still covers the full 30 units, so clones share no
// elapsed time.
TEST_F(ActionsInterval, CloneRunsAfreshWhileTheTemplateStaysUnused) {
    Node* first = runningNode();
    Node* second = Node::create();
    first->getParent()->addChild(second);
    RefPtr<MoveBy> model = MoveBy::create(1, {30, 0});
    first->runAction(model->clone());
    advance(0.5f);
    second->runAction(model->clone());
    advance(1);
    EXPECT_NEAR(first->getPositionX(), 30, 0.01f);
    EXPECT_NEAR(second->getPositionX(), 30, 0.01f);
    // The template was not bound to a node, and the RefPtr holds its last reference: neither the
    // clones nor the frames left one behind.
    EXPECT_EQ(model->target(), nullptr);
    EXPECT_EQ(model->referenceCount(), 1);
}

// The action belongs to the runner, which counts it and stays in place, while the inner move works
// on the other node.
TEST_F(ActionsInterval, TargetedActionMovesTheOtherNode) {
    Node* runner = runningNode();
    Node* other = Node::create();
    runner->getParent()->addChild(other);
    runner->runAction(TargetedAction::create(other, MoveTo::create(1, {40, 40})));
    advance(1);
    EXPECT_EQ(runner->getPosition(), Vec2(0, 0));
    EXPECT_EQ(other->getPosition(), Vec2(40, 40));
    EXPECT_EQ(runner->getNumberOfRunningActions(), 0u);
}

// The node leaves its parent before the first frame, so the action is what keeps it alive. It must
// still be there halfway and be released when the second is over.
TEST_F(ActionsInterval, TargetedActionKeepsItsNodeAliveUntilDone) {
    Node* runner = runningNode();
    CountedNode* other = CountedNode::create();
    runner->getParent()->addChild(other);
    runner->runAction(TargetedAction::create(other, MoveBy::create(1, {10, 0})));
    other->removeFromParent();
    advance(0.5f);
    EXPECT_EQ(CountedNode::alive, 1);
    advance(0.5f);
    EXPECT_EQ(CountedNode::alive, 0);
}

// Durations below zero or not a number are refused on creation, as is a targeted action without
// its node or its inner action. The reverse cases start from valid actions.
struct BadCase {
    const char* name;
    // ScaleBy with factor 0 can run, but its reverse would need 1 / 0, so there is none.
    std::function<Action*()> make;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const BadCase kBad[] = {
    {"NegativeDuration", [] { return MoveTo::create(-1, {0, 0}); }},
    {"NanDuration", [] { return DelayTime::create(std::nanf("")); }},
    {"TargetedWithoutNode", [] { return TargetedAction::create(nullptr, DelayTime::create(1)); }},
    {"TargetedWithoutAction", [] { return TargetedAction::create(Node::create(), nullptr); }},
    {"MoveToHasNoReverse", [] { return MoveTo::create(1, {1, 1})->reverse(); }},
    {"BezierToHasNoReverse", [] { return BezierTo::create(1, kArcAbs)->reverse(); }},
    {"ScaleByZeroHasNoReverse", [] { return ScaleBy::create(1, 0)->reverse(); }},
};
// clang-format on

class ActionsIntervalBad : public coretest::CoreTest,
                           public ::testing::WithParamInterface<BadCase> {};

// A null result alone is not enough: the one log line tells the caller what was refused.
TEST_P(ActionsIntervalBad, GivesNothingAndLogsOneLine) {
    EXPECT_EQ(GetParam().make(), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
}

// Turns the name member into the test's suffix, so a failing row can be found and run by name.
INSTANTIATE_TEST_SUITE_P(Actions, ActionsIntervalBad, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
