#pragma once
// A busy scene for the engine's benchmarks: `sprites` sprites from the logo, each running a
// repeated move and turn, on a fresh director at the phone's frame and design size.
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

inline engine::Scene* animatedSpriteScene(int sprites) {
    using namespace engine;
    Director* d = Director::getInstance();
    d->reset();
    d->setFrameSize({640, 960});
    d->setContentScaleFactor(2);
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    FileUtils::getInstance()->setResourceRoot(SPROUT_BENCH_RESOURCES);
    FileUtils::getInstance()->setSearchPaths({"GameResHD"});
    Scene* scene = Scene::create();
    Texture2D* tex = TextureCache::getInstance()->addImage("logo.png");
    for (int i = 0; i < sprites; ++i) {
        Sprite* s = Sprite::createWithTexture(tex, Rect(0, 0, 32, 32));
        s->setPosition((i * 37) % 320, (i * 53) % 480);
        s->runAction(RepeatForever::create(static_cast<ActionInterval*>(
            Sequence::create({MoveBy::create(0.5f, {10, 5}), RotateBy::create(0.25f, 90),
                              MoveBy::create(0.5f, {-10, -5})}))));
        scene->addChild(s);
    }
    d->runWithScene(scene);
    return scene;
}
