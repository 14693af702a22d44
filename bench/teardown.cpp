// Leaving a screen: the cost of tearing down N sprites that each run an action, and of one
// headless frame while they run. Teardown should grow linearly with N: the closing line
// prints the cost per node at 20,000 against the cost per node at 2,000 (1.0 is linear).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

#include "AnimatedScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"

using namespace engine;

namespace {
std::map<int64_t, double> perNodeNs;

Scene* animatedScene(int sprites) {
    Scene* scene = animatedSpriteScene(sprites);
    Director::getInstance()->mainLoop(1.0f / 60);
    return scene;
}

void Teardown(benchmark::State& state) {
    Log::setEcho(false);
    int n = static_cast<int>(state.range(0));
    double total = 0;
    for (auto _ : state) {
        Scene* scene = animatedScene(n);
        auto start = std::chrono::steady_clock::now();
        scene->removeAllChildren();
        Director::getInstance()->mainLoop(1.0f / 60);
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        total += s;
    }
    perNodeNs[n] = total * 1e9 / static_cast<double>(state.iterations()) / n;
    Director::getInstance()->reset();
}

void FrameOfAnimatedNodes(benchmark::State& state) {
    Log::setEcho(false);
    animatedScene(static_cast<int>(state.range(0)));
    for (auto _ : state) Director::getInstance()->mainLoop(1.0f / 60);
    Director::getInstance()->reset();
}
}  // namespace

BENCHMARK(Teardown)->Arg(2000)->Arg(20000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FrameOfAnimatedNodes)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (perNodeNs.count(2000) && perNodeNs.count(20000)) {
        std::printf("teardown per node: %.0f ns at 2,000, %.0f ns at 20,000; ratio %.2f\n",
                    perNodeNs[2000], perNodeNs[20000], perNodeNs[20000] / perNodeNs[2000]);
    }
    return 0;
}
