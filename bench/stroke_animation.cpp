// The character card's costs: (1) reading the stroke file of 500 characters, against reading its
// bytes and counting its lines (the floor of touching the file), and (2) one frame of the stroke
// animation in the window: the 10-stroke 家 drawn by cairo half-way through a stroke into the
// card's 440-pixel texture (the phone's 220-point box), the texture updated and the frame drawn
// and presented through SdlRenderer, against the same frame with the texture left as it was.
// Targets: the file under 30 ms, the animation's share of a frame under 2 ms.
//
//   build/bench/bench_stroke_animation [frames]
// With DISPLAY set (Xvfb :N for instance) the frame goes to a real SDL window; without, to
// SDL's software renderer on a surface.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PlainSdlFloor.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "writing/StrokeArt.h"
#include "writing/StrokeData.h"

using namespace engine;

namespace {
const char* const kFile = "GameResHD/strokes.txt";
constexpr int kSide = 440;

struct Window {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool real = false;
    Window() {
        if (getenv("DISPLAY") && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            window = SDL_CreateWindow("bench", 0, 0, bench::kFrameW, bench::kFrameH, 0);
            if (window) renderer = SDL_CreateRenderer(window, -1, 0);
            real = renderer != nullptr;
        }
        if (!renderer) {
            surface = SDL_CreateRGBSurfaceWithFormat(0, bench::kFrameW, bench::kFrameH, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
            renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        }
    }
    ~Window() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
        if (real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};
}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
    Log::setEcho(false);
    FileUtils::getInstance()->setResourceRoot(SPROUT_BENCH_RESOURCES);
    std::string text = FileUtils::getInstance()->getStringFromFile(kFile);
    if (text.empty()) {
        fprintf(stderr, "bench_stroke_animation: no %s under %s\n", kFile, SPROUT_BENCH_RESOURCES);
        return 1;
    }
    size_t records = 0;
    double load = bench::medianMs(20, [&] {
        writing::StrokeLibrary lib;
        lib.parse(FileUtils::getInstance()->getStringFromFile(kFile));
        records = lib.size();
    });
    size_t lines = 0;
    double floor = bench::medianMs(20, [&] {
        std::string bytes = FileUtils::getInstance()->getStringFromFile(kFile);
        lines = static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    });

    writing::StrokeLibrary lib;
    lib.parse(text);
    const writing::CharacterStrokes* jia = lib.find("家");
    if (!jia) return 1;
    Director* d = Director::getInstance();
    d->reset();
    d->setFrameSize({bench::kFrameW, bench::kFrameH});
    d->setContentScaleFactor(2);
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    writing::StrokeArt art(*jia, kSide);
    writing::ArtFrame frame;
    frame.inked = 5;
    frame.drawing = 5;
    Image image;
    art.draw(frame, image);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(std::move(image));
    Scene* scene = Scene::create();
    Sprite* box = Sprite::createWithTexture(texture.get());
    box->setPosition(160, 250);
    scene->addChild(box);
    d->runWithScene(scene);
    d->mainLoop(1.0f / 60);

    int tick = 0;
    auto drawStroke = [&] {
        frame.drawn = 0.05f + 0.9f * static_cast<float>(tick++ % 60) / 60.0f;
        Image next;
        art.draw(frame, next);
        texture->updateWithImage(std::move(next));
    };
    double strokeOnly = bench::medianMs(frames, drawStroke);

    Window w;
    if (!w.renderer) {
        fprintf(stderr, "bench_stroke_animation: no SDL renderer: %s\n", SDL_GetError());
        return 1;
    }
    double animated = 0;
    double still = 0;
    {
        SdlRenderer sdl(w.renderer);
        d->setRenderer(&sdl);
        animated = bench::medianMs(frames, [&] {
            drawStroke();
            d->drawScene();
            SDL_RenderPresent(w.renderer);
        });
        still = bench::medianMs(frames, [&] {
            d->drawScene();
            SDL_RenderPresent(w.renderer);
        });
        d->setRenderer(nullptr);
    }
    d->reset();

    printf("stroke file: %zu characters, %zu bytes, %zu lines, median of 20 reads\n", records,
           text.size(), lines);
    printf("(1) read and parse                         %8.2f ms   (target < 30 ms)\n", load);
    printf("    read the bytes and count lines (floor) %8.2f ms   ratio %.2f\n", floor,
           load / floor);
    printf("stroke animation of 家 (10 strokes), %dx%d texture, median of %d frames, %s\n", kSide,
           kSide, frames, w.real ? "SDL window" : "SDL software surface (no DISPLAY)");
    printf("(2) cairo stroke + texture update alone    %8.2f ms\n", strokeOnly);
    printf("    frame with the stroke animated         %8.2f ms\n", animated);
    printf("    the same frame, texture unchanged      %8.2f ms   ratio %.2f\n", still,
           animated / still);
    printf("    the animation's share of a frame       %8.2f ms   (target < 2 ms)\n",
           animated - still);
    return 0;
}
