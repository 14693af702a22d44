// The game in its window, driven by the script driver: what bench/memory_path.sh runs with
// WINDOW=1 to measure the window's memory on the whole path. The game's own window plays in
// real time and takes no script; here every frame of an `advance` runs on the manual clock as
// the driver's does and is then drawn through SDL's renderer into the window and shown, as the
// window draws it, so the window's textures (SDL's copies of the pictures) are all made.
//
//   DISPLAY=:N bench_window_walk --script - [the game's options]
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/Application.h"
#include "app/DesktopWindow.h"
#include "app/Options.h"
#include "app/ScriptDriver.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Director.h"

using namespace engine;

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        fprintf(stderr, "bench_window_walk: %s\n", error.c_str());
        return 2;
    }
    Application app(options);
    if (!app.start()) return 1;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "bench_window_walk: no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    app.startSound();
    Director* director = Director::getInstance();
    const int w = static_cast<int>(director->getFrameSize().width);
    const int h = static_cast<int>(director->getFrameSize().height);
    SDL_Window* window = SDL_CreateWindow("小芽 Sprout", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_RESIZABLE);
    // The game's own choice of renderer.
    SDL_Renderer* sdl = window ? createWindowRenderer(window) : nullptr;
    if (!sdl) {
        fprintf(stderr, "bench_window_walk: no renderer: %s\n", SDL_GetError());
        app.stopSound();
        return 1;
    }
    SDL_RenderSetLogicalSize(sdl, w, h);
    int status = 0;
    {
        SdlRenderer renderer(sdl, SdlRenderer::Filter::Linear);
        ScriptDriver driver(app, std::cout);
        driver.addCommand("advance", [&](const ScriptDriver::Args& a) {
            double s;
            if (!driver.wantArgs(a, 1, 1) || !driver.number(a[0], s)) return false;
            const double interval = director->getAnimationInterval();
            long frames = static_cast<long>(std::ceil(s / interval - 1e-6));
            for (long i = 0; i < frames && !director->hasEnded(); ++i) {
                app.advance(interval);
                SDL_Event e;
                while (SDL_PollEvent(&e)) {
                }
                director->setRenderer(&renderer);
                director->drawScene();
                director->setRenderer(nullptr);
                SDL_RenderPresent(sdl);
            }
            Json::Value v;
            v["time"] = director->getTotalTime();
            driver.reply(v);
            return true;
        });
        status = driver.run(std::cin);
    }
    app.stopSound();
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
