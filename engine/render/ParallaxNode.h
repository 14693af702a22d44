#pragma once
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace engine {

// Children that move at their own rate: a child placed with ratio r and offset o stands at
// position * r + o relative to the node's parent, so moving the node scrolls layers at
// different speeds.
class ParallaxNode : public Node {
  public:
    static ParallaxNode* create();
    std::string typeName() const override { return "ParallaxNode"; }

    void addChild(Node* child, int z, const Vec2& ratio, const Vec2& offset);
    // A child added without a ratio moves with the node (ratio 1), from where it stands.
    using Node::addChild;
    void addChild(Node* child, int z, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;

    void setPosition(const Vec2& p) override;
    using Node::setPosition;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;

    // Places every child from the node's position; runs on every move and before drawing.
    void updateChildPositions();

  private:
    ParallaxNode() = default;
    struct Entry {
        Node* child;
        Vec2 ratio;
        Vec2 offset;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
