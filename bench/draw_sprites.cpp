// Drawing 2,000 sprites from one sheet into a 640x960 frame, three ways: (a) the headless
// SoftwareRenderer, (b) SdlRenderer on SDL's software renderer, and (c) a plain SDL loop that
// copies the same pictures with SDL_RenderCopyEx and no engine at all, the floor for (b).
// Prints the median frame time of each and the ratio (b)/(c).
//
//   build/bench/bench_draw_sprites [frames]      (SDL needs no display: it draws into a surface)
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {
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

std::vector<Look> looks() {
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
Image sheetImage() {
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

Rect frameRect(int frame) {
    return {static_cast<float>(frame % kSheetCols * kFramePx),
            static_cast<float>(frame / kSheetCols * kFramePx), kFramePx, kFramePx};
}

double medianMs(int frames, const std::function<void()>& frame) {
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

void buildScene(const std::vector<Look>& all) {
    Director* d = Director::getInstance();
    d->reset();
    d->setFrameSize({kFrameW, kFrameH});
    d->setContentScaleFactor(2);
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    Texture2D* sheet = TextureCache::getInstance()->addImage(sheetImage(), "bench-sheet");
    Scene* scene = Scene::create();
    for (const Look& l : all) {
        Sprite* s = Sprite::createWithTexture(sheet, frameRect(l.frame));
        s->setPosition(l.x, l.y);
        s->setRotation(l.rotation);
        s->setColor(l.color);
        s->setOpacity(l.opacity);
        scene->addChild(s);
    }
    d->runWithScene(scene);
    d->mainLoop(1.0f / 60);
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
double plainSdl(int frames, const std::vector<Look>& all) {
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

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    Log::setEcho(false);
    const std::vector<Look> all = looks();
    buildScene(all);
    Director* d = Director::getInstance();

    SoftwareRenderer software;
    d->setRenderer(&software);
    double a = medianMs(frames, [&] { d->drawScene(); });

    double b = 0;
    size_t calls = 0;
    {
        SdlTarget target;
        if (!target.renderer) {
            fprintf(stderr, "bench_draw_sprites: no SDL software renderer: %s\n", SDL_GetError());
            return 1;
        }
        SdlRenderer sdl(target.renderer);
        d->setRenderer(&sdl);
        b = medianMs(frames, [&] {
            d->drawScene();
            SDL_RenderPresent(target.renderer);
        });
        calls = sdl.drawCalls();
        d->setRenderer(nullptr);
    }
    double c = plainSdl(frames, all);
    d->reset();

    printf("%d sprites from one sheet, %dx%d frame, median of %d frames\n", kSprites, kFrameW,
           kFrameH, frames);
    printf("(a) SoftwareRenderer (headless)           %8.2f ms\n", a);
    printf("(b) SdlRenderer on SDL's software renderer %8.2f ms  (%zu SDL draw calls a frame)\n", b,
           calls);
    printf("(c) plain SDL_RenderCopyEx loop (floor)    %8.2f ms\n", c);
    printf("ratio (b)/(c) %.2f\n", b / c);
    return 0;
}
