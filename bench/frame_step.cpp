// The cost of one headless frame for a busy scene: 2,000 sprites, each running a repeated
// action. Prints the median time per frame and the peak resident memory.
//
// The parent-child duel keeps every picture it launched until the duel ends (unclaimed ones
// rest hidden off the screen), and every touch tests them all. DuelFrame and DuelTouch run the
// duel screen in the last wave of the longest duel the waves allow (every wave at its most
// pictures): a frame (the update, and the walk of the scene that hands every picture to a
// renderer that keeps nothing, as a GPU would take it) and a touch that tests every picture;
// they are set against the 2,000-sprite frame. DuelDraw draws that frame through SDL's software
// renderer, against the same screen before any picture.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "AnimatedScene.h"
#include "GameScene/GameData.h"
#include "GameScene/GameXml.h"
#include "PlainSdlFloor.h"
#include "SceneManager.h"
#include "duel/QinZiTables.h"
#include "duel/QinZi_Scene1.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "minigames/GameScene8.h"

using namespace engine;

namespace {
Scene* buildScene(int sprites) {
    return animatedSpriteScene(sprites);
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

namespace {
// Takes the draw calls and keeps nothing.
class NullRenderer : public Renderer {
  public:
    void beginFrame(Color4B) override {}
    void endFrame() override {}
    void drawTriangles(const Texture2D*, const Vertex*, size_t, BlendMode) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

// A duel frame lasts 1/60 s; its last wave flies for 3 to 5 s. Each repetition measures this
// many frames of a fresh longest duel, so the last wave is in flight throughout.
constexpr int kLastWaveFrames = 180;

// The duel screen after waves 1..15, each at its largest counts; the last wave's pictures have
// just set off, the earlier ones rest at their end points.
QinZi_Scene1* buildLongestDuel(bool withPictures = true) {
    buildScene(0);
    Device::setKind(DeviceKind::Android);
    AudioEngine::getInstance()->reset();
    GameXml::purgeSharedGameXml();
    GameData::SharedGameData()->resetForTests();
    srand48(1);
    SceneManager::SharedSceneManager()->Go(Screen::QinZi1);
    Director* d = Director::getInstance();
    d->mainLoop(1.0f / 60);
    QinZi_Scene1* duel = nullptr;
    for (Node* c : d->getRunningScene()->getChildren())
        if (auto* q = dynamic_cast<QinZi_Scene1*>(c)) duel = q;
    if (!duel) return nullptr;
    // The waves are launched here, not by the screen's timer, so that none is left out.
    duel->unscheduleAllCallbacks();
    if (!withPictures) return duel;
    const QinZiTables* tables = QinZiTables::shared();
    for (int w = 1; w <= QinZiTables::kWaveCount; ++w) {
        const QZ_GuanKaStruct* wave = tables->wave(w);
        if (!wave) continue;
        for (int i = 0; i < wave->type1Most; ++i) duel->AddColorTo(1);
        for (int i = 0; i < wave->type2Most; ++i) duel->AddColorTo(2);
        for (int i = 0; i < wave->type3Most; ++i) duel->AddColorTo(3);
        if (w < QinZiTables::kWaveCount)
            for (int f = 0; f < 300; ++f) d->mainLoop(1.0f / 60);  // 5 s: the paths are over
    }
    return duel;
}

void DuelFrame(benchmark::State& state) {
    Log::setEcho(false);
    QinZi_Scene1* duel = buildLongestDuel();
    if (!duel) {
        state.SkipWithError("no duel screen");
        return;
    }
    state.counters["pictures"] = static_cast<double>(duel->pictures().size());
    NullRenderer renderer;
    Director* d = Director::getInstance();
    d->setRenderer(&renderer);
    for (auto _ : state) d->mainLoop(1.0f / 60);
    d->setRenderer(nullptr);
    d->reset();
}

// A touch that begins and ends in the middle of the field, short of a flick: it tests every
// picture in play and claims none, so the list stays as long.
void DuelTouch(benchmark::State& state) {
    Log::setEcho(false);
    QinZi_Scene1* duel = buildLongestDuel();
    if (!duel) {
        state.SkipWithError("no duel screen");
        return;
    }
    state.counters["pictures"] = static_cast<double>(duel->pictures().size());
    TouchDispatcher* td = Director::getInstance()->getTouchDispatcher();
    for (auto _ : state) {
        td->touchesBegan({{0, {160, 240}}});
        td->touchesEnded({{0, {161, 240}}});
    }
    Director::getInstance()->reset();
}

// The cannon game with its effects kept running; the bench reaches into the grid as the
// game's own effects do.
class BusyGrid : public GameScene8 {
  public:
    static BusyGrid* create() { return createAutoreleased<BusyGrid>(); }
    // Every cell full, a burst and smoke on each, splashes under the bottom row, the three
    // shots, a reward on show and the clock held in the warning's range.
    void renew() {
        for (int i = 0; i < kCells; ++i) {
            Sprite* s = cell(i);
            int colour = i % 3;
            s->setTag(kRed + colour);
            s->setVisible(true);
            if (s->getNumberOfRunningActions() == 0 && idle_[colour])
                s->runAction(idle_[colour]->clone());
            burstAt(kRed + colour, cellPosition(i));
        }
        for (int column = 0; column < 3; ++column) {
            if (splash_) playEffect(Vec2(gridX(column), bottom_ - 15), {splash_.get()}, {0.5f, 0});
            Button_red(nullptr);
        }
        if (!getChildByTag(kRewardTag))
            AddSprite("zi/一.png", this, kRewardZ, kRewardTag, {160, 240});
        remaining_ = 15;
        setProgre(0);
        cleared_ = 0;
    }
};

BusyGrid* buildBusyGrid() {
    buildScene(0);
    Device::setKind(DeviceKind::Android);
    AudioEngine::getInstance()->reset();
    GameXml::purgeSharedGameXml();
    GameData::SharedGameData()->resetForTests();
    srand48(1);
    CheckPointSel* sel = GameData::SharedGameData()->selection;
    std::snprintf(sel->chapterKey, sizeof sel->chapterKey, "DGK1005");
    std::snprintf(sel->checkPointKey, sizeof sel->checkPointKey, "ZGK1050");
    std::snprintf(sel->battleKey, sizeof sel->battleKey, "ZDS1050");
    sel->gameKind = 2;
    BusyGrid* grid = BusyGrid::create();
    if (!grid) return nullptr;
    SceneManager::SharedSceneManager()->GoLayer(grid, 0);
    Director* d = Director::getInstance();
    // Past the countdown: the spawn, fall and clock timers run.
    for (int f = 0; f < 220; ++f) d->mainLoop(1.0f / 60);
    grid->renew();
    return grid;
}

constexpr int kRenewFrames = 12;
constexpr int kGridFrames = 120;

void GridFrame(benchmark::State& state) {
    Log::setEcho(false);
    BusyGrid* grid = buildBusyGrid();
    if (!grid) {
        state.SkipWithError("no grid");
        return;
    }
    NullRenderer renderer;
    Director* d = Director::getInstance();
    d->setRenderer(&renderer);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kRenewFrames == 0) grid->renew();
        d->mainLoop(1.0f / 60);
    }
    state.counters["nodes"] = static_cast<double>(grid->getChildrenCount());
    d->setRenderer(nullptr);
    d->reset();
}

// Times drawing a frame through the window's renderer on `renderer`: each step first runs
// `beforeStep` and one frame of the scene's logic, untimed and drawing nothing.
void timeSdlFrames(benchmark::State& state, SDL_Renderer* renderer,
                   const std::function<void()>& beforeStep) {
    Director* d = Director::getInstance();
    {
        SdlRenderer sdl(renderer);
        NullRenderer none;
        for (auto _ : state) {
            state.PauseTiming();
            beforeStep();
            d->setRenderer(&none);
            d->mainLoop(1.0f / 60);
            d->setRenderer(&sdl);
            state.ResumeTiming();
            d->drawScene();
            SDL_RenderPresent(renderer);
        }
        d->setRenderer(nullptr);
    }
    d->reset();
}

void GridDraw(benchmark::State& state) {
    Log::setEcho(false);
    BusyGrid* grid = buildBusyGrid();
    bench::SdlTarget target;
    if (!grid || !target.renderer) {
        state.SkipWithError("no grid or no SDL software renderer");
        return;
    }
    int frame = 0;
    timeSdlFrames(state, target.renderer, [&] {
        if (++frame % kRenewFrames == 0) grid->renew();
    });
}

// A duel frame drawn through the window's renderer (SDL's software renderer here): the longest
// duel's last wave (argument 1), and the same screen before any picture (0) as its reference.
void DuelDraw(benchmark::State& state) {
    Log::setEcho(false);
    QinZi_Scene1* duel = buildLongestDuel(state.range(0) == 1);
    bench::SdlTarget target;
    if (!duel || !target.renderer) {
        state.SkipWithError("no duel screen or no SDL software renderer");
        return;
    }
    state.counters["pictures"] = static_cast<double>(duel->pictures().size());
    timeSdlFrames(state, target.renderer, [] {});
}

// The floor of bench_draw_sprites, in this run.
void PlainSdlFloor(benchmark::State& state) {
    const std::vector<bench::Look> all = bench::looks();
    for (auto _ : state) state.SetIterationTime(bench::plainSdl(1, all) / 1000.0);
}

// Keeps the median of each benchmark, in seconds, for the ratios printed at the end.
class MedianReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.aggregate_name == "median")
                medians[r.run_name.function_name +
                        (r.run_name.args.empty() ? "" : "/" + r.run_name.args)] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};
}  // namespace

BENCHMARK(FrameStep)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(DuelFrame)
    ->Iterations(kLastWaveFrames)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(DuelTouch)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DuelDraw)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(GridFrame)
    ->Iterations(kGridFrames)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(GridDraw)
    ->Iterations(kGridFrames / 4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(PlainSdlFloor)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& m = reporter.medians;
    if (m.count("FrameStep/2000") && m.count("DuelFrame") && m.count("DuelTouch")) {
        double ref = m["FrameStep/2000"];
        std::printf("2000-sprite frame %.1f us\n", ref * 1e6);
        std::printf(
            "duel frame, last wave of the longest duel: %.1f us, %.3f of the 2000-sprite frame\n",
            m["DuelFrame"] * 1e6, m["DuelFrame"] / ref);
        std::printf("duel touch over every picture: %.2f us, %.4f of the 2000-sprite frame\n",
                    m["DuelTouch"] * 1e6, m["DuelTouch"] / ref);
    }
    if (m.count("DuelDraw/0") && m.count("DuelDraw/1"))
        std::printf(
            "duel frame drawn: %.2f ms with the last wave, %.2f ms before any picture: "
            "%.2f times\n",
            m["DuelDraw/1"] * 1e3, m["DuelDraw/0"] * 1e3, m["DuelDraw/1"] / m["DuelDraw/0"]);
    if (m.count("GridFrame") && m.count("GridDraw") && m.count("PlainSdlFloor")) {
        std::printf("full grid, every effect: update %.1f us a frame (goal: under 1000 us)\n",
                    m["GridFrame"] * 1e6);
        std::printf(
            "full grid, every effect: drawing %.2f ms, %.2f of the plain SDL floor of "
            "%.2f ms (goal: under 1.5)\n",
            m["GridDraw"] * 1e3, m["GridDraw"] / m["PlainSdlFloor"], m["PlainSdlFloor"] * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
