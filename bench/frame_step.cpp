// The cost of one headless frame for a busy scene: 2,000 sprites, each running a repeated
// action. Prints the median time per frame and the peak resident memory.
//
// The screen table at the end sets each real screen's headless frame (hub, chapter map,
// checkpoint list, both grids mid-play, a drill, the Schulte table, the duel's busiest wave,
// the jigsaw, the library, and the 2,000 moving sprites) against its own floor: the sprites of
// that very frame, recorded and replayed through plain SDL, interleaved frame by frame.
// SCREEN=NAME runs one row; --benchmark_filter=NONE skips the rest.
//
// The parent-child duel keeps every picture it launched until the duel ends (unclaimed ones
// rest hidden off the screen), and every touch tests them all. DuelFrame and DuelTouch run the
// duel screen in the last wave of the longest duel the waves allow (every wave at its most
// pictures): a frame (the update, and the walk of the scene that hands every picture to a
// renderer) and a touch that tests every picture;
// they are set against the 2,000-sprite frame. The frame's renderer keeps every vertex, as a GPU
// backend takes them into its buffer. DuelDraw draws that frame through SDL's software
// renderer, against the same screen before any picture.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "AnimatedScene.h"
#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameXml.h"
#include "PlainSdlFloor.h"
#include "SceneManager.h"
#include "ScreenFloor.h"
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
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "kit/ShownScreen.h"
#include "minigames/GameScene8.h"
#include "world/WorldRules.h"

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
    bench::RecordingRenderer renderer;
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
    bench::RecordingRenderer renderer;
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

namespace {
// A fresh game on the phone's frame, as a screen test sets it up.
void freshGame() {
    buildScene(0);
    Device::setKind(DeviceKind::Android);
    AudioEngine::getInstance()->reset();
    GameXml::purgeSharedGameXml();
    GameData::SharedGameData()->resetForTests();
    srand48(1);
}

void runFrames(int frames) {
    for (int f = 0; f < frames; ++f) Director::getInstance()->mainLoop(1.0f / 60);
}

// The checkpoint the cannon grid plays, chosen as the chapter map would.
void selectCheckpoint(int gameKind) {
    CheckPointSel* sel = GameData::SharedGameData()->selection;
    std::snprintf(sel->chapterKey, sizeof sel->chapterKey, "DGK1005");
    std::snprintf(sel->checkPointKey, sizeof sel->checkPointKey, "ZGK1050");
    std::snprintf(sel->battleKey, sizeof sel->battleKey, "ZDS1050");
    sel->gameKind = gameKind;
}

// Region 0's first word set, every character owned, as the jigsaw and the library show them.
void ownRegionZero() {
    GameData* data = GameData::SharedGameData();
    data->world->regionIndex = 0;
    WorldRegion& region = data->regions[0];
    world::readRegionNames(0, region);
    for (int i = 0; i < 10; ++i) {
        region.slotCharId[i] = 1 + i;
        copyFixed(region.slotPictures[i], world::characterPicture(region.charNames[i]));
        region.slotState[i] = 1;
    }
}

// One case of the screen table: how to reach it, and what to do between two drawn frames.
struct ScreenCase {
    const char* name;
    std::function<bool()> open;
    std::function<void()> between;
};

std::vector<ScreenCase> screenCases() {
    SceneManager* r = SceneManager::SharedSceneManager();
    auto go = [](std::function<void()> f, int settle) {
        return [f, settle] {
            freshGame();
            f();
            runFrames(settle);
            return kit::shownScreen() != nullptr;
        };
    };
    auto step = [] { Director::getInstance()->mainLoop(1.0f / 60); };
    BusyGrid* grid = nullptr;
    int* gridFrame = new int(0);  // lives as long as the table, the whole run
    return {
        {"hub", go([r] { r->Go(Screen::Menu); }, 120), step},
        {"chapter map", go([r] { r->Go(Screen::BigCheckPoints); }, 120), step},
        {"checkpoint list", go([r] { selectCheckpoint(2), r->Go(Screen::SmallCheckPoints); }, 120),
         step},
        {"falling grid", go([r] { selectCheckpoint(1), r->Go(Screen::Game7); }, 600), step},
        {"cannon grid",
         [grid]() mutable {
             grid = buildBusyGrid();
             return grid != nullptr;
         },
         [gridFrame, step] {
             if (++*gridFrame % kRenewFrames == 0)
                 if (auto* g = dynamic_cast<BusyGrid*>(kit::shownScreen())) g->renew();
             step();
         }},
        {"reaction drill", go([r] { r->Go(Screen::KuangChang); }, 300), step},
        {"Schulte table", go([r] { r->Go(Screen::ShuErTe); }, 300), step},
        {"duel, busiest wave", [] { return buildLongestDuel() != nullptr; }, step},
        {"jigsaw", go([r] { ownRegionZero(), r->Go(Screen::ShiJiePT); }, 90), step},
        {"library", go([r] { ownRegionZero(), r->Go(Screen::ShiJieWords); }, 90), step},
        {"2000 moving sprites",
         [] {
             buildScene(2000);
             return true;
         },
         step},
    };
}

// Each screen's headless frame (SoftwareRenderer drawing the screen) and the window's frame
// (SdlRenderer drawing it on the same SDL target and presenting) against its floor (the very
// sprites of that frame, recorded and replayed through plain SDL), interleaved: every step
// records the frame, draws it headless, replays it, then draws it through the window's
// renderer, `frames` times a run. Prints min and median over the runs of each run's mean, and
// the ratios to the floor.
void screenFloors(int runs, int frames) {
    std::printf("\n%-22s %7s %19s %19s %13s %19s %13s\n", "screen (sprites)", "",
                "headless min/med ms", "SDL floor min/med ms", "ratio min/med", "window min/med ms",
                "ratio min/med");
    bench::SdlTarget target;
    if (!target.renderer) {
        std::printf("no SDL software renderer: %s\n", SDL_GetError());
        return;
    }
    const char* only = std::getenv("SCREEN");
    for (ScreenCase& c : screenCases()) {
        if (only && std::string(only) != c.name) continue;
        Log::setEcho(false);
        if (!c.open()) {
            std::printf("%-22s could not be opened\n", c.name);
            continue;
        }
        Director* d = Director::getInstance();
        SoftwareRenderer headless;
        bench::RecordingRenderer recorder;
        std::vector<double> mine, floor, window;
        size_t sprites = 0;
        {
            bench::SdlReplay replay(target.renderer);
            // The window's own renderer on the same SDL target, presenting as the replay does.
            SdlRenderer sdl(target.renderer);
            for (int run = 0; run < runs + 1; ++run) {
                double a = 0, b = 0, w = 0;
                for (int f = 0; f < frames; ++f) {
                    d->setRenderer(nullptr);
                    c.between();
                    d->setRenderer(&recorder);
                    d->drawScene();
                    replay.prepare(recorder);
                    sprites = recorder.sprites();
                    d->setRenderer(&headless);
                    auto t0 = std::chrono::steady_clock::now();
                    d->drawScene();
                    a += bench::msSince(t0);
                    t0 = std::chrono::steady_clock::now();
                    replay.draw();
                    b += bench::msSince(t0);
                    d->setRenderer(&sdl);
                    t0 = std::chrono::steady_clock::now();
                    d->drawScene();
                    SDL_RenderPresent(target.renderer);
                    w += bench::msSince(t0);
                }
                if (run == 0) continue;  // the first run warms the caches
                mine.push_back(a / frames);
                floor.push_back(b / frames);
                window.push_back(w / frames);
            }
            d->setRenderer(nullptr);
        }
        // SCREEN_PNG_DIR=DIR saves each screen's last headless frame, to see what was drawn.
        if (const char* dir = std::getenv("SCREEN_PNG_DIR"))
            headless.saveScreenshot(std::string(dir) + "/" + c.name + ".png");
        const bench::Spread m = bench::spread(mine), f = bench::spread(floor),
                            w = bench::spread(window);
        char label[64];
        std::snprintf(label, sizeof label, "%s (%zu)", c.name, sprites);
        std::printf("%-30s %8.3f /%8.3f %8.3f /%8.3f %6.2f /%5.2f %8.3f /%8.3f %6.2f /%5.2f\n",
                    label, m.min, m.median, f.min, f.median, m.min / f.min, m.median / f.median,
                    w.min, w.median, w.min / f.min, w.median / f.median);
        d->reset();
    }
}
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
    if (m.count("GridFrame") && m.count("GridDraw")) {
        std::printf("full grid, every effect: update %.1f us a frame (goal: under 1000 us)\n",
                    m["GridFrame"] * 1e6);
        std::printf(
            "full grid, every effect: drawn through the window's renderer %.2f ms (its "
            "own floor: the screen table below)\n",
            m["GridDraw"] * 1e3);
    }
    if (m.count("PlainSdlFloor"))
        std::printf(
            "synthetic 2000 sprites, a third turned, plain SDL: %.2f ms (one case; SDL's "
            "turned copies dominate it)\n",
            m["PlainSdlFloor"] * 1e3);
    screenFloors(7, 10);
    benchmark::Shutdown();
    return 0;
}
