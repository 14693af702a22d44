#include "DesktopWindow.h"

#include <SDL.h>
#include <dirent.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Application.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"

using namespace engine;

namespace {
constexpr int kMaxCatchUpFrames = 4;

// A window that fits the usable desktop area at the frame's aspect ratio.
void fitWindowSize(int frameW, int frameH, int& w, int& h) {
    w = frameW;
    h = frameH;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return;
    float s = std::min({1.0f, usable.w * 0.95f / frameW, usable.h * 0.9f / frameH});
    w = static_cast<int>(frameW * s);
    h = static_cast<int>(frameH * s);
}

// Whether the machine has a GPU to draw with: a DRM render node.
bool haveRenderNode() {
    DIR* dri = opendir("/dev/dri");
    if (!dri) return false;
    bool found = false;
    while (const dirent* e = readdir(dri))
        found = found || std::strncmp(e->d_name, "renderD", 7) == 0;
    closedir(dri);
    return found;
}
}  // namespace

SDL_Renderer* createWindowRenderer(SDL_Window* window) {
    SDL_Renderer* sdl = nullptr;
    // Without a GPU, SDL's OpenGL renderer runs on Mesa's software rasteriser (llvmpipe), whose
    // libraries, compiled shader variants and copies of every picture cost the window over
    // 100 MiB, and more CPU than SDL's own software renderer, which draws these frames at the
    // same speed. So without one the window draws with SDL's software renderer, shown straight
    // in the window rather than through a GL texture. A driver named in SDL_RENDER_DRIVER, or
    // SDL_FRAMEBUFFER_ACCELERATION, in the environment still has its way.
    if (haveRenderNode() || SDL_GetHint(SDL_HINT_RENDER_DRIVER))
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return sdl;
}

int runWindow(Application& app) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "sprout: cannot open a window: %s (try --headless, or xvfb-run)\n",
                SDL_GetError());
        return 1;
    }
    // Whatever SDL scales by itself (the frame into a window of another size) is filtered
    // like the pictures are. Set before the sound's worker starts: SDL's hints are not locked.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    app.startSound();
    Director* director = Director::getInstance();
    const int frameW = static_cast<int>(director->getFrameSize().width);
    const int frameH = static_cast<int>(director->getFrameSize().height);
    int winW, winH;
    fitWindowSize(frameW, frameH, winW, winH);
    SDL_Window* window =
        SDL_CreateWindow("小芽 Sprout", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, winW, winH,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer* sdl = window ? createWindowRenderer(window) : nullptr;
    if (!sdl) {
        fprintf(stderr, "sprout: cannot set up drawing: %s\n", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        app.stopSound();
        SDL_Quit();
        return 1;
    }
    // The renderer draws in frame pixels; SDL scales them into the window, keeps the aspect
    // with bars of its own when the window is resized, and maps the mouse back to the frame.
    SDL_RenderSetLogicalSize(sdl, frameW, frameH);

    bool running = true;
    {
        SdlRenderer renderer(sdl, SdlRenderer::Filter::Linear);
        SdlInput input;
        input.onBackground = [&app] { app.enterBackground(); };
        input.onForeground = [&app] { app.enterForeground(); };
        input.onQuit = [&running] { running = false; };
        input.frameToWindow = [sdl](float x, float y) {
            int wx = 0, wy = 0;
            SDL_RenderLogicalToWindow(sdl, x, y, &wx, &wy);
            return Vec2(static_cast<float>(wx), static_cast<float>(wy));
        };

        const double interval = director->getAnimationInterval();
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        const int frameLimit = app.options().frames;
        int drawn = 0;
        Uint64 last = SDL_GetPerformanceCounter();
        // The first frame runs and shows as soon as the window is open, not an interval later.
        double pending = interval;
        while (running && !director->hasEnded()) {
            SDL_Event e;
            if (input.inBackground()) {
                // The frame loop is stopped: sleep until something happens to the window.
                if (SDL_WaitEvent(&e)) input.handle(e);
                last = SDL_GetPerformanceCounter();
                pending = 0;
            }
            while (SDL_PollEvent(&e)) input.handle(e);
            if (input.inBackground()) continue;

            Uint64 now = SDL_GetPerformanceCounter();
            pending += static_cast<double>(now - last) / freq;
            last = now;
            int frames = 0;
            while (pending >= interval && frames < kMaxCatchUpFrames) {
                director->mainLoop(static_cast<float>(interval));
                pending -= interval;
                ++frames;
            }
            if (frames == kMaxCatchUpFrames) pending = 0;  // far behind: do not spiral
            if (frames == 0) {
                SDL_Delay(1);
                continue;
            }
            // Only the last of several caught-up frames is worth drawing.
            director->setRenderer(&renderer);
            director->drawScene();
            director->setRenderer(nullptr);
            SDL_RenderPresent(sdl);
            if (frameLimit > 0 && ++drawn == frameLimit) {
                printf("{\"frames\":%d}\n", drawn);
                fflush(stdout);
                running = false;
            }
        }
    }
    app.stopSound();
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
