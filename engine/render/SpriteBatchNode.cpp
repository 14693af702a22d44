/*
 * Groups sprites under one texture: both factories store it, and addChild compares each new
 * child's texture with it. Capacity is only a number kept here; no storage depends on it.
 */
#include "engine/render/SpriteBatchNode.h"

#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, size_t capacity) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return nullptr;
    SpriteBatchNode* b = createWithTexture(t, capacity);
    b->picture_ = file;
    return b;
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    if (!texture) {
        Log::line("SpriteBatchNode: no texture given");
        return nullptr;
    }
    auto* b = new SpriteBatchNode;
    b->texture_ = texture;
    b->capacity_ = capacity;
    const std::string& path = texture->getPath();
    // Without a slash, rfind returns npos, and npos + 1 wraps to 0, so the whole path is kept.
    b->picture_ = path.substr(path.rfind('/') + 1);
    b->autorelease();
    return b;
}

void SpriteBatchNode::addChild(Node* child, int z, int tag) {
    // The cast also yields null for a null child, which is then refused.
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite || sprite->getTexture() != texture_.get()) {
        Log::line("SpriteBatchNode: only sprites of its own texture can be added");
        return;
    }
    // Grows by a third: 29 becomes 39. The extra 1 lets 0 grow too.
    if (getChildrenCount() >= capacity_) capacity_ = capacity_ * 4 / 3 + 1;
    Node::addChild(child, z, tag);
}

}  // namespace engine
