/*
 * Gives each test the same starting engine state, then drives time and touches by hand. Setup
 * resets the director before configuring the device, window and resources, and then clears audio,
 * configuration, game data and logs, since these are process-wide singletons that would carry over
 * between tests.
 */
#include "support/GameTestEnv.h"

#include <cmath>

#include "GameScene/GameData.h"
#include "GameScene/GameXml.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/MessageBox.h"
#include "kit/ScreenLayout.h"

using namespace engine;

void GameTestEnv::SetUp() {
    Director* d = Director::getInstance();
    d->reset();
    Device::setKind(DeviceKind::Android);
    d->setFrameSize({640, 960});
    d->setContentScaleFactor(2);
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    d->setMinimumTouchSize(44);  // as the application sets it on the phone
    FileUtils::getInstance()->setResourceRoot(SPROUT_RESOURCES);
    FileUtils::getInstance()->setSearchPaths({"GameResHD"});
    // A screen that connects a button its layout lacks ships a box a child cannot use.
    kit::ScreenLayout::setMissingWidgetCheck([](const std::string& file, const std::string& name) {
        ADD_FAILURE() << file << " has no widget '" << name << "' that its screen connects";
    });
    AudioEngine::getInstance()->reset();
    audio = static_cast<RecordingAudioBackend*>(AudioEngine::getInstance()->backend());
    GameXml::purgeSharedGameXml();
    GameData::SharedGameData()->resetForTests();
    MessageBox::clearShown();
    Log::clearRecent();
}

void GameTestEnv::TearDown() {
    Director::getInstance()->reset();
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    TextureCache::getInstance()->removeAllTextures();
}

void GameTestEnv::advance(double seconds) {
    // A started frame counts whole: 0.51 s is 30.6 frames and runs 31. The small subtraction keeps
    // a rounding error just above a whole number from adding a frame.
    long frames = static_cast<long>(std::ceil(seconds * 60 - 1e-6));
    for (long i = 0; i < frames; ++i) step();
}

void GameTestEnv::tap(float x, float y) {
    auto* td = Director::getInstance()->getTouchDispatcher();
    // Both calls use touch id 0 at one point, with no frame run between them.
    td->touchesBegan({{0, {x, y}}});
    td->touchesEnded({{0, {x, y}}});
}

std::string GameTestEnv::screenName() const {
    Scene* s = Director::getInstance()->getRunningScene();
    // During a transition the running scene is the transition itself, so the incoming scene is the
    // one looked into.
    if (auto* t = dynamic_cast<TransitionScene*>(s)) s = t->inScene();
    if (!s) return "";
    for (Node* c : s->getChildren())
        if (dynamic_cast<Layer*>(c)) return c->typeName();
    return "";
}
