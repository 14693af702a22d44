#include "DesktopWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "Application.h"
#include "engine/core/Director.h"
#include "engine/render/SoftwareRenderer.h"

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

void sendTouch(TouchPhase phase, int x, int y) {
    Director* d = Director::getInstance();
    Vec2 p = d->convertToGL({static_cast<float>(x), static_cast<float>(y)});
    auto* td = d->getTouchDispatcher();
    std::vector<std::pair<int, Vec2>> points{{0, p}};
    switch (phase) {
        case TouchPhase::Began:
            td->touchesBegan(points);
            break;
        case TouchPhase::Moved:
            td->touchesMoved(points);
            break;
        case TouchPhase::Ended:
            td->touchesEnded(points);
            break;
        case TouchPhase::Cancelled:
            td->touchesCancelled(points);
            break;
    }
}
}  // namespace

int runWindow(Application& app) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "sprout: cannot open a window: %s (try --headless, or xvfb-run)\n",
                SDL_GetError());
        return 1;
    }
    SoftwareRenderer* surface = app.renderer();
    int frameW = static_cast<int>(Director::getInstance()->getFrameSize().width);
    int frameH = static_cast<int>(Director::getInstance()->getFrameSize().height);
    int winW, winH;
    fitWindowSize(frameW, frameH, winW, winH);
    SDL_Window* window = SDL_CreateWindow("小芽 Sprout", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, winW, winH, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* sdl =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
    if (window && !sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    SDL_Texture* texture = sdl ? SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ABGR8888,
                                                   SDL_TEXTUREACCESS_STREAMING, frameW, frameH)
                               : nullptr;
    if (!texture) {
        fprintf(stderr, "sprout: cannot set up drawing: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    // SDL maps mouse positions into frame pixels and letterboxes the frame in the window.
    SDL_RenderSetLogicalSize(sdl, frameW, frameH);

    Director* director = Director::getInstance();
    director->setRenderer(surface);
    const double interval = director->getAnimationInterval();
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    double pending = 0;
    bool mouseDown = false;
    bool running = true;
    while (running && !director->hasEnded()) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        mouseDown = true;
                        sendTouch(TouchPhase::Began, e.button.x, e.button.y);
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown) sendTouch(TouchPhase::Moved, e.motion.x, e.motion.y);
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        sendTouch(TouchPhase::Ended, e.button.x, e.button.y);
                    }
                    break;
                case SDL_KEYDOWN:
                    if (e.key.repeat) break;
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                        director->getKeyDispatcher()->dispatchBack();
                    if (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_MENU)
                        director->getKeyDispatcher()->dispatchMenu();
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) app.enterBackground();
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED) app.enterForeground();
                    break;
                default:
                    break;
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        pending += (now - last) / freq;
        last = now;
        int frames = 0;
        while (pending >= interval && frames < kMaxCatchUpFrames) {
            director->mainLoop(static_cast<float>(interval));
            pending -= interval;
            ++frames;
        }
        if (frames == kMaxCatchUpFrames) pending = 0;  // far behind: do not spiral
        if (frames > 0) {
            SDL_UpdateTexture(texture, nullptr, surface->surface().data(), frameW * 4);
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            SDL_RenderCopy(sdl, texture, nullptr, nullptr);
            SDL_RenderPresent(sdl);
        } else {
            SDL_Delay(1);
        }
    }
    director->setRenderer(nullptr);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
