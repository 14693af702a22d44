#pragma once
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Geometry.h"
#include "engine/platform/Device.h"

// What the device kind and frame size choose: where resources come from and how the design
// area maps onto the frame.
struct FrameSettings {
    std::string resourceDirectory;
    engine::Size resourceSize;
    engine::Size designSize;
    float contentScale = 1;
    engine::ResolutionPolicy policy = engine::ResolutionPolicy::ShowAll;
};

FrameSettings chooseFrameSettings(engine::DeviceKind kind, const engine::Size& frame);

// The application object: adapts the screen to the device and opens the first screen.
class AppDelegate {
  public:
    AppDelegate();
    ~AppDelegate();
    // The frame must already be attached to the director (its size set).
    bool applicationDidFinishLaunching();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    const FrameSettings& settings() const { return settings_; }

  private:
    FrameSettings settings_;
};
