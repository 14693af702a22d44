#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

class Scene;
class Renderer;

enum class ResolutionPolicy {
    ExactFit,  // stretch to the frame
    NoBorder,  // fill the frame, crop what overflows
    ShowAll,   // the whole design area, letterboxed
};

const char* resolutionPolicyName(ResolutionPolicy p);

// Runs the frame: the main-thread queue, input, updates and timers (held while paused), the
// scene switch, drawing, and last the release of what nothing holds. It runs on the clock it
// is given: mainLoop(dt) is one frame of dt seconds.
class Director {
  public:
    static Director* getInstance();

    Scheduler* getScheduler() { return scheduler_.get(); }
    ActionManager* getActionManager() { return actionManager_.get(); }
    TouchDispatcher* getTouchDispatcher() { return &touchDispatcher_; }
    KeyDispatcher* getKeyDispatcher() { return &keyDispatcher_; }
    AccelerometerDispatcher* getAccelerometerDispatcher() { return &accelDispatcher_; }

    // Scenes
    void runWithScene(Scene* scene);
    // Takes effect at the end of the current frame's updates.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }

    // Paused: updates, timers and actions are held; input, drawing and the main-thread
    // queue go on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Called every frame with its length, paused or not, after the updates: for what counts the
    // time of input (a button held down) under a box that holds the game. `key` removes it; a
    // tick may remove itself.
    void addUnpausedTick(const void* key, std::function<void(float)> tick);
    void removeUnpausedTick(const void* key);

    // Background/foreground: a stopped director skips whole frames.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    void end();
    bool hasEnded() const { return ended_; }

    // Frame and design resolution
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design size in points: what screens lay themselves out in.
    Size getWinSize() const { return designSize_; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Where the design area lies in the frame, in pixels (origin lower-left).
    Rect getViewport() const { return viewport_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // Frame pixel (origin top-left) to design point (origin lower-left), and back.
    Vec2 convertToGL(const Vec2& pixel) const;
    Vec2 convertToUI(const Vec2& point) const;

    // The smallest touch area of a pressable, in design points (0: the art's own area); see
    // TouchArea.h.
    void setMinimumTouchSize(float points) { minimumTouch_ = points > 0 ? points : 0; }
    float getMinimumTouchSize() const { return minimumTouch_; }
    void setContentScaleFactor(float s) { contentScale_ = s > 0 ? s : 1; }
    float getContentScaleFactor() const { return contentScale_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    // Drops cached data that nothing holds; caches register what to drop.
    void purgeCachedData();
    void addPurgeHook(std::function<void()> hook) { purgeHooks_.push_back(std::move(hook)); }
    // Run at the end of the frame in which a new scene replaced another for good (a transition
    // ended, or a plain replacement), after that frame's released objects are freed.
    void addSceneSettledHook(std::function<void()> hook) {
        settledHooks_.push_back(std::move(hook));
    }

    void setRenderer(Renderer* r) { renderer_ = r; }
    Renderer* getRenderer() const { return renderer_; }
    void setClearColor(Color4B c) { clearColor_ = c; }

    // One frame.
    void mainLoop(float dt);
    void drawScene();
    // The game clock: seconds of frames run so far. It is the only time the game reads, so the
    // window (which runs frames at real frame time) and the headless driver (which runs them
    // when told) see the same times; a minimised window's skipped frames do not count.
    double getTotalTime() const { return totalTime_; }
    // The clock in whole milliseconds.
    int64_t getClockMillis() const { return static_cast<int64_t>(totalTime_ * 1000); }
    // The wall-clock time (Unix seconds) at which the clock read 0: taken when the director is
    // made and again by reset(), which starts the clock anew.
    void setClockOrigin(int64_t unixSeconds) { clockOrigin_ = unixSeconds; }
    int64_t getClockOrigin() const { return clockOrigin_; }
    // The clock as Unix seconds: the origin plus the whole seconds run.
    int64_t getClockUnixSeconds() const { return clockOrigin_ + static_cast<int64_t>(totalTime_); }
    unsigned long getFrameCount() const { return frames_; }

    // Tears every scene down and empties scheduler, actions, queued calls and input; the frame
    // settings stay. For tests and exit.
    void reset();

  private:
    Director();
    void setNextScene();
    void updateViewport();
    // A frame of another shape than the design area shows the screen's backdrop in its bars.
    void drawBackdropInBars();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    TouchDispatcher touchDispatcher_;
    KeyDispatcher keyDispatcher_;
    AccelerometerDispatcher accelDispatcher_;
    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
    Size frameSize_{640, 960};
    Size designSize_{640, 960};
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
    Rect viewport_{0, 0, 640, 960};
    float scaleX_ = 1, scaleY_ = 1;
    float contentScale_ = 1;
    float minimumTouch_ = 0;
    double interval_ = 1.0 / 60;
    bool displayStats_ = false;
    std::vector<std::function<void()>> purgeHooks_;
    std::vector<std::function<void()>> settledHooks_;
    std::vector<std::pair<const void*, std::function<void(float)>>> unpausedTicks_;
    bool settled_ = false;
    Renderer* renderer_ = nullptr;
    Color4B clearColor_{0, 0, 0, 255};
    double totalTime_ = 0;
    int64_t clockOrigin_ = 0;
    unsigned long frames_ = 0;
};

}  // namespace engine
