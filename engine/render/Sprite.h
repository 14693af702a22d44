#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A textured quad showing one sprite frame. Anchor at the centre; content size in points is
// the frame's original (untrimmed) size. Drawn with the node's colour times its opacity.
class Sprite : public Node {
  public:
    // An empty sprite that draws nothing until it is given a frame.
    static Sprite* create();
    // A picture file through the texture cache; nullptr and one log line when it is missing.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rectInPixels);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rectInPixels,
                                     bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // From the frame cache; nullptr and one log line when the frame is absent.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    bool init() override { return true; }
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated);
    bool initWithSpriteFrame(SpriteFrame* frame);

    std::string typeName() const override { return "Sprite"; }
    // The file or frame name it shows.
    std::string describePicture() const override { return picture_; }

    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // From the frame cache; false and one log line when the frame is absent.
    bool setDisplayFrameWithName(const std::string& name);
    // The frame shown (one is made on the fly for a sprite built from a texture).
    SpriteFrame* getDisplayFrame();
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    // A region of the current texture, in pixels; the content size follows it.
    void setTextureRect(const Rect& rectInPixels);
    void setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedPixels);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_.get(); }

    void setFlipX(bool f) { flipX_ = f; }
    void setFlipY(bool f) { flipY_ = f; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode getBlendMode() const { return blend_; }
    // Names the picture for the tree dump (set by the factories).
    void setPictureName(const std::string& name) { picture_ = name; }

    // The quad's corners (bl, br, tl, tr) in node space (points) and texture pixels.
    void quadGeometry(Vec2 pos[4], Vec2 uv[4]) const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

  protected:
    RefPtr<Texture2D> texture_;
    RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offsetPixels_;
    Size originalPixels_;
    bool flipX_ = false;
    bool flipY_ = false;
    BlendMode blend_ = BlendMode::Alpha;
    std::string picture_;
};

}  // namespace engine
