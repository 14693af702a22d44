#include "AppDelegate.h"

#include "SceneManager.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

FrameSettings chooseFrameSettings(DeviceKind kind, const Size& frame) {
    FrameSettings s;
    switch (kind) {
        case DeviceKind::LargeTablet:
            s = {"resources_ipadhd", {1024, 768}, {1024, 768}, 0, ResolutionPolicy::NoBorder};
            break;
        case DeviceKind::SmallPhone:
            if (frame.width == 1136) {
                s = {"resources_iphonehd", {1136, 640}, {568, 320}, 0, ResolutionPolicy::NoBorder};
            } else {
                s = {"resources_iphone", {960, 640}, {480, 320}, 0, ResolutionPolicy::NoBorder};
            }
            break;
        case DeviceKind::Android:
            s = {"GameResHD", {640, 960}, {320, 480}, 0, ResolutionPolicy::ShowAll};
            break;
    }
    s.contentScale = s.resourceSize.height / s.designSize.height;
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
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    SceneManager::SharedSceneManager()->GoScene();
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
