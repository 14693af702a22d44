#pragma once
#include <memory>
#include <string>

#include "AppDelegate.h"
#include "Options.h"

namespace engine {
class SoftwareRenderer;
}  // namespace engine

// Puts the platform together for one run of the game: resources, writable directory, device,
// frame, renderer and audio backend; then the application object opens the first screen.
class Application {
  public:
    explicit Application(const Options& options);
    ~Application();
    // False (with a printed reason) when the resources cannot be found.
    bool start();
    // One frame of the fixed interval.
    void step();
    // Frames of the fixed interval until `seconds` of game time have passed.
    void advance(double seconds);
    bool saveScreenshot(const std::string& path);
    // Draws the current frame into the headless renderer (what a screenshot would show).
    void drawFrame();
    // The window's sound: SDL_mixer behind a device probe, opened on a worker thread so that
    // the first frame does not wait for it. Needs SDL initialised; the volume carries over.
    void startSound();
    // Ends the sound (waiting for the worker) before SDL is shut down.
    void stopSound();
    void enterBackground() { delegate_.applicationDidEnterBackground(); }
    void enterForeground() { delegate_.applicationWillEnterForeground(); }
    const Options& options() const { return options_; }
    const FrameSettings& settings() const { return delegate_.settings(); }
    engine::SoftwareRenderer* renderer() const { return renderer_.get(); }
    const std::string& resourceRoot() const { return resourceRoot_; }

  private:
    Options options_;
    AppDelegate delegate_;
    std::unique_ptr<engine::SoftwareRenderer> renderer_;
    std::string resourceRoot_;
};
