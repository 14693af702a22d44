// The plain SDL floor that the drawing benchmarks compare against: 2,000 sprites from one sheet
// copied into a 640x960 surface with SDL_RenderCopyEx on SDL's software renderer, no engine
// at all. Shared by bench_draw_sprites and bench_frame_step, so both measure the same floor.
#pragma once
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

namespace bench {
using namespace engine;
constexpr int kSprites = 2000;
constexpr int kFramePx = 64;  // one sheet frame, in pixels: 32 points at content scale 2
constexpr int kSheetCols = 4, kSheetRows = 4;
constexpr int kFrameW = 640, kFrameH = 960;

// What every sprite looks like, shared by the engine scene and the plain SDL loop.
struct Look {
    int frame;
    float x, y;  // design points
    float rotation;
    Color3B color;
    uint8_t opacity;
};

inline std::vector<Look> looks() {
    std::vector<Look> out;
    for (int i = 0; i < kSprites; ++i) {
        Look l;
        l.frame = i % (kSheetCols * kSheetRows);
        l.x = static_cast<float>((i * 37) % 330) - 5;
        l.y = static_cast<float>((i * 53) % 490) - 5;
        l.rotation = i % 3 == 0 ? static_cast<float>(i % 90) : 0;
        l.color = i % 4 == 0 ? Color3B{255, 128, 64} : Color3B{255, 255, 255};
        l.opacity = i % 5 == 0 ? 160 : 255;
        out.push_back(l);
    }
    return out;
}

// Sixteen discs with soft edges, each its own hue, on one sheet.
inline Image sheetImage() {
    const int w = kFramePx * kSheetCols, h = kFramePx * kSheetRows;
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int cell = (y / kFramePx) * kSheetCols + x / kFramePx;
            float dx = x % kFramePx - 31.5f, dy = y % kFramePx - 31.5f;
            float d = dx * dx + dy * dy;
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = static_cast<uint8_t>(40 + cell * 13);
            p[1] = static_cast<uint8_t>(200 - cell * 9);
            p[2] = static_cast<uint8_t>((x % kFramePx) * 4);
            p[3] = d < 784 ? 255 : (d < 1024 ? 128 : 0);
        }
    Image image;
    image.initWithRawData(w, h, std::move(px));
    return image;
}

inline Rect frameRect(int frame) {
    return {static_cast<float>(frame % kSheetCols * kFramePx),
            static_cast<float>(frame / kSheetCols * kFramePx), kFramePx, kFramePx};
}

inline double medianMs(int frames, const std::function<void()>& frame) {
    for (int i = 0; i < 5; ++i) frame();
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        auto t1 = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
    return ms[ms.size() / 2];
}

struct SdlTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    SdlTarget() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kFrameW, kFrameH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~SdlTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// (c): the same pictures straight through SDL, one copy call per sprite.
inline double plainSdl(int frames, const std::vector<Look>& all) {
    SdlTarget target;
    SDL_Renderer* r = target.renderer;
    Image image = sheetImage();
    SDL_Texture* sheet = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           image.width(), image.height());
    SDL_UpdateTexture(sheet, nullptr, image.data(), image.width() * 4);
    SDL_SetTextureBlendMode(sheet, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sheet, SDL_ScaleModeLinear);
    double ms = medianMs(frames, [&] {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Look& l : all) {
            Rect f = frameRect(l.frame);
            SDL_Rect src{static_cast<int>(f.origin.x), static_cast<int>(f.origin.y), kFramePx,
                         kFramePx};
            SDL_FRect dst{l.x * 2 - kFramePx / 2.0f, kFrameH - l.y * 2 - kFramePx / 2.0f, kFramePx,
                          kFramePx};
            SDL_SetTextureColorMod(sheet, l.color.r, l.color.g, l.color.b);
            SDL_SetTextureAlphaMod(sheet, l.opacity);
            SDL_RenderCopyExF(r, sheet, &src, &dst, l.rotation, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderPresent(r);
    });
    SDL_DestroyTexture(sheet);
    return ms;
}

}  // namespace bench
