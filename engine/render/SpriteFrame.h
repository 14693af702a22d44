#pragma once
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A region of a texture, as a sprite sheet describes it. All values are kept in pixels of the
// texture; the point getters divide by the director's content scale.
//
// A rotated frame is stored turned a quarter clockwise in the texture: the rect's width and
// height are those of the upright picture, and it covers height x width texels.
// The offset is how far the centre of the trimmed rect lies from the centre of the original
// picture (y up); the original size is the untrimmed picture's.
class SpriteFrame : public Ref {
  public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels);
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                               const Vec2& offsetInPixels, const Size& originalSizeInPixels);
    Texture2D* getTexture() const { return texture_.get(); }
    Rect getRect() const;
    const Rect& getRectInPixels() const { return rect_; }
    bool isRotated() const { return rotated_; }
    Vec2 getOffset() const;
    const Vec2& getOffsetInPixels() const { return offset_; }
    Size getOriginalSize() const;
    const Size& getOriginalSizeInPixels() const { return originalSize_; }

    // The name it was first registered under in the frame cache ("" when none).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

    SpriteFrame* clone() const;

  private:
    SpriteFrame() = default;
    RefPtr<Texture2D> texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

}  // namespace engine
