/*
 * Checks which button a touch means when the art is smaller than the minimum touch size. Growing
 * an art and choosing among several are tested on bare rectangles. The node tests then run in a
 * live scene, where bounds follow the parent's transform and a node picks among its own parts
 * under the minimum set on the director.
 */
#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/core/TouchArea.h"
#include "tests/engine/core/CoreTestSupport.h"

using namespace engine;

TEST(TouchArea, SmallArtGrowsAboutItsCentreAndLargeArtStays) {
    // Each axis grows on its own: the centre (113, 115) less half of 44 gives (91, 93). In the
    // next check only the height grows, 12 each way.
    EXPECT_EQ(grownTouchArea({100, 100, 26, 30}, 44), Rect(91, 93, 44, 44));
    EXPECT_EQ(grownTouchArea({0, 0, 120, 20}, 44), Rect(0, -12, 120, 44));
    EXPECT_EQ(grownTouchArea({0, 0, 60, 60}, 44), Rect(0, 0, 60, 60));
}

class TouchAreaNodes : public coretest::CoreTest {};

TEST_F(TouchAreaNodes, WorldBoundsFollowTheNodesTransform) {
    Node* parent = runningNode();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setPosition(10, 20);
    parent->setScale(2);
    child->setContentSize({10, 5});
    child->setPosition(3, 4);
    // The parent's scale applies to the child's offset as well as its size: 10 + 2 * 3 = 16 and 20
    // + 2 * 4 = 28.
    EXPECT_EQ(worldBounds(*child), Rect(16, 28, 20, 10));
}

TEST(TouchArea, TheTouchGoesToTheArtItMeans) {
    struct Case {
        const char* what;
        std::vector<Rect> arts;  // topmost first
        Vec2 point;
        float minimum;
        // Index into arts, or -1 when none takes the touch.
        int taker;
    };
    const Rect cross{100, 100, 26, 26};  // centre (113, 113): grown to 91..135
    const Rect panel{0, 0, 300, 300};
    const Rect neighbour{130, 100, 26, 26};  // drawn right beside the cross
    // Listed first, the cross wins a touch on the panel that encloses it, but not one on the art
    // of a neighbour beside it. Between two arts distance decides, not order: x 127 is 1 from the
    // cross and 3 from the neighbour.
    const Case cases[] = {
        {"on the art", {cross}, {110, 110}, 44, 0},
        {"beside the art, in reach", {cross}, {93, 113}, 44, 0},
        {"beyond reach", {cross}, {89, 113}, 44, -1},
        {"no minimum: the art only", {cross}, {93, 113}, 0, -1},
        {"a button on a panel reaches into the panel", {cross, panel}, {93, 113}, 44, 0},
        {"the panel keeps the rest", {cross, panel}, {60, 60}, 44, 1},
        {"a neighbour's art is its own", {cross, neighbour}, {131, 113}, 44, 1},
        {"between two, the nearer art wins", {neighbour, cross}, {127, 113}, 44, 1},
        {"between two, the nearer art wins (other side)", {cross, neighbour}, {129.5f, 113}, 44, 1},
        {"a button beside a large one does not reach into it",
         {cross, Rect(127, 90, 100, 100)},
         {128, 113},
         44,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(pickTouchTarget(c.arts, c.point, c.minimum), c.taker);
    }
}

// A node picking among its own parts: two 20-point buttons 40 apart and a hidden third.
class TwoButtons : public Node, public PressTargets {
  public:
    TwoButtons() {
        for (float x : {100.0f, 160.0f, 220.0f}) {
            Node* b = Node::create();
            b->setContentSize({20, 20});
            b->setPosition(x, 100);
            addChild(b);
            parts_.push_back(b);
        }
        parts_[2]->setVisible(false);
    }
    // The hidden part is handed over too, so leaving it out is up to pressTargetAt.
    std::vector<Node*> pressTargets() const override { return parts_; }
    std::vector<Node*> parts_;
};

TEST_F(TouchAreaNodes, APartPickedByItsNodeIsPressedAroundItsArtAsAWidgetIs) {
    auto* node = createAutoreleased<TwoButtons>();
    runningNode()->addChild(node);
    // At 44 the visible parts reach over x 88..132 and 148..192, both over y 88..132.
    coretest::director()->setMinimumTouchSize(44);
    struct Case {
        const char* what;
        Vec2 at;
        int part;  // -1: none
    } cases[] = {
        {"on the art", {110, 110}, 0},
        {"beside the art, inside the minimum", {126, 110}, 0},
        {"in the grown area of the other", {150, 110}, 1},
        {"outside every grown area", {110, 140}, -1},
        {"a hidden part is not pressed", {230, 110}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* want = c.part < 0 ? nullptr : node->parts_[static_cast<size_t>(c.part)];
        EXPECT_EQ(node->pressTargetAt(c.at), want);
    }
    // The same point now misses, being 6 past the first art's right edge at 120.
    coretest::director()->setMinimumTouchSize(0);
    EXPECT_EQ(node->pressTargetAt({126, 110}), nullptr) << "without the minimum, the art alone";
}
