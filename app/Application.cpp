/*
 * Sets one run of the game up, moves it on in fixed steps and takes it down again. start() has to
 * succeed before anything is stepped or drawn, since it creates the renderer and launches the
 * delegate. advance() and saveScreenshot() serve runs without a window; a window loop calls the
 * director itself. The director holds the renderer only while drawFrame() runs, so stepping alone
 * draws nothing through it.
 */
#include "Application.h"

#include <cmath>
#include <cstdio>

#include "NetCommands.h"
#include "PlatformCommands.h"
#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/DeferredAudioBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/SoftwareRenderer.h"

using namespace engine;

Application::Application(const Options& options) : options_(options) {}

// This body runs before the members are destroyed, so the director lets go of the renderer while
// renderer_ still exists.
Application::~Application() {
    Director::getInstance()->setRenderer(nullptr);
    Director::getInstance()->reset();
    shutdownNetwork();
}

bool Application::start() {
    resourceRoot_ =
        options_.resources.empty() ? std::string(SPROUT_DEFAULT_RESOURCES) : options_.resources;
    // Start fails only if both lookups miss the logo, and it does so before any shared setting is
    // changed.
    if (!FileUtils::getInstance()->isFileExist(resourceRoot_ + "/GameResHD/logo.png") &&
        !FileUtils::fileExists(resourceRoot_ + "/GameResHD/logo.png")) {
        fprintf(stderr,
                "sprout: no game resources under \"%s\" (build them, or pass --resources)\n",
                resourceRoot_.c_str());
        return false;
    }
    FileUtils::getInstance()->setResourceRoot(resourceRoot_);
    if (!options_.writable.empty()) FileUtils::getInstance()->setWritablePath(options_.writable);
    Device::setKind(options_.device);

    // Headless runs and scripts keep the recording backend; a window starts real sound once
    // SDL is up (startSound).
    AudioEngine::getInstance()->reset();
    installPlatformSide(options_);
    installNetwork(options_);

    Director* director = Director::getInstance();
    director->setFrameSize(options_.frame);
    renderer_ = std::make_unique<SoftwareRenderer>();
    return delegate_.applicationDidFinishLaunching();
}

void Application::step() {
    Director* director = Director::getInstance();
    // Passes the nominal interval, not measured time, so equal step counts give equal game time on
    // any machine.
    director->mainLoop(static_cast<float>(director->getAnimationInterval()));
}

void Application::advance(double seconds) {
    double interval = Director::getInstance()->getAnimationInterval();
    // The 1e-6 absorbs rounding in the division: at 60 frames a second, 0.5 s stays 30 frames even
    // if the quotient lands just above 30, while 0.51 s (30.6) becomes 31. Zero or negative
    // seconds run no frame.
    long frames = static_cast<long>(std::ceil(seconds / interval - 1e-6));
    for (long i = 0; i < frames && !Director::getInstance()->hasEnded(); ++i) {
        waitForNetwork();
        step();
    }
}

void Application::drawFrame() {
    Director* director = Director::getInstance();
    // Headless frames are drawn only when someone looks: the tree is the same as at the end
    // of the last frame.
    director->setRenderer(renderer_.get());
    director->drawScene();
    director->setRenderer(nullptr);
}

bool Application::saveScreenshot(const std::string& path) {
    drawFrame();
    return renderer_->saveScreenshot(path);
}

void Application::startSound() {
    AudioEngine::getInstance()->setBackend(
        std::make_unique<DeferredAudioBackend>([] { return std::make_unique<SdlAudioBackend>(); }));
}

void Application::stopSound() {
    AudioEngine::getInstance()->end();
}
