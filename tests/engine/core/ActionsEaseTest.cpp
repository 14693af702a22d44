/*
 * Checks that the easing actions bend the time of the action they wrap but keep its length and its
 * end. Rows of a table build an eased move, run it on a node placed at (10, 20) and compare the
 * position after some seconds. Further tests cover the moment of finishing and the arguments that
 * are refused.
 */
#include <functional>
#include <ostream>

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsEase.h"
#include "engine/core/ActionsInterval.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {
using namespace engine;
using coretest::advance;

// One second for 100 units, so the eased share of the time can be read off x directly: x = 10 +
// 100 * share.
ActionInterval* slide() {
    return MoveBy::create(1, {100, 0});
}
ActionInterval* slideThenRise() {
    return Sequence::create(slide(), MoveBy::create(1, {0, 100}), nullptr);
}

// Every case starts at (10, 20).
struct EaseCase {
    const char* name;
    // Builds the action when the test runs, as the table itself is filled at program start.
    std::function<Action*()> make;
    // With rate 2 at 0.25 s, EaseOut takes the root, 0.5, and gives x = 60. EaseInOut squares the
    // doubled share and halves it, 0.5 * 0.5 / 2 = 0.125, which gives 22.5.
    float seconds;
    Vec2 expect;
};
void PrintTo(const EaseCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const EaseCase kEases[] = {
    {"InSlowStart", [] { return EaseIn::create(slide(), 2); }, 0.5f, {35, 20}},
    {"InEndsOnTheEnd", [] { return EaseIn::create(slide(), 3); }, 1, {110, 20}},
    {"OutFastStart", [] { return EaseOut::create(slide(), 2); }, 0.25f, {60, 20}},
    {"InOutQuarter", [] { return EaseInOut::create(slide(), 2); }, 0.25f, {22.5f, 20}},
    {"InOutHalf", [] { return EaseInOut::create(slide(), 2); }, 0.5f, {60, 20}},
    {"InOutThreeQuarters", [] { return EaseInOut::create(slide(), 2); }, 0.75f, {97.5f, 20}},
    {"ReverseOfInEasesOutBackwards", [] { return EaseIn::create(slide(), 2)->reverse(); },
     0.25f, {-40, 20}},
    {"OverSequence", [] { return EaseIn::create(slideThenRise(), 2); }, 1, {60, 20}},
    {"OverSequenceEnd", [] { return EaseIn::create(slideThenRise(), 2); }, 2, {110, 120}},
    {"CloneEasesTheSame", [] { return EaseIn::create(slide(), 2)->clone(); }, 0.5f, {35, 20}},
};
// clang-format on

class Eases : public coretest::CoreTest, public ::testing::WithParamInterface<EaseCase> {};

// Position is set before the action runs because relative moves start from where the node is.
TEST_P(Eases, BendTheInnerActionsClock) {
    const EaseCase& c = GetParam();
    Node* node = runningNode();
    node->setPosition(10, 20);
    Action* action = c.make();
    ASSERT_NE(action, nullptr);
    node->runAction(action);
    advance(c.seconds);
    EXPECT_NEAR(node->getPositionX(), c.expect.x, 0.01f);
    EXPECT_NEAR(node->getPositionY(), c.expect.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Actions, Eases, ::testing::ValuesIn(kEases),
                         [](const auto& info) { return std::string(info.param.name); });

class EaseTest : public coretest::CoreTest {};

// 1.2 s is 72 frames: still running after 71, gone after one more. The end is compared exactly, so
// the last step must land on the target without a rounding rest.
TEST_F(EaseTest, KeepsTheInnerDurationAndFinishesWithIt) {
    Node* node = runningNode();
    auto* ease = EaseInOut::create(MoveTo::create(1.2f, {50, 0}), 3);
    EXPECT_FLOAT_EQ(ease->duration(), 1.2f);
    node->runAction(ease);
    coretest::runFrames(71);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    coretest::runFrames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
}

// A missing action, and a rate of zero or below, are refused. The reverse fails because MoveTo has
// none. Four failures may leave four lines in total, so the ease must not add its own to the one
// about the inner action.
TEST_F(EaseTest, BadArgumentsGiveNothingWithOneLineEach) {
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(EaseOut::create(slide(), 0), nullptr);
    EXPECT_EQ(EaseInOut::create(slide(), -1), nullptr);
    EXPECT_EQ(EaseIn::create(MoveTo::create(1, {0, 0}), 2)->reverse(), nullptr);
    EXPECT_EQ(Log::recent().size(), 4u);
}

}  // namespace
