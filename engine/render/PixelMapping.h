#pragma once
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

// A rectangle of frame pixels: half-open, y from the top.
struct PixelRect {
    int x0, y0, x1, y1;
};

// Where design points land on the frame's pixels, as the director's viewport and scale say, and
// the stack of clip rectangles in those pixels. Every renderer maps through this one class, so
// the window and the headless surface put each point on the same pixel.
class PixelMapping {
  public:
    // Reads the frame size, viewport and scale from the director; once a frame.
    void update();
    int width() const { return width_; }
    int height() const { return height_; }
    // A design point as a pixel position (y from the top).
    Vec2 toPixel(const Vec2& p) const {
        return {originX_ + p.x * scaleX_, height_ - (originY_ + p.y * scaleY_)};
    }

    // The innermost clip, or the whole frame when there is none.
    PixelRect clip() const;
    bool clipped() const { return !clips_.empty(); }
    size_t clipDepth() const { return clips_.size(); }
    // A design rectangle, cut to the clip it nests in.
    void pushClip(const Rect& designRect);
    // False when there was no clip to take off.
    bool popClip();
    void clearClips() { clips_.clear(); }

  private:
    int width_ = 0, height_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    float originX_ = 0, originY_ = 0;  // the viewport's lower-left corner, pixels from bottom
    std::vector<PixelRect> clips_;
};

}  // namespace engine
