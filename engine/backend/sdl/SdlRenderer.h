#pragma once
#include <SDL.h>

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Renderer.h"
#include "engine/render/Image.h"
#include "engine/render/PixelMapping.h"

namespace engine {

// Draws through an SDL_Renderer whose coordinate space is the director's frame in pixels (the
// window sets a logical size of the frame; a render target or surface is made frame-sized).
// Design points map to pixels through the director's viewport and scale, read at each frame's
// start, exactly as SoftwareRenderer maps them.
//
// Textures are uploaded on first use and kept in the texture's backend handle; a texture whose
// pixels changed (a new generation) is uploaded again. Consecutive triangles with the same
// texture, blending and clip go to SDL in one SDL_RenderGeometry call; quads drawn as two
// triangles sharing an edge are sent as four indexed corners. On SDL's software renderer, whose
// triangle filling is slow and whose own reading of geometry as rectangles costs more than the
// copies it makes, an undistorted picture of one colour, upright or turned, flipped or not, is
// copied with SDL_RenderCopyEx, as a program of plain SDL calls would draw it.
class SdlRenderer : public Renderer {
  public:
    enum class Filter { Nearest, Linear };

    // `sdl` stays owned by the caller and must outlive this renderer. Linear filtering is what
    // the headless renderer does, so both draw a scaled picture alike.
    explicit SdlRenderer(SDL_Renderer* sdl, Filter filter = Filter::Linear);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(Color4B clear) override;
    // Sends what is batched; presenting is left to the caller.
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count,
                       BlendMode blend = BlendMode::Alpha) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    // The current target, read back; call it before presenting.
    bool saveScreenshot(const std::string& path) override;
    bool readPixels(Image& out) const;

    SDL_Renderer* sdl() const { return sdl_; }
    // SDL drawing calls in the frame so far: geometry batches and single copies.
    size_t drawCalls() const { return calls_; }
    // Texture uploads since this renderer was made, re-uploads included.
    size_t uploads() const { return uploads_; }

  private:
    struct Upload;
    friend void releaseUpload(void* handle);

    void mapState();
    SDL_Texture* textureFor(const Texture2D* texture);
    void dropUpload(Upload* upload);
    void flush();
    void applyClip();
    // Draws the quad whose last corner is `d` (the batch holding the other three) as one copy
    // when it is a whole-texel picture of one colour, upright or turned on the screen; false
    // leaves the batch as it was.
    bool copyQuad(const SDL_Vertex& d, const Vertex& last);
    // An upright copy reaching past the target (a backdrop stretched across a bar, a wide map)
    // is cut down to the texels that reach what is in view, one more on each side for the
    // filter, with its place on the screen kept: SDL's software renderer scales such a copy
    // whole into a picture of its full size first. False when nothing of it is in view.
    bool trimToView(SDL_Rect& src, SDL_FRect& dst, bool flipH, bool flipV) const;

    SDL_Renderer* sdl_;
    Filter filter_;
    bool software_ = false;
    PixelMapping map_;
    std::unordered_set<Upload*> live_;

    // The batch being gathered.
    SDL_Texture* batchTexture_ = nullptr;
    bool batchTextured_ = false;
    BlendMode batchBlend_ = BlendMode::Alpha;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    Vertex lastTriangle_[3] = {};
    bool haveLastTriangle_ = false;

    size_t calls_ = 0;
    size_t uploads_ = 0;
};

}  // namespace engine
