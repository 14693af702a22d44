// The cost of one headless frame for a busy scene: 2,000 sprites, each running a repeated
// action. Prints the median time per frame and the peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {
Scene* buildScene(int sprites) {
    Director* d = Director::getInstance();
    d->reset();
    d->setFrameSize({640, 960});
    d->setContentScaleFactor(2);
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    FileUtils::getInstance()->setResourceRoot(SPROUT_BENCH_RESOURCES);
    FileUtils::getInstance()->setSearchPaths({"GameResHD"});
    Scene* scene = Scene::create();
    Texture2D* tex = TextureCache::getInstance()->addImage("logo.png");
    for (int i = 0; i < sprites; ++i) {
        Sprite* s = Sprite::createWithTexture(tex, Rect(0, 0, 32, 32));
        s->setPosition((i * 37) % 320, (i * 53) % 480);
        s->runAction(RepeatForever::create(static_cast<ActionInterval*>(
            Sequence::create({MoveBy::create(0.5f, {10, 5}), RotateBy::create(0.25f, 90),
                              MoveBy::create(0.5f, {-10, -5})}))));
        scene->addChild(s);
    }
    d->runWithScene(scene);
    return scene;
}

void FrameStep(benchmark::State& state) {
    Log::setEcho(false);
    buildScene(static_cast<int>(state.range(0)));
    for (auto _ : state) Director::getInstance()->mainLoop(1.0f / 60);
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    state.counters["peak_rss_MiB"] = ru.ru_maxrss / 1024.0;
    Director::getInstance()->reset();
}
}  // namespace

BENCHMARK(FrameStep)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
