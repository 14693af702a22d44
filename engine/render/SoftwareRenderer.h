#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/render/Image.h"
#include "engine/render/PixelMapping.h"

namespace engine {

// Draws into an RGBA8 surface of the director's frame size, mapping design points to pixels
// through the director's viewport and scale (read at each frame's start). Triangles are
// filled by integer spans with nearest-neighbour sampling and straight-alpha blending.
class SoftwareRenderer : public Renderer {
  public:
    // Scaled pictures are filtered bilinearly, as the window's renderer does; nearest sampling
    // is there to compare with renderers that cannot filter.
    enum class Filter { Nearest, Linear };

    explicit SoftwareRenderer(Filter filter = Filter::Linear);

    void beginFrame(Color4B clear) override;
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count,
                       BlendMode blend = BlendMode::Alpha) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    bool saveScreenshot(const std::string& path) override;

    // The surface pixel at (x, y), y from the top; transparent black outside.
    Color4B pixel(int x, int y) const;
    int width() const { return map_.width(); }
    int height() const { return map_.height(); }
    const Image& surface() const { return surface_; }
    // Triangles drawn (not culled) since the frame began.
    size_t trianglesDrawn() const { return drawn_; }
    // Spans along a texture row take loops made for them; off, every pixel takes the general
    // loop, which is there to check that both draw the same.
    void setFastSpans(bool on) { fastSpans_ = on; }

  private:
    Filter filter_;
    struct ScreenVertex {
        float x, y;  // pixels, y from the top
        float u, v;
        Color4B c;
    };
    void mapState();
    void rasterise(const Texture2D* texture, const ScreenVertex* v, BlendMode blend);
    // Two triangles (six corners), drawn row by row together.
    void rasterisePair(const Texture2D* texture, const ScreenVertex* v, BlendMode blend);

    Image surface_;
    PixelMapping map_;
    size_t drawn_ = 0;
    bool fastSpans_ = true;
};

}  // namespace engine
