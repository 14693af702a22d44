/*
 * Checks how the screen router changes screens. A probe screen with a one-shot timer goes through
 * GoLayer, and the tests look at what the director runs next: the screen's own scene, or a
 * TransitionScene on the way to it. The first screen of a run ignores its transition, so tests of
 * a change open one probe before the one they examine. The last test uses named routes and watches
 * the scene id and the texture cache.
 */
#include <gtest/gtest.h>

#include "GameScene.h"
#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
struct Probe : GameScene {
    static Probe* create() { return createAutoreleased<Probe>(); }
    std::string typeName() const override { return "Probe"; }
    // Stays 0 until this screen's own clock has run for half a second.
    int fired = 0;
    bool init() override {
        if (!GameScene::init()) return false;
        schedule(
            "tick", [this](float) { ++fired; }, 0.5f, 0, 0);
        return true;
    }
};
}  // namespace

class SceneManagerTest : public GameTestEnv {
  protected:
    SceneManager* router() { return SceneManager::SharedSceneManager(); }
    Probe* first() {
        Probe* p = Probe::create();
        router()->GoLayer(p, 26);  // the very first screen ignores its transition
        return p;
    }
};

TEST_F(SceneManagerTest, FirstScreenShowsAtOnceWithoutTransition) {
    first();
    Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(dynamic_cast<TransitionScene*>(running), nullptr);
    EXPECT_EQ(screenName(), "Probe");
}

TEST_F(SceneManagerTest, WrapLayerMakesASceneWithTheLayerAlone) {
    Probe* p = Probe::create();
    Scene* s = router()->WrapLayer(p, 7);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getChildrenCount(), 1u);
    EXPECT_EQ(s->getChildren().front(), p);
}

TEST_F(SceneManagerTest, TransitionAbove35LeavesTheScreenInPlace) {
    Probe* shown = first();
    Director::getInstance()->pause();
    router()->GoLayer(Probe::create(), 36);
    EXPECT_FALSE(Director::getInstance()->isPaused());  // resumed before giving up
    // A change of screen lands on a later frame, so without this step the check below would pass
    // even with one queued.
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().front(), shown);
}

TEST_F(SceneManagerTest, GoWhilePausedResumesAndShowsTheScreen) {
    first();
    Director::getInstance()->pause();
    Probe* next = Probe::create();
    router()->GoLayer(next, 0);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().front(), next);
}

TEST_F(SceneManagerTest, TransitionsRunForTheirDurationAndHoldTheNewClock) {
    struct Case {
        int code;
        double seconds;
    };
    for (Case c : {Case{26, 1.2}, Case{27, 1.2}, Case{6, 2.0}, Case{24, 0.4}}) {
        SCOPED_TRACE(c.code);
        // With the director reset, first() is the very first screen again; otherwise it would
        // itself run transition 26 away from the previous case's screen.
        Director::getInstance()->reset();
        first();
        Probe* next = Probe::create();
        router()->GoLayer(next, c.code);
        step();
        auto* t = dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->code(), c.code);
        EXPECT_FLOAT_EQ(t->duration(), static_cast<float>(c.seconds));
        // Stops just short of the end, then goes just past it: for 1.2 s that is 1.1667 s and then
        // 1.2167 s, besides the single step already made.
        advance(c.seconds - 2.0 / 60);
        EXPECT_NE(dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()),
                  nullptr);
        advance(3.0 / 60);
        EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().front(), next);
        // The new screen's clock starts when its transition is over.
        EXPECT_EQ(next->fired, 0);
        advance(0.5);
        EXPECT_EQ(next->fired, 1);
    }
}

TEST_F(SceneManagerTest, GoRecordsTheSceneIdAndEmptiesTheImageCaches) {
    router()->GoLogo();
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 1);
    EXPECT_GT(TextureCache::getInstance()->size(), 0u);
    ASSERT_NE(TextureCache::getInstance()->textureForKey("logo.png"), nullptr);
    router()->GoShiJieEnter();  // no id; the caches are emptied before the map loads its own
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 1);
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("logo.png"), nullptr);
    // No step has been made since the call, so the old screen still runs although its picture has
    // left the cache.
    EXPECT_EQ(screenName(), "LogoScene");
    router()->GoBigCheckPoints();
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 10);
}
