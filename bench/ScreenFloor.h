// The floor of one drawn frame: what a screen handed its renderer, recorded, and replayed
// straight through SDL's software renderer with no engine at all. Axis-aligned pictures go
// through SDL_RenderCopyExF (flips included), turned but undistorted ones through the same
// call with an angle, plain rectangles through SDL_RenderFillRectF, anything else through
// SDL_RenderGeometry; clips through SDL_RenderSetClipRect. Positions are mapped to pixels when
// recorded, so the replay does SDL calls alone.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "PlainSdlFloor.h"
#include "engine/core/Renderer.h"
#include "engine/render/PixelMapping.h"
#include "engine/render/Texture2D.h"

namespace bench {
using namespace engine;

// Keeps every call, as a GPU backend takes the vertices into its own buffer.
class RecordingRenderer : public Renderer {
  public:
    struct Call {
        enum Kind { Draw, PushClip, PopClip } kind;
        const Texture2D* texture = nullptr;
        BlendMode blend = BlendMode::Alpha;
        std::vector<Vertex> vertices;  // pixels, y from the top
        PixelRect clip{};              // for PushClip: the clip now in force
    };
    void beginFrame(Color4B clear) override {
        map_.update();
        map_.clearClips();
        clear_ = clear;
        calls_.clear();
    }
    void endFrame() override {}
    void drawTriangles(const Texture2D* texture, const Vertex* v, size_t count,
                       BlendMode blend) override {
        Call c{Call::Draw, texture, blend, {}, {}};
        c.vertices.assign(v, v + count);
        for (Vertex& p : c.vertices) p.pos = map_.toPixel(p.pos);
        calls_.push_back(std::move(c));
    }
    void pushClip(const Rect& r) override {
        map_.pushClip(r);
        calls_.push_back({Call::PushClip, nullptr, BlendMode::Alpha, {}, map_.clip()});
    }
    void popClip() override {
        map_.popClip();
        calls_.push_back({Call::PopClip, nullptr, BlendMode::Alpha, {}, map_.clip()});
    }
    const std::vector<Call>& calls() const { return calls_; }
    Color4B clear() const { return clear_; }
    size_t sprites() const {
        return static_cast<size_t>(std::count_if(
            calls_.begin(), calls_.end(), [](const Call& c) { return c.kind == Call::Draw; }));
    }

  private:
    PixelMapping map_;
    Color4B clear_{0, 0, 0, 255};
    std::vector<Call> calls_;
};

// A recorded frame as SDL calls, on one SDL software target.
class SdlReplay {
  public:
    explicit SdlReplay(SDL_Renderer* r) : r_(r) {}
    ~SdlReplay() {
        for (auto& [tex, sdl] : textures_) SDL_DestroyTexture(sdl);
    }
    SdlReplay(const SdlReplay&) = delete;
    SdlReplay& operator=(const SdlReplay&) = delete;

    // Turns the recording into the calls the replay makes; textures are uploaded once.
    void prepare(const RecordingRenderer& rec) {
        ops_.clear();
        clear_ = rec.clear();
        for (const auto& c : rec.calls()) {
            if (c.kind != RecordingRenderer::Call::Draw) {
                Op op;
                op.kind = Op::Clip;
                op.clip = {c.clip.x0, c.clip.y0, c.clip.x1 - c.clip.x0, c.clip.y1 - c.clip.y0};
                ops_.push_back(op);
                continue;
            }
            for (size_t i = 0; i + 2 < c.vertices.size();) {
                if (i + 5 < c.vertices.size() && quad(c, &c.vertices[i])) {
                    i += 6;
                    continue;
                }
                geometry(c, &c.vertices[i]);
                i += 3;
            }
        }
    }

    void draw() {
        SDL_RenderSetClipRect(r_, nullptr);
        SDL_SetRenderDrawColor(r_, clear_.r, clear_.g, clear_.b, clear_.a);
        SDL_RenderClear(r_);
        for (const Op& op : ops_) {
            switch (op.kind) {
                case Op::Clip:
                    SDL_RenderSetClipRect(r_, &op.clip);
                    break;
                case Op::Fill:
                    SDL_SetRenderDrawBlendMode(r_, op.blend);
                    SDL_SetRenderDrawColor(r_, op.color.r, op.color.g, op.color.b, op.color.a);
                    SDL_RenderFillRectF(r_, &op.dst);
                    break;
                case Op::Copy:
                    SDL_SetTextureColorMod(op.texture, op.color.r, op.color.g, op.color.b);
                    SDL_SetTextureAlphaMod(op.texture, op.color.a);
                    SDL_SetTextureBlendMode(op.texture, op.blend);
                    SDL_RenderCopyExF(r_, op.texture, &op.src, &op.dst, op.angle, nullptr, op.flip);
                    break;
                case Op::Geometry:
                    if (op.texture) SDL_SetTextureBlendMode(op.texture, op.blend);
                    SDL_RenderGeometry(r_, op.texture, op.geometry.data(),
                                       static_cast<int>(op.geometry.size()), nullptr, 0);
                    break;
            }
        }
        SDL_RenderPresent(r_);
    }

  private:
    struct Op {
        enum Kind { Clip, Fill, Copy, Geometry } kind = Copy;
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        Color4B color{};
        SDL_Rect src{}, clip{};
        SDL_FRect dst{};
        double angle = 0;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        std::vector<SDL_Vertex> geometry;
    };

    SDL_Texture* textureFor(const Texture2D* t) {
        auto it = textures_.find(t);
        if (it != textures_.end()) return it->second;
        const Image& img = t->image();
        SDL_Texture* s = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           img.width(), img.height());
        if (s) {
            SDL_UpdateTexture(s, nullptr, img.data(), img.width() * 4);
            SDL_SetTextureScaleMode(s, SDL_ScaleModeLinear);
        }
        textures_[t] = s;
        return s;
    }
    static SDL_BlendMode blendOf(BlendMode b) {
        return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    }

    // Six corners as Renderer::drawQuad sends them (bl, br, tl, tl, br, tr) of one colour,
    // making a rectangle whose texture is not sheared: one copy or fill.
    bool quad(const RecordingRenderer::Call& c, const Vertex* v) {
        const Vertex &bl = v[0], &br = v[1], &tl = v[2], &tr = v[5];
        auto same = [](const Vertex& a, const Vertex& b) {
            return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y;
        };
        if (!same(v[3], tl) || !same(v[4], br)) return false;
        for (int k = 1; k < 6; ++k)
            if (std::memcmp(&v[k].color, &v[0].color, sizeof(Color4B)) != 0) return false;
        // A rectangle: the sides across and up are at right angles and the fourth corner
        // closes them.
        const float ax = br.pos.x - bl.pos.x, ay = br.pos.y - bl.pos.y;
        const float bx = tl.pos.x - bl.pos.x, by = tl.pos.y - bl.pos.y;
        const float w = std::hypot(ax, ay), h = std::hypot(bx, by);
        if (w <= 0 || h <= 0) return true;  // nothing to draw
        if (std::fabs(ax * bx + ay * by) > 1e-3f * w * h) return false;
        if (std::fabs(tr.pos.x - (br.pos.x + bx)) > 0.01f ||
            std::fabs(tr.pos.y - (br.pos.y + by)) > 0.01f)
            return false;
        Op op;
        op.blend = blendOf(c.blend);
        op.color = v[0].color;
        const float cx = (bl.pos.x + tr.pos.x) / 2, cy = (bl.pos.y + tr.pos.y) / 2;
        if (!c.texture) {
            if (ay != 0 || bx != 0) return false;
            op.kind = Op::Fill;
            op.dst = {std::min(bl.pos.x, br.pos.x), std::min(bl.pos.y, tl.pos.y), w, h};
            ops_.push_back(op);
            return true;
        }
        // The texture must run along the sides: u across, v up, each one way.
        if (bl.uv.y != br.uv.y || bl.uv.x != tl.uv.x) return false;
        op.kind = Op::Copy;
        op.texture = textureFor(c.texture);
        if (!op.texture) return true;
        const float u0 = std::min(bl.uv.x, br.uv.x), u1 = std::max(bl.uv.x, br.uv.x);
        const float v0 = std::min(bl.uv.y, tl.uv.y), v1 = std::max(bl.uv.y, tl.uv.y);
        op.src = {static_cast<int>(std::lround(u0)), static_cast<int>(std::lround(v0)),
                  static_cast<int>(std::lround(u1 - u0)), static_cast<int>(std::lround(v1 - v0))};
        // The angle turns the side across onto the screen's x axis; texture rows run down the
        // screen unless the picture is upside down, or mirrored (its up side then points the
        // other way from the turned across side).
        int flip = 0;
        if (br.uv.x < bl.uv.x) flip |= SDL_FLIP_HORIZONTAL;
        if (tl.uv.y > bl.uv.y) flip |= SDL_FLIP_VERTICAL;
        if (ax * by - ay * bx > 0) flip ^= SDL_FLIP_VERTICAL;
        op.angle = std::atan2(ay, ax) * 180.0 / M_PI;
        op.flip = static_cast<SDL_RendererFlip>(flip);
        op.dst = {cx - w / 2, cy - h / 2, w, h};
        if (std::fabs(op.angle) < 1e-3) op.angle = 0;
        ops_.push_back(op);
        return true;
    }

    void geometry(const RecordingRenderer::Call& c, const Vertex* v) {
        Op op;
        op.kind = Op::Geometry;
        op.blend = blendOf(c.blend);
        op.texture = c.texture ? textureFor(c.texture) : nullptr;
        const float tw = c.texture ? static_cast<float>(c.texture->getPixelsWide()) : 1;
        const float th = c.texture ? static_cast<float>(c.texture->getPixelsHigh()) : 1;
        for (int k = 0; k < 3; ++k)
            op.geometry.push_back({{v[k].pos.x, v[k].pos.y},
                                   {v[k].color.r, v[k].color.g, v[k].color.b, v[k].color.a},
                                   {v[k].uv.x / tw, v[k].uv.y / th}});
        // Consecutive triangles of one texture and blend go in one call, as a plain program
        // would send them.
        if (!ops_.empty() && ops_.back().kind == Op::Geometry &&
            ops_.back().texture == op.texture && ops_.back().blend == op.blend) {
            auto& g = ops_.back().geometry;
            g.insert(g.end(), op.geometry.begin(), op.geometry.end());
            return;
        }
        ops_.push_back(std::move(op));
    }

    SDL_Renderer* r_;
    Color4B clear_{};
    std::vector<Op> ops_;
    std::map<const Texture2D*, SDL_Texture*> textures_;
};

inline double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Min and median of a list of times.
struct Spread {
    double min = 0, median = 0;
};
inline Spread spread(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

}  // namespace bench
