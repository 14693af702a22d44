/*
 * Describes a region of a texture, with its rotation, trim offset and untrimmed size. Values are
 * stored in pixels and divided by the director's content scale at each call of a point getter, so
 * those results follow a later change of scale.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/core/Director.h"

namespace engine {
namespace {
float contentScale() {
    return Director::getInstance()->getContentScaleFactor();
}
}  // namespace

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels) {
    return create(texture, rectInPixels, false, Vec2(), rectInPixels.size);
}

// The texture is not checked for null here; Sprite refuses a frame without one.
SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    auto* f = new SpriteFrame;
    f->texture_ = texture;
    f->rect_ = rectInPixels;
    f->rotated_ = rotated;
    f->offset_ = offsetInPixels;
    f->originalSize_ = originalSizeInPixels;
    f->autorelease();
    return f;
}

Rect SpriteFrame::getRect() const {
    float s = contentScale();
    return {rect_.origin.x / s, rect_.origin.y / s, rect_.size.width / s, rect_.size.height / s};
}

Vec2 SpriteFrame::getOffset() const {
    return offset_ / contentScale();
}

Size SpriteFrame::getOriginalSize() const {
    float s = contentScale();
    return {originalSize_.width / s, originalSize_.height / s};
}

// The copy shares the texture. The name is copied separately, as create does not take one.
SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* f = create(texture_.get(), rect_, rotated_, offset_, originalSize_);
    f->name_ = name_;
    return f;
}

}  // namespace engine
