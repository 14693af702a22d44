/*
 * Checks where ParallaxNode puts its children as it moves. The places are compared in world space,
 * because a child's own position is relative to a parent that has moved too. No frame is run, so a
 * child must read correctly straight after setPosition().
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/ParallaxNode.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

class ParallaxNodeTest : public RenderTest {};

TEST_F(ParallaxNodeTest, ChildrenStandAtPositionTimesRatioPlusOffset) {
    struct Case {
        Vec2 ratio, offset;
    };
    // With ratio (0.5, 0) and offset (10, 20), a node at (100, 50) puts the child at (60, 20).
    // Ratio (1, 1) moves like an ordinary child, and (0, 0) stays at its offset.
    const Case cases[] = {
        {{1, 1}, {0, 0}}, {{0.5f, 0}, {10, 20}}, {{0, 0}, {5, 5}}, {{2, 0.25f}, {-3, 0}}};
    ParallaxNode* parallax = ParallaxNode::create();
    std::vector<Node*> children;
    for (const Case& c : cases) {
        Node* child = Node::create();
        parallax->addChild(child, 0, c.ratio, c.offset);
        children.push_back(child);
    }
    for (Vec2 pos : {Vec2(0, 0), Vec2(100, 50), Vec2(-40, 12)}) {
        parallax->setPosition(pos);
        for (size_t i = 0; i < children.size(); ++i) {
            Vec2 world = children[i]->convertToWorldSpace({0, 0});
            Vec2 want{pos.x * cases[i].ratio.x + cases[i].offset.x,
                      pos.y * cases[i].ratio.y + cases[i].offset.y};
            EXPECT_NEAR(world.x, want.x, 1e-4) << i;
            EXPECT_NEAR(world.y, want.y, 1e-4) << i;
        }
    }
}

TEST_F(ParallaxNodeTest, ChildAddedWithoutRatioMovesWithTheNodeAndRemovedChildIsLetGo) {
    ParallaxNode* parallax = ParallaxNode::create();
    Node* plain = Node::create();
    plain->setPosition(7, 8);
    // This overload takes a tag and no ratio. The child keeps its own (7, 8) and gains the node's
    // full movement: (17, 18), later (27, 28).
    parallax->addChild(plain, 1, 42);
    EXPECT_EQ(parallax->getChildByTag(42), plain);
    // The RefPtr keeps the child alive after it leaves its parent, so its position can still be
    // read.
    RefPtr<Node> slow(Node::create());
    parallax->addChild(slow.get(), 0, Vec2(0, 0), Vec2(1, 1));
    parallax->setPosition(10, 10);
    EXPECT_EQ(plain->convertToWorldSpace({0, 0}), Vec2(17, 18));

    slow->removeFromParent();
    // Once removed, the child must keep what is set here. A node that still held its ratio entry
    // would overwrite it on the next move.
    slow->setPosition(3, 3);
    parallax->setPosition(20, 20);
    EXPECT_EQ(slow->getPosition(), Vec2(3, 3));
    EXPECT_EQ(plain->convertToWorldSpace({0, 0}), Vec2(27, 28));
}

}  // namespace
