#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A parent for sprites that share one texture; it draws them as its children. A child that is
// not a sprite of the same texture is refused with one log line.
class SpriteBatchNode : public Node {
  public:
    static SpriteBatchNode* create(const std::string& file, size_t capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, size_t capacity = 29);

    std::string typeName() const override { return "SpriteBatchNode"; }
    std::string describePicture() const override { return picture_; }

    using Node::addChild;
    void addChild(Node* child, int z, int tag) override;

    Texture2D* getTexture() const { return texture_.get(); }
    size_t getCapacity() const { return capacity_; }

  private:
    SpriteBatchNode() = default;
    RefPtr<Texture2D> texture_;
    size_t capacity_ = 29;
    std::string picture_;
};

}  // namespace engine
