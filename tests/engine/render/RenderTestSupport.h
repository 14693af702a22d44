/*
 * Gives the rendering tests a common fixture with a software renderer and a clock moved by hand. A
 * test builds nodes, puts them on screen with show(), advances time with frame() and reads pixels
 * with at() or straight from the renderer. The director, file lookup, caches and log are shared by
 * the whole process, so SetUp() puts them in a known state and TearDown() undoes it.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace rendertest {

constexpr float kFrame = 1.0f / 60;

// The game's phone setup: a 640x960 surface showing the 320x480 design area at content
// scale 2, resources from the render fixtures, empty caches.
class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director* d = engine::Director::getInstance();
        d->reset();
        d->setFrameSize({640, 960});
        d->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
        d->setContentScaleFactor(2);
        d->setClearColor({0, 0, 0, 255});
        engine::FileUtils* fu = engine::FileUtils::getInstance();
        // Kept so that TearDown() can give other tests in the same process their resource root and
        // search paths back.
        savedRoot_ = fu->getResourceRoot();
        savedPaths_ = fu->getSearchPaths();
        fu->setResourceRoot(SPROUT_FIXTURES "/render");
        fu->setSearchPaths({});
        clearCaches();
        // Comes last, so lines logged during setup do not upset tests that count log entries
        // exactly.
        engine::Log::clearRecent();
    }
    void TearDown() override {
        engine::Director* d = engine::Director::getInstance();
        // The renderer is a member of this fixture and dies with it, while the director lives on
        // and must not keep its address.
        d->setRenderer(nullptr);
        d->reset();
        clearCaches();
        d->setContentScaleFactor(1);
        d->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        engine::FileUtils::getInstance()->setResourceRoot(savedRoot_);
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
    }
    static void clearCaches() {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        // Drained after the caches are emptied, so autoreleased objects from one test do not live
        // on into the next.
        engine::AutoreleasePool::instance().drain();
    }
    // Puts `node` in a running scene; the renderer draws each frame from then on.
    engine::Scene* show(engine::Node* node) {
        engine::Scene* scene = engine::Scene::create();
        // A null node is allowed and gives an empty running scene.
        if (node) scene->addChild(node);
        engine::Director::getInstance()->setRenderer(&renderer);
        engine::Director::getInstance()->runWithScene(scene);
        return scene;
    }
    // Runs one pass of the main loop with the given step, so test time does not depend on the real
    // clock.
    void frame(float dt = kFrame) { engine::Director::getInstance()->mainLoop(dt); }
    // A texture of one colour, cached under `key`.
    static engine::Texture2D* solidTexture(const std::string& key, int w, int h,
                                           engine::Color4B c) {
        engine::Image image;
        image.initWithColor(w, h, c.r, c.g, c.b, c.a);
        return engine::TextureCache::getInstance()->addImage(image, key);
    }
    // The pixel at design point (x, y) of the 320x480 area.
    engine::Color4B at(float x, float y) const {
        // Design y points up and pixel rows run down, so y is flipped, and both axes are doubled:
        // (100, 100) is pixel (200, 760). y = 0 would give row 960, one past the last, so y must
        // be above 0.
        return renderer.pixel(static_cast<int>(x * 2), static_cast<int>((480 - y) * 2));
    }

    engine::SoftwareRenderer renderer;

  private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

inline bool sameColor(engine::Color4B a, engine::Color4B b, int tolerance = 1) {
    // The channels are taken as int, so a difference can go negative; testing it both ways gives
    // the absolute distance.
    auto near = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

}  // namespace rendertest
