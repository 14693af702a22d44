/*
 * Runs the actions that take no time: callbacks, show, hide, place and removal of the own node.
 * The tests start them alone or in a sequence, run a few frames and look at the node, the scene or
 * variables that the callbacks write to. A table at the end lists the calls that must give null
 * and one log line.
 */
#include <functional>
#include <ostream>

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {
using namespace engine;
using coretest::CountedNode;
using coretest::director;
using coretest::runFrames;

class ActionsInstant : public coretest::CoreTest {};

// The three calls share one frame, since none of them uses time. The data pointer is handed
// through as it is, so payload has to live until the callback has run.
TEST_F(ActionsInstant, CallbacksGetTheNodeAndTheData) {
    Node* node = runningNode();
    int plain = 0;
    Node* seenN = nullptr;
    Node* seenND = nullptr;
    void* seenData = nullptr;
    int payload = 42;
    node->runAction(Sequence::create(
        CallFunc::create([&] { ++plain; }), CallFuncN::create([&](Node* n) { seenN = n; }),
        CallFuncND::create([&](Node* n, void* d) { seenND = n, seenData = d; }, &payload),
        nullptr));
    EXPECT_EQ(plain, 0);  // nothing runs before the first frame
    runFrames(1);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(seenN, node);
    EXPECT_EQ(seenND, node);
    EXPECT_EQ(seenData, &payload);
    // Further frames must not repeat a finished call.
    runFrames(2);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The callback and the pointer go over to the clone, while the template keeps its own. The RefPtr
// holds the template, which is not run itself.
TEST_F(ActionsInstant, CloneKeepsCallbackAndData) {
    Node* node = runningNode();
    int payload = 1;
    void* seen = nullptr;
    RefPtr<CallFuncND> model = CallFuncND::create([&](Node*, void* d) { seen = d; }, &payload);
    node->runAction(model->clone());
    runFrames(1);
    EXPECT_EQ(seen, &payload);
    EXPECT_EQ(model->data(), &payload);
}

// Frame 1 hides the node and starts the delay of 30 frames. Frame 30 runs the rest in one go:
// show, place, show (reversed Hide), hide (reversed Show).
TEST_F(ActionsInstant, ShowHidePlace) {
    Node* node = runningNode();
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.5f), Show::create(),
                                     Place::create({7, 8}), Hide::create()->reverse(),
                                     Show::create()->reverse(), nullptr));
    runFrames(1);
    EXPECT_FALSE(node->isVisible());
    runFrames(29);
    EXPECT_FALSE(node->isVisible());  // the reversed Show hides again
    // The node is hidden before and after the delay, so only the position proves that the later
    // parts ran.
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
}

// The scene is the only lasting owner of the node, so its pointer must not be used after the first
// frame. The second frame would show a timer that survived the removal.
TEST_F(ActionsInstant, RemoveSelfTakesTheNodeOutAndFreesItAtFrameEnd) {
    Scene* scene = runScene();
    auto* node = CountedNode::create();
    scene->addChild(node);
    int timerCalls = 0;
    node->schedule("tick", [&](float) { ++timerCalls; });
    node->runAction(RemoveSelf::create());
    runFrames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(CountedNode::alive, 0);
    runFrames(1);
    EXPECT_EQ(timerCalls, 0);  // actions run before timers, and the removal cleaned up
}

// The RefPtr keeps the node alive once its parent has let go. With cleanup switched off the timer
// stays registered, so the node could be added to a scene again and go on.
TEST_F(ActionsInstant, RemoveSelfWithoutCleanupKeepsTimersForReuse) {
    Scene* scene = runScene();
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    node->schedule("tick", [](float) {});
    node->runAction(RemoveSelf::create(false));
    runFrames(1);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_TRUE(node->isScheduled("tick"));
}

struct BadCase {
    const char* name;
    // An empty callback is refused on creation. Place and RemoveSelf can be created but not
    // reversed: nothing in them says where the node was before.
    std::function<Action*()> make;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const BadCase kBad[] = {
    {"EmptyCallFunc", [] { return CallFunc::create(nullptr); }},
    {"EmptyCallFuncN", [] { return CallFuncN::create(nullptr); }},
    {"EmptyCallFuncND", [] { return CallFuncND::create(nullptr, nullptr); }},
    {"PlaceHasNoReverse", [] { return Place::create({1, 1})->reverse(); }},
    {"RemoveSelfHasNoReverse", [] { return RemoveSelf::create()->reverse(); }},
};
// clang-format on

class InstantBad : public coretest::CoreTest, public ::testing::WithParamInterface<BadCase> {};

// Exactly one line is expected, so a refusal must be neither silent nor reported twice.
TEST_P(InstantBad, GivesNothingAndLogsOneLine) {
    EXPECT_EQ(GetParam().make(), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Actions, InstantBad, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
