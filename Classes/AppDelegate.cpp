#include "AppDelegate.h"

#include <algorithm>

#include "SceneManager.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {
constexpr float kMinimumTouchPoints = 44;
constexpr float kPhoneDesignWidth = 320;
// The music plays under the effects and the voices.
constexpr float kMusicVolume = 0.6f;
}  // namespace

// The device table gives the landscape rows design sizes of 1024x768, 568x320 and 480x320, and
// "no border" cropping. Every screen is laid out in portrait at 320x480 design units, which fits
// none of them: cropping would cut buttons off. So every row shows the whole portrait area,
// letterboxed like the phone, in its own points: 320x480 on the small phones (content scale 2)
// and 640x960 on the large tablet, whose design units are doubled (content scale 1). The
// resource folders, resource sizes and content scales stay the table's.
FrameSettings chooseFrameSettings(DeviceKind kind, const Size& frame) {
    FrameSettings s;
    switch (kind) {
        case DeviceKind::LargeTablet:
            s = {"resources_ipadhd", {1024, 768}, {640, 960}, 1, ResolutionPolicy::ShowAll};
            break;
        case DeviceKind::SmallPhone:
            // Phones are held upright: the frame's long side tells the model.
            if (std::max(frame.width, frame.height) == 1136) {
                s = {"resources_iphonehd", {1136, 640}, {320, 480}, 2, ResolutionPolicy::ShowAll};
            } else {
                s = {"resources_iphone", {960, 640}, {320, 480}, 2, ResolutionPolicy::ShowAll};
            }
            break;
        case DeviceKind::Android:
            s = {"GameResHD", {640, 960}, {320, 480}, 2, ResolutionPolicy::ShowAll};
            break;
    }
    return s;
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() {
    AudioEngine::getInstance()->end();
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    settings_ = chooseFrameSettings(Device::getKind(), director->getFrameSize());
    FileUtils::getInstance()->setSearchPaths({settings_.resourceDirectory});
    director->setContentScaleFactor(settings_.contentScale);
    director->setDesignResolutionSize(settings_.designSize.width, settings_.designSize.height,
                                      settings_.policy);
    // 44 points of the phone's design for every pressable: 88 in the tablet's doubled units.
    director->setMinimumTouchSize(kMinimumTouchPoints * settings_.designSize.width /
                                  kPhoneDesignWidth);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    AudioEngine::getInstance()->setMusicVolume(kMusicVolume);
    SceneManager::SharedSceneManager()->Go(Screen::Logo);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    AudioEngine::getInstance()->pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    AudioEngine::getInstance()->resumeMusic();
}
