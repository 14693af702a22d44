/*
 * Copies the director's frame size, viewport and scale into plain fields, and keeps a stack of
 * clips each already cut to its parent, so the top entry alone is the effective clip. update()
 * must come before pushClip(), which maps through those fields.
 */
#include "engine/render/PixelMapping.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"

namespace engine {

void PixelMapping::update() {
    Director* d = Director::getInstance();
    Size frame = d->getFrameSize();
    width_ = std::max(1, static_cast<int>(std::lround(frame.width)));
    height_ = std::max(1, static_cast<int>(std::lround(frame.height)));
    Rect vp = d->getViewport();
    scaleX_ = d->getScaleX();
    scaleY_ = d->getScaleY();
    originX_ = vp.origin.x;
    originY_ = vp.origin.y;
}

PixelRect PixelMapping::clip() const {
    return clips_.empty() ? PixelRect{0, 0, width_, height_} : clips_.back();
}

void PixelMapping::pushClip(const Rect& r) {
    Vec2 topLeft = toPixel({r.minX(), r.maxY()});
    Vec2 bottomRight = toPixel({r.maxX(), r.minY()});
    PixelRect p{static_cast<int>(std::lround(topLeft.x)), static_cast<int>(std::lround(topLeft.y)),
                static_cast<int>(std::lround(bottomRight.x)),
                static_cast<int>(std::lround(bottomRight.y))};
    PixelRect cur = clip();
    p.x0 = std::max(p.x0, cur.x0);
    p.y0 = std::max(p.y0, cur.y0);
    // Keeps x1 from falling below x0, so a clip outside its parent is empty, not inverted: 50..80
    // within 0..40 gives x0 = 50 and x1 = max(50, 40) = 50.
    p.x1 = std::max(p.x0, std::min(p.x1, cur.x1));
    p.y1 = std::max(p.y0, std::min(p.y1, cur.y1));
    clips_.push_back(p);
}

bool PixelMapping::popClip() {
    if (clips_.empty()) return false;
    clips_.pop_back();
    return true;
}

}  // namespace engine
