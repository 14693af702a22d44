/*
 * Checks how nodes order and find their children, map points, live and die, and hold or drop their
 * timers and actions. Most tests build a small tree, change it and run frames where timers,
 * actions or the release of nodes matter. Lifetime is followed through the shared live-instance
 * counter, which the fixture zeroes before each test. Where a node must stay readable after its
 * parent lets go, the test keeps its own counted reference.
 */
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInstant.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Node.h"
#include "tests/engine/core/CoreTestSupport.h"

namespace {
using namespace engine;
using coretest::CountedNode;
using coretest::director;
using coretest::runFrames;

class NodeTest : public coretest::CoreTest {};

// Joins the child names in the parent's current order, so that with one-letter names a whole
// ordering can be compared as one string.
std::string names(const Node* parent) {
    std::string s;
    for (const Node* c : parent->getChildren()) s += c->getName();
    return s;
}

Node* named(const char* name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

// Sorted by z, the children are e at -1, then b and d at 0, then a and c at 1, each tie in order
// of arrival. Reordering a to the z it already has counts as a new arrival and puts it behind c.
// Raising e to 5 moves it from the front to the end.
TEST_F(NodeTest, ChildrenDrawInZOrderKeepingArrivalForEqualZ) {
    Node* parent = Node::create();
    parent->addChild(named("a"), 1);
    parent->addChild(named("b"), 0);
    parent->addChild(named("c"), 1);
    parent->addChild(named("d"), 0);
    parent->addChild(named("e"), -1);
    EXPECT_EQ(names(parent), "ebdac");
    parent->reorderChild(parent->getChildByName("a"), 1);
    EXPECT_EQ(names(parent), "ebdca");
    parent->getChildByName("e")->setLocalZOrder(5);
    EXPECT_EQ(names(parent), "bdcae");
}

TEST_F(NodeTest, TagsAndNamesFindAndRemoveChildren) {
    Node* parent = Node::create();
    Node* a = named("a");
    parent->addChild(a, 0, 11);
    parent->addChild(named("b"), 0, 12);
    EXPECT_EQ(parent->getChildByTag(11), a);
    EXPECT_EQ(a->getTag(), 11);
    EXPECT_EQ(parent->getChildByName("b")->getTag(), 12);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    EXPECT_EQ(parent->getChildByTag(Node::kInvalidTag), nullptr);
    EXPECT_EQ(parent->getChildByName("zz"), nullptr);
    parent->removeChildByTag(12);
    EXPECT_EQ(names(parent), "a");
    EXPECT_EQ(a->getParent(), parent);
}

TEST_F(NodeTest, BadAddChildIsRefusedWithOneLine) {
    Node* parent = Node::create();
    Node* other = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Clears the log after the valid add, so that the count below covers just the two refused
    // ones.
    Log::clearRecent();
    other->addChild(child);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    other->addChild(nullptr);
    EXPECT_EQ(Log::recent().size(), 2u);
}

// One placement of a node, with a local point, the world point it must map to, and the bounding
// box expected in the parent's space.
struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Vec2 local;
    Vec2 world;
    Rect box;
};
void PrintTo(const TransformCase& c, std::ostream* os) {
    *os << c.name;
}

// A local point is taken relative to the anchor, scaled, rotated and then moved to the position.
// In ScaledAboutAnchor the anchor lies at (10, 5), so local (0, 0) becomes (-10, -5) * 2 + (100,
// 50) = (80, 40). Positive rotation is clockwise with y upwards: 90 degrees takes (10, 0) to (0,
// -10). In RotatedAboutCentre the 20x10 box turns into 10x20 around (100, 50), which puts its
// corner at (95, 40).
const TransformCase kTransforms[] = {
    {"Plain", {100, 50}, {0, 0}, {20, 10}, 1, 1, 0, false, {0, 0}, {100, 50}, {100, 50, 20, 10}},
    {"CentredAnchor",
     {100, 50},
     {0.5f, 0.5f},
     {20, 10},
     1,
     1,
     0,
     false,
     {0, 0},
     {90, 45},
     {90, 45, 20, 10}},
    {"AnchorPointSitsOnPosition",
     {100, 50},
     {0.5f, 0.5f},
     {20, 10},
     1,
     1,
     0,
     false,
     {10, 5},
     {100, 50},
     {90, 45, 20, 10}},
    {"ScaledAboutAnchor",
     {100, 50},
     {0.5f, 0.5f},
     {20, 10},
     2,
     2,
     0,
     false,
     {0, 0},
     {80, 40},
     {80, 40, 40, 20}},
    {"ScaledXOnly", {0, 0}, {0, 0}, {20, 10}, 3, 1, 0, false, {1, 1}, {3, 1}, {0, 0, 60, 10}},
    {"RotatedClockwise",
     {0, 0},
     {0, 0},
     {20, 10},
     1,
     1,
     90,
     false,
     {10, 0},
     {0, -10},
     {0, -20, 10, 20}},
    {"RotatedAboutCentre",
     {100, 50},
     {0.5f, 0.5f},
     {20, 10},
     1,
     1,
     90,
     false,
     {10, 5},
     {100, 50},
     {95, 40, 10, 20}},
    {"IgnoredAnchorPlacesLowerLeft",
     {100, 50},
     {0.5f, 0.5f},
     {20, 10},
     1,
     1,
     0,
     true,
     {0, 0},
     {100, 50},
     {100, 50, 20, 10}},
};

class NodeTransforms : public coretest::CoreTest,
                       public ::testing::WithParamInterface<TransformCase> {};

void expectNear(const Vec2& got, const Vec2& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
}

// The node has no parent, so world space and the space of its bounding box coincide. The two
// conversions are checked as inverses of each other.
TEST_P(NodeTransforms, MapPointsAndBoxes) {
    const TransformCase& c = GetParam();
    Node* n = Node::create();
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    n->ignoreAnchorPointForPosition(c.ignoreAnchor);
    expectNear(n->convertToWorldSpace(c.local), c.world);
    expectNear(n->convertToNodeSpace(c.world), c.local);
    Rect box = n->boundingBox();
    expectNear(box.origin, c.box.origin);
    EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3f);
    EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Node, NodeTransforms, ::testing::ValuesIn(kTransforms),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, NestedTransformsCompose) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 10);
    child->setRotation(180);
    parent->addChild(child);
    // Working outwards, (1, 1) turned by 180 degrees is (-1, -1), the child's position makes it
    // (9, 9), the parent's scale (18, 18) and the parent's position (118, 118).
    expectNear(child->convertToWorldSpace({1, 1}), {118, 118});
    expectNear(child->convertToNodeSpace({118, 118}), {1, 1});
    expectNear(parent->convertToNodeSpace({120, 120}), {10, 10});
}

TEST_F(NodeTest, VisibleInTreeNeedsEveryAncestorVisible) {
    Node* root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    EXPECT_TRUE(leaf->isVisibleInTree());
    // Hiding the middle node affects what lies below it but not the root above it.
    mid->setVisible(false);
    EXPECT_FALSE(leaf->isVisibleInTree());
    EXPECT_TRUE(root->isVisibleInTree());
}

TEST_F(NodeTest, ParentKeepsChildrenAliveAndRemovalFreesAtTheFrameEnd) {
    Scene* scene = runScene();
    CountedNode* child = CountedNode::create();
    scene->addChild(child);
    // Running a frame drops the pool's reference, leaving the scene as the only holder.
    runFrames(1);
    EXPECT_EQ(CountedNode::alive, 1);  // the pool let go; the parent holds it
    scene->removeChild(child);
    EXPECT_EQ(CountedNode::alive, 1);  // still usable until the safe point
    EXPECT_EQ(child->getParent(), nullptr);
    runFrames(1);
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, FreeingAParentFreesItsChildren) {
    {
        // The counted reference keeps the parent alive when the pool is drained by hand below. The
        // children have just their parent to hold them.
        RefPtr<Node> parent = Node::create();
        parent->addChild(CountedNode::create());
        parent->addChild(CountedNode::create());
        AutoreleasePool::instance().drain();
        EXPECT_EQ(CountedNode::alive, 2);
    }
    // No frame or drain is needed here: leaving the block releases the last reference to the
    // parent, which releases both children.
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, NodeRemovingItselfFromItsOwnTimerIsSafe) {
    Scene* scene = runScene();
    CountedNode* node = CountedNode::create();
    scene->addChild(node);
    int calls = 0;
    // Captures the raw pointer, so the node must survive its own removal until the callback
    // returns. Removal also cleans up the timer, which is why three frames give a single call.
    node->schedule("bye", [node, &calls](float) {
        ++calls;
        node->removeFromParent();
        node->setPosition(1, 1);  // still alive within the callback
    });
    runFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, ParentRemovingItselfFromAChildActionIsSafe) {
    Scene* scene = runScene();
    CountedNode* parent = CountedNode::create();
    CountedNode* child = CountedNode::create();
    scene->addChild(parent);
    parent->addChild(child);
    // The first action removes the parent, and with it the child whose sequence is being stepped
    // at that moment. The nullptr ends the argument list of the sequence.
    child->runAction(Sequence::create(CallFunc::create([parent] { parent->removeFromParent(); }),
                                      Place::create({3, 3}), nullptr));
    runFrames(2);
    EXPECT_EQ(CountedNode::alive, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsAndTimersOfTheSubtree) {
    Scene* scene = runScene();
    // Keeps the parent, and through it the child, readable after the removal so that the child's
    // timers and actions can be queried.
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    scene->addChild(parent.get());
    parent->addChild(child);
    child->schedule("t", [](float) {});
    child->runAction(DelayTime::create(5));
    parent->removeFromParent();
    EXPECT_FALSE(child->isScheduled("t"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeTest, RemovalWithoutCleanupHoldsThenResumesOnReentry) {
    Scene* scene = runScene();
    RefPtr<Node> node = Node::create();
    scene->addChild(node.get());
    int ticks = 0;
    node->schedule("t", [&](float) { ++ticks; });
    runFrames(2);
    // Passing false keeps the timer but holds it while the node is outside the scene. Five frames
    // add nothing to the 2 ticks, and after re-entry the next frame brings the third.
    node->removeFromParentAndCleanup(false);
    EXPECT_FALSE(node->isRunning());
    runFrames(5);
    EXPECT_EQ(ticks, 2);
    scene->addChild(node.get());
    EXPECT_TRUE(node->isRunning());
    runFrames(1);
    EXPECT_EQ(ticks, 3);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    Scene* scene = runScene();
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    // Being added to a parent that isn't running does not start the child; it starts when the
    // parent joins the running scene.
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
}

}  // namespace

// A new object starts with a count of 1, which adoptRef takes over without adding to it. The copy
// raises it to 2, and the end of the block drops both and frees the object once.
TEST(RefPtrTest, AdoptTakesOverTheCallersReferenceWithoutAnother) {
    // Static because a member function of a local class can't use automatic variables of the
    // enclosing function. It is zeroed below in case the test is repeated in one process.
    static int freed = 0;
    struct Counted : Node {
        ~Counted() override { ++freed; }
    };
    freed = 0;
    Counted* object = new Counted();  // one reference, the caller's
    {
        RefPtr<Counted> held = adoptRef(object);
        EXPECT_EQ(object->referenceCount(), 1);
        RefPtr<Counted> copy = held;
        EXPECT_EQ(object->referenceCount(), 2);
    }
    EXPECT_EQ(freed, 1);
    // Adopting null yields an empty reference that tests as false.
    EXPECT_FALSE(adoptRef<Node>(nullptr));
}
