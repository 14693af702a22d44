/*
 * Triangles are gathered into one batch and given to SDL when the texture, blend mode or clip
 * changes, or when the frame ends. Each engine texture gets an SDL copy at its first draw,
 * refreshed when its generation moves on. The batch holds only a pointer to that copy, so whatever
 * changes or destroys the copy must flush first. On SDL's software renderer, quads that are plain
 * rectangles leave the batch and are drawn as picture copies.
 */
#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <utility>

#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

// A texture's copy on the SDL side, kept in Texture2D::backendHandle.
struct SdlRenderer::Upload {
    // The releaser is given nothing but the handle, so the handle has to know which renderer to go
    // back to.
    SdlRenderer* owner = nullptr;
    Texture2D* texture = nullptr;
    SDL_Texture* sdl = nullptr;  // null when the upload failed for this generation
    int width = 0, height = 0;
    uint64_t generation = 0;
};

void releaseUpload(void* handle) {
    auto* u = static_cast<SdlRenderer::Upload*>(handle);
    u->owner->dropUpload(u);
}

namespace {

// The comparison is exact: a quad whose shared corners differ by the least bit is drawn as two
// separate triangles.
bool sameVertex(const Vertex& a, const Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
           std::memcmp(&a.color, &b.color, sizeof(Color4B)) == 0;
}

SDL_BlendMode sdlBlend(BlendMode b) {
    // Any mode other than Additive is drawn as ordinary alpha blending.
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* sdl, Filter filter) : sdl_(sdl), filter_(filter) {
    Texture2D::setBackendHandleReleaser(releaseUpload);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    // Room for 1024 quads, at 4 vertices and 6 indices each; a larger batch just grows the
    // vectors.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    mapState();
}

// Handles are cleared so that no texture keeps a pointer to a deleted Upload. The SDL renderer
// must still exist here, because its textures are destroyed one by one.
SdlRenderer::~SdlRenderer() {
    for (Upload* u : live_) {
        u->texture->backendHandle = nullptr;
        if (u->sdl) SDL_DestroyTexture(u->sdl);
        delete u;
    }
}

void SdlRenderer::dropUpload(Upload* u) {
    live_.erase(u);
    // Queued triangles may still need this texture, so they are drawn before it goes. The pointer
    // is then forgotten, since SDL could give a new texture the same address and it would pass for
    // the current batch.
    if (u->sdl && batchTexture_ == u->sdl) {
        flush();
        batchTexture_ = nullptr;
    }
    if (u->sdl) SDL_DestroyTexture(u->sdl);
    delete u;
}

void SdlRenderer::mapState() {
    map_.update();
}

void SdlRenderer::beginFrame(Color4B clear) {
    mapState();
    map_.clearClips();
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_SetRenderDrawColor(sdl_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdl_);
    // Triangles still queued from before are dropped, not drawn.
    vertices_.clear();
    indices_.clear();
    haveLastTriangle_ = false;
    batchTexture_ = nullptr;
    batchTextured_ = false;
    calls_ = 0;
}

void SdlRenderer::endFrame() {
    // Flushed before the clips are reset, so the last triangles are still cut by the clip they
    // were drawn under.
    flush();
    if (map_.clipped()) {
        Log::line("SdlRenderer: %zu clip rectangles left open at the end of a frame",
                  map_.clipDepth());
        map_.clearClips();
        SDL_RenderSetClipRect(sdl_, nullptr);
    }
}

// Gives the SDL copy of a texture, made or brought up to date as needed, or null when SDL cannot
// create one. It may flush, so drawTriangles() calls it before it compares batch state.
SDL_Texture* SdlRenderer::textureFor(const Texture2D* texture) {
    auto* t = const_cast<Texture2D*>(texture);
    auto* u = static_cast<Upload*>(t->backendHandle);
    if (u && u->owner != this) {
        // Drawn before by another SDL renderer: its copy is of no use here.
        t->backendHandle = nullptr;
        u->owner->dropUpload(u);
        u = nullptr;
    }
    // This also returns the null of a failed upload, so a picture that cannot be uploaded is not
    // tried and logged again at every draw until its generation changes.
    if (u && u->generation == t->generation()) return u->sdl;
    const Image& image = t->image();
    if (!u) {
        u = new Upload;
        u->owner = this;
        u->texture = t;
        t->backendHandle = u;
        live_.insert(u);
    }
    // Recorded before the attempt, so that a failure counts for this generation too.
    u->generation = t->generation();
    t->backendGeneration = u->generation;
    // An SDL texture cannot change size, so a picture with new dimensions needs a new one.
    if (u->sdl && (u->width != image.width() || u->height != image.height())) {
        if (batchTexture_ == u->sdl) flush();
        SDL_DestroyTexture(u->sdl);
        u->sdl = nullptr;
    }
    if (!u->sdl) {
        u->sdl = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                   image.width(), image.height());
        if (!u->sdl) {
            Log::line("SdlRenderer: cannot upload the %dx%d picture \"%s\": %s", image.width(),
                      image.height(), t->getPath().c_str(), SDL_GetError());
            return nullptr;
        }
        u->width = image.width();
        u->height = image.height();
        SDL_SetTextureScaleMode(
            u->sdl, filter_ == Filter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    } else if (batchTexture_ == u->sdl) {
        // The queued triangles were meant to show the old pixels, so they are drawn before those
        // are overwritten.
        flush();
    }
    SDL_UpdateTexture(u->sdl, nullptr, image.data(), image.width() * 4);
    ++uploads_;
    return u->sdl;
}

void SdlRenderer::flush() {
    // Cleared even when the batch is empty: the second half of a quad refers back to the last
    // three vertices, which are gone after a flush.
    haveLastTriangle_ = false;
    if (vertices_.empty()) return;
    // SDL takes the blend mode from the texture when there is one and from the renderer's draw
    // state otherwise.
    if (batchTextured_) {
        SDL_SetTextureBlendMode(batchTexture_, sdlBlend(batchBlend_));
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(batchBlend_));
    }
    SDL_RenderGeometry(sdl_, batchTextured_ ? batchTexture_ : nullptr, vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++calls_;
    vertices_.clear();
    indices_.clear();
}

void SdlRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t count,
                                BlendMode blend) {
    if (!vertices || count < 3) return;
    if (map_.clipped()) {
        const PixelRect c = map_.clip();
        // applyClip() does not pass an empty clip on to SDL, so what falls under one has to be
        // dropped here.
        if (c.x0 >= c.x1 || c.y0 >= c.y1) return;
    }
    SDL_Texture* sdlTexture = nullptr;
    float invW = 1, invH = 1;
    if (texture) {
        if (texture->image().empty()) return;
        sdlTexture = textureFor(texture);
        if (!sdlTexture) return;
        // Vertices carry texture positions in texels and SDL wants 0 to 1: texel 64 of a picture
        // 256 wide becomes 0.25.
        invW = 1.0f / static_cast<float>(texture->getPixelsWide());
        invH = 1.0f / static_cast<float>(texture->getPixelsHigh());
    }
    // Whether the batch is textured is compared apart from the pointer, because dropUpload() can
    // leave a null pointer in a batch still marked as textured.
    if (sdlTexture != batchTexture_ || (texture != nullptr) != batchTextured_ ||
        blend != batchBlend_) {
        flush();
        batchTexture_ = sdlTexture;
        batchTextured_ = texture != nullptr;
        batchBlend_ = blend;
    }
    auto toSdl = [&](const Vertex& v) {
        Vec2 p = map_.toPixel(v.pos);
        return SDL_Vertex{{p.x, p.y},
                          {v.color.r, v.color.g, v.color.b, v.color.a},
                          {v.uv.x * invW, v.uv.y * invH}};
    };
    // Vertices beyond the last whole triangle are ignored: 7 vertices draw two triangles.
    for (size_t i = 0; i + 2 < count; i += 3) {
        const Vertex* tri = vertices + i;
        int base = static_cast<int>(vertices_.size());
        // The second half of a quad (c, b, d after a, b, c) needs only its new corner.
        if (haveLastTriangle_ && sameVertex(tri[0], lastTriangle_[2]) &&
            sameVertex(tri[1], lastTriangle_[1])) {
            SDL_Vertex corner = toSdl(tri[2]);
            // On success copyQuad() has also taken the first triangle out of the batch, so the new
            // corner must not be added.
            if (software_ && texture && copyQuad(corner, tri[2])) {
                haveLastTriangle_ = false;
                continue;
            }
            vertices_.push_back(corner);
            const Vertex &a = lastTriangle_[0], &b = lastTriangle_[1];
            // Taken after the push_back, which may move the vector. From here base - 3, base - 2,
            // base - 1 and base are the corners a, b, c and d.
            const SDL_Vertex &sa = vertices_[base - 3], &sb = vertices_[base - 2];
            const bool sideRunsDown =
                std::fabs(sb.position.x - sa.position.x) < std::fabs(sb.position.y - sa.position.y);
            const bool textureRunsDown = std::fabs(b.uv.x - a.uv.x) < std::fabs(b.uv.y - a.uv.y);
            // With a to b going down the screen from (0, 0) to (0, 50) but across the picture from
            // texel (0, 0) to (32, 0), the two differ.
            if (sideRunsDown != textureRunsDown) {
                // The picture is turned a quarter against the screen (a rotated sheet frame, a
                // sprite turned by 90 degrees). SDL's software renderer copies a quad split
                // along this diagonal as a rectangle and would flip such a picture instead of
                // turning it; split along the other diagonal.
                indices_.resize(indices_.size() - 3);
                // The first triangle a, b, c is replaced by a, b, d and a, d, c, which share the
                // diagonal from a to d.
                indices_.insert(indices_.end(),
                                {base - 3, base - 2, base, base - 3, base, base - 1});
            } else {
                indices_.insert(indices_.end(), {base - 1, base - 2, base});
            }
            // The quad is complete, so the next triangle must start afresh.
            haveLastTriangle_ = false;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            vertices_.push_back(toSdl(tri[k]));
            indices_.push_back(base + k);
            lastTriangle_[k] = tri[k];
        }
        haveLastTriangle_ = true;
    }
}

// Draws the quad as one SDL picture copy if it is a rectangle of one colour over whole texels.
// False leaves the batch untouched for the caller to go on with; true means the quad is dealt
// with, either drawn or found to be out of view.
bool SdlRenderer::copyQuad(const SDL_Vertex& d, const Vertex& last) {
    // The quad's first three corners (bottom-left, bottom-right, top-left) are the batch's
    // last three vertices.
    const size_t n = vertices_.size();
    const SDL_Vertex &a = vertices_[n - 3], &b = vertices_[n - 2], &c = vertices_[n - 1];
    const float exX = b.position.x - a.position.x, exY = b.position.y - a.position.y;
    const float eyX = c.position.x - a.position.x, eyY = c.position.y - a.position.y;
    const float w = std::hypot(exX, exY), h = std::hypot(eyX, eyY);
    if (w < 1e-3f || h < 1e-3f) return false;
    // The dot product over w * h is the cosine of the corner, so this lets through about 0.06
    // degrees off a right angle.
    if (std::fabs(exX * eyX + exY * eyY) > 1e-3f * w * h) return false;
    // The fourth corner must lie where the two sides put it, within a twentieth of a pixel.
    if (std::fabs(b.position.x + eyX - d.position.x) > 0.05f ||
        std::fabs(b.position.y + eyY - d.position.y) > 0.05f)
        return false;
    const Vertex &ta = lastTriangle_[0], &tb = lastTriangle_[1], &tc = lastTriangle_[2];
    // A copy takes a single colour for the whole picture, so a gradient has to stay geometry.
    for (const Vertex* v : {&tb, &tc, &last})
        if (std::memcmp(&v->color, &ta.color, sizeof(Color4B)) != 0) return false;
    // The picture must run along the quad's sides, over whole texels.
    if (std::fabs(tb.uv.y - ta.uv.y) > 1e-4f || std::fabs(tc.uv.x - ta.uv.x) > 1e-4f) return false;
    const float u0 = std::min(ta.uv.x, tb.uv.x), u1 = std::max(ta.uv.x, tb.uv.x);
    const float v0 = std::min(ta.uv.y, tc.uv.y), v1 = std::max(ta.uv.y, tc.uv.y);
    // The source rectangle is in integers; an edge at texel 10.5 could not be expressed.
    for (float t : {u0, u1, v0, v1})
        if (std::fabs(t - std::round(t)) > 1e-3f) return false;
    if (u1 - u0 < 1 || v1 - v0 < 1) return false;

    // Upright, a quad's upward side points up the screen and its texture rows run downward;
    // either one reversed is a vertical flip.
    const bool mirrored = exX * eyY - exY * eyX > 0;
    bool flipV = (tc.uv.y > ta.uv.y) != mirrored;
    bool flipH = tb.uv.x < ta.uv.x;
    double angle = std::atan2(exY, exX) * 180.0 / M_PI;
    // Upright, SDL copies without turning; half a turn is both flips.
    if (std::fabs(angle) < 1e-3) angle = 0;
    // Turning the half turn into flips also leaves the angle at 0, which is what lets trimToView()
    // handle the quad.
    if (std::fabs(angle) > 180 - 1e-3) {
        angle = 0;
        flipH = !flipH;
        flipV = !flipV;
    }
    const float cx = (a.position.x + d.position.x) / 2, cy = (a.position.y + d.position.y) / 2;
    SDL_Rect src{static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                 static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
    // SDL turns the picture about the centre of dst, so dst is the unturned rectangle around the
    // same centre. A 100 by 50 quad turned 90 degrees about (200, 200) gets dst (150, 175, 100,
    // 50).
    SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
    const Color4B col = ta.color;

    // The first triangle is taken out so that it is not drawn as well. The references a, b and c
    // point into this vector and must not be read from here on.
    vertices_.resize(n - 3);
    indices_.resize(indices_.size() - 3);
    if (angle == 0 && !trimToView(src, dst, flipH, flipV)) return true;  // nothing in view
    // What was queued earlier lies beneath this quad and has to be drawn first.
    flush();
    SDL_SetTextureBlendMode(batchTexture_, sdlBlend(batchBlend_));
    SDL_SetTextureColorMod(batchTexture_, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(batchTexture_, col.a);
    int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(sdl_, batchTexture_, &src, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    // Colour and alpha stay set on the texture, so they are put back to neutral for its later
    // draws.
    SDL_SetTextureColorMod(batchTexture_, 255, 255, 255);
    SDL_SetTextureAlphaMod(batchTexture_, 255);
    ++calls_;
    return true;
}

namespace {
// One axis of trimToView: the texels [t0, t0 + tn) drawn over [d0, d0 + dn), reversed when
// flipped, cut down to those that reach [v0, v1] and one texel more on each side.
void trimAxis(int& t0, int& tn, float& d0, float& dn, float v0, float v1, bool flipped) {
    // The scale is fixed before the cut, so the remaining texels keep their place and size on
    // screen. For 100 texels over [-50, 150) and a view of 0 to 100, the scale is 2, a and b are
    // 25 and 75, and texels 24 to 76 remain, drawn over [-2, 102).
    const float scale = dn / static_cast<float>(tn);
    auto texelAt = [&](float x) { return (x - d0) / scale; };  // from the drawn start
    float a = texelAt(v0), b = texelAt(v1);
    if (flipped) {
        // Texel t is drawn t texels from the far end.
        const float n = static_cast<float>(tn);
        std::tie(a, b) = std::pair(n - b, n - a);
    }
    const int first = std::max(0, static_cast<int>(std::floor(a)) - 1);
    const int last = std::min(tn, static_cast<int>(std::ceil(b)) + 1);
    if (last <= first) {
        tn = 0;
        return;
    }
    // When flipped, the drawn start belongs to the highest texels, so it moves by the number cut
    // from that end: with 39 to 76 kept of 100, by 24 texels.
    const float from = static_cast<float>(flipped ? tn - last : first);
    d0 += from * scale;
    dn = static_cast<float>(last - first) * scale;
    t0 += first;
    tn = last - first;
}
}  // namespace

// Cuts an unturned copy down to what can be seen, so SDL need not scale texels far outside the
// view. False means nothing of it shows.
bool SdlRenderer::trimToView(SDL_Rect& src, SDL_FRect& dst, bool flipH, bool flipV) const {
    float vx0 = 0, vy0 = 0, vx1 = static_cast<float>(map_.width()),
          vy1 = static_cast<float>(map_.height());
    const bool inside =
        dst.x >= vx0 && dst.y >= vy0 && dst.x + dst.w <= vx1 && dst.y + dst.h <= vy1;
    // A picture wholly inside the view is left whole even under a clip, which SDL then applies
    // itself. The size test keeps trimAxis() from dividing by zero texels.
    if (inside || src.w <= 0 || src.h <= 0) return true;
    if (map_.clipped()) {
        const PixelRect c = map_.clip();
        vx0 = std::max(vx0, static_cast<float>(c.x0));
        vy0 = std::max(vy0, static_cast<float>(c.y0));
        vx1 = std::min(vx1, static_cast<float>(c.x1));
        vy1 = std::min(vy1, static_cast<float>(c.y1));
    }
    // Kept within dst, so the texel positions worked out from it stay within the source.
    vx0 = std::max(vx0, dst.x);
    vy0 = std::max(vy0, dst.y);
    vx1 = std::min(vx1, dst.x + dst.w);
    vy1 = std::min(vy1, dst.y + dst.h);
    if (vx1 <= vx0 || vy1 <= vy0) return false;
    trimAxis(src.x, src.w, dst.x, dst.w, vx0, vx1, flipH);
    trimAxis(src.y, src.h, dst.y, dst.h, vy0, vy1, flipV);
    return src.w > 0 && src.h > 0;
}

void SdlRenderer::applyClip() {
    if (!map_.clipped()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const PixelRect c = map_.clip();
    SDL_Rect r{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
    // For an empty clip SDL keeps the rectangle it had, and drawTriangles() discards the triangles
    // instead.
    if (r.w > 0 && r.h > 0) SDL_RenderSetClipRect(sdl_, &r);
}

void SdlRenderer::pushClip(const Rect& r) {
    // Queued triangles belong to the clip in force before this one.
    flush();
    map_.pushClip(r);
    applyClip();
}

void SdlRenderer::popClip() {
    if (!map_.clipped()) {
        Log::line("SdlRenderer: popClip without a clip ignored");
        return;
    }
    // Flushed before the pop, so triangles drawn inside the clip are still cut by it.
    flush();
    map_.popClip();
    applyClip();
}

bool SdlRenderer::readPixels(Image& out) const {
    SDL_Rect vp;
    float sx = 1, sy = 1;
    SDL_RenderGetViewport(sdl_, &vp);
    SDL_RenderGetScale(sdl_, &sx, &sy);
    // SDL reports the viewport in scaled units, so the scale brings it back to output pixels: 400
    // wide at scale 1.5 is 600.
    int w = static_cast<int>(std::lround(vp.w * sx));
    int h = static_cast<int>(std::lround(vp.h * sy));
    if (w <= 0 || h <= 0) return false;
    // Four bytes a pixel with no padding between rows, matching the w * 4 pitch passed below.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
        Log::line("SdlRenderer: cannot read the frame back: %s", SDL_GetError());
        return false;
    }
    return out.initWithRawData(w, h, std::move(px));
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
    Image image;
    // When the frame cannot be read, no file is written.
    return readPixels(image) && image.savePNG(path);
}

}  // namespace engine
