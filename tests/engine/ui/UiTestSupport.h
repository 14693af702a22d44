/*
 * Gives each UI test a fresh director with a small running scene, and lets it send touches and
 * advance frames by hand. The touch helpers call the dispatcher directly, and frames pass only
 * when a test asks for them. The engine's objects are shared by the whole process, so settings are
 * put back at the start of each test. The two recorders register themselves with the engine and
 * must stay in place while touches are sent.
 */
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Widget.h"

namespace uitest {

constexpr float kFrame = 1.0f / 60;

inline engine::Director* director() {
    return engine::Director::getInstance();
}
inline engine::TouchDispatcher* touches() {
    return director()->getTouchDispatcher();
}

inline void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) director()->mainLoop(kFrame);
}

// A clean director with a 320 x 480 running scene, and the ui fixtures as resources.
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director()->reset();
        director()->setFrameSize({320, 480});
        // The design size equals the frame size, so touch and scene coordinates agree one to one.
        director()->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
        // Turns off the growth of small widgets; a test that wants it sets its own size.
        director()->setMinimumTouchSize(0);
        engine::FileUtils::getInstance()->setResourceRoot(SPROUT_FIXTURES "/ui");
        engine::FileUtils::getInstance()->setSearchPaths({});
        engine::Log::clearRecent();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
    }
    void TearDown() override {
        director()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    void down(float x, float y, int id = 1) { touches()->touchesBegan({{id, {x, y}}}); }
    void move(float x, float y, int id = 1) { touches()->touchesMoved({{id, {x, y}}}); }
    void up(float x, float y, int id = 1) { touches()->touchesEnded({{id, {x, y}}}); }
    void cancel(float x, float y, int id = 1) { touches()->touchesCancelled({{id, {x, y}}}); }
    // No frame runs between press and release.
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    // A drag in even steps, one frame apart.
    void drag(engine::Vec2 from, engine::Vec2 to, int steps = 5) {
        down(from.x, from.y);
        for (int i = 1; i <= steps; ++i) {
            // From 0 to 100 in 5 steps this gives 20, 40, 60, 80 and 100, so the last move already
            // lies on the release point.
            engine::Vec2 p = from + (to - from) * (static_cast<float>(i) / steps);
            move(p.x, p.y);
            runFrames(1);
        }
        up(to.x, to.y);
    }

    engine::Scene* scene = nullptr;
};

// A targeted delegate below everything that counts the touches that reach it.
class TouchCounter : public engine::TargetedTouchDelegate {
  public:
    explicit TouchCounter(int priority) { touches()->addTargetedDelegate(this, priority, true); }
    ~TouchCounter() override { touches()->removeDelegate(this); }
    bool touchBegan(engine::Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Records the touch events of a widget.
struct Events {
    void listen(engine::ui::Widget* w) {
        // The listener holds this object's address, so it must not be moved or destroyed while the
        // widget can still report touches.
        w->addTouchEventListener(
            [this](engine::Ref*, engine::ui::TouchEventType t) { seen.push_back(t); });
    }
    std::vector<engine::ui::TouchEventType> seen;
};

}  // namespace uitest
