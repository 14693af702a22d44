/*
 * Keeps a ratio and an offset beside each child and derives the child's position from the node's
 * own. The entries run parallel to the node's child list and hold plain pointers, so the add and
 * remove methods keep both in step, and updateChildPositions() drops what slipped past them. A
 * position set directly on a child is overwritten at the next move or visit.
 */
#include "engine/render/ParallaxNode.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {

ParallaxNode* ParallaxNode::create() {
    auto* p = new ParallaxNode;
    p->autorelease();
    return p;
}

void ParallaxNode::addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset) {
    if (!child || child->getParent()) {
        Log::line("ParallaxNode: a missing or already placed child ignored");
        return;
    }
    // An entry may remain from a child that left by another path; a second one for the same
    // pointer would place it twice.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.child == child; }),
                   entries_.end());
    entries_.push_back({child, ratio, offset});
    // The qualified call matters: the override with a tag comes back to this method and would
    // recurse without end.
    Node::addChild(child, z, child->getTag());
    updateChildPositions();
}

void ParallaxNode::addChild(Node* child, int z, int tag) {
    if (!child || child->getParent()) {
        Node::addChild(child, z, tag);
        return;
    }
    child->setTag(tag);
    // From where it stands now, the node's current place taken out.
    Vec2 offset = child->getPosition();
    addChild(child, z, Vec2(1, 1), offset);
}

void ParallaxNode::removeChild(Node* child, bool cleanup) {
    // The entry goes first, as the base call may release the child.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.child == child; }),
                   entries_.end());
    Node::removeChild(child, cleanup);
}

void ParallaxNode::removeAllChildren() {
    entries_.clear();
    Node::removeAllChildren();
}

void ParallaxNode::setPosition(const Vec2& p) {
    Node::setPosition(p);
    updateChildPositions();
}

void ParallaxNode::updateChildPositions() {
    // Entries of children that left by another path are dropped here.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) {
                                      // Only pointer values are compared, because a child that has
                                      // left may already be destroyed.
                                      return std::find(children_.begin(), children_.end(),
                                                       e.child) == children_.end();
                                  }),
                   entries_.end());
    // With the node at x 100, ratio 0.5 and offset 20, the child gets -100 + 50 + 20 = -30 inside
    // the node, which is 70 seen from the parent.
    const Vec2& pos = position_;
    for (const Entry& e : entries_) {
        // The node's own move is undone, so what remains is position * ratio + offset.
        e.child->setPosition(-pos.x + pos.x * e.ratio.x + e.offset.x,
                             -pos.y + pos.y * e.ratio.y + e.offset.y);
    }
}

void ParallaxNode::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                         float parentOpacity) {
    // Repeated before drawing to catch children that were moved or removed since the last
    // setPosition().
    updateChildPositions();
    Node::visit(renderer, parentToWorld, parentOpacity);
}

}  // namespace engine
