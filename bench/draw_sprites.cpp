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

#include "PlainSdlFloor.h"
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
using namespace bench;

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
