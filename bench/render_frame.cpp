// The cost of drawing one headless frame of 2,000 half-transparent 16x16-point sprites (some
// rotated, some tinted) into the 640x960 software surface.
#include <benchmark/benchmark.h>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {
// Builds a 32x32 RGBA texture that becomes a 16x16-point sprite at the content scale of 2 set by
// the caller.
Texture2D* discTexture() {
    // A disc with a soft edge: transparent corners exercise the skipped-texel path.
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float dx = x - 15.5f, dy = y - 15.5f;
            float d = dx * dx + dy * dy;
            // d is a squared distance, so the limits are radii 14 and 16. Texel (15, 0) gives 0.25
            // + 240.25 = 240.5 and is half transparent; corner (0, 0) gives 480.5 and is clear.
            uint8_t a = d < 196 ? 255 : (d < 256 ? 128 : 0);
            uint8_t* p = &px[(y * 32 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 8), p[1] = static_cast<uint8_t>(y * 8), p[2] = 200,
            p[3] = a;
        }
    Image image;
    image.initWithRawData(32, 32, std::move(px));
    return TextureCache::getInstance()->addImage(image, "bench-disc");
}

void RenderFrame(benchmark::State& state) {
    Log::setEcho(false);
    Director* d = Director::getInstance();
    // Google Benchmark may call this function several times while settling the iteration count, so
    // each call rebuilds the scene from a reset director.
    d->reset();
    d->setFrameSize({640, 960});
    d->setContentScaleFactor(2);
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    SoftwareRenderer renderer;
    d->setRenderer(&renderer);
    Scene* scene = Scene::create();
    Texture2D* tex = discTexture();
    for (int i = 0; i < state.range(0); ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        // x runs from -5 to 324 and y from -5 to 484, so some sprites straddle the edges of the
        // 320x480 design area.
        s->setPosition(static_cast<float>((i * 37) % 330) - 5,
                       static_cast<float>((i * 53) % 490) - 5);
        if (i % 3 == 0) s->setRotation(static_cast<float>(i % 90));
        if (i % 4 == 0) s->setColor({255, 128, 64});
        if (i % 5 == 0) s->setOpacity(160);
        scene->addChild(s);
    }
    d->runWithScene(scene);
    for (auto _ : state) d->drawScene();
    state.counters["triangles"] = static_cast<double>(renderer.trianglesDrawn());
    // The renderer is a local, so the director has to drop its pointer before this function
    // returns.
    d->setRenderer(nullptr);
    d->reset();
}
}  // namespace

BENCHMARK(RenderFrame)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
