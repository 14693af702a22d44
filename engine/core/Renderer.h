#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Geometry.h"

namespace engine {

class Texture2D;

// One corner of a drawn triangle: position in design points (world space, y up), texture
// coordinate in texture pixels (y down, as stored), colour with alpha.
struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Color4B color;
};

enum class BlendMode { Alpha, Additive };

// What the node tree draws through; the SDL window and the headless software surface are two
// implementations. Positions are in design points: the renderer maps them to pixels.
class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual void beginFrame(Color4B clear) = 0;
    virtual void endFrame() = 0;
    // Triangles in groups of three; a null texture draws the vertex colours alone.
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count,
                               BlendMode blend = BlendMode::Alpha) = 0;
    // Clip rectangles nest: drawing is limited to the intersection, in design points.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
    // Saves the last finished frame; false when this renderer cannot.
    virtual bool saveScreenshot(const std::string& path) { return false; }

    // Convenience: an axis-free quad given by its four corners (bl, br, tl, tr).
    void drawQuad(const Texture2D* texture, const Vec2 pos[4], const Vec2 uv[4], Color4B color,
                  BlendMode blend = BlendMode::Alpha);
    void fillRect(const Rect& worldRect, Color4B color);
};

}  // namespace engine
