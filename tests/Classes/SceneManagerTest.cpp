/*
 * Checks how the scene manager puts screens on show: directly, through a timed transition, by
 * screen name or by drill id. A small probe screen stands in where the content does not matter,
 * and its timer reveals when a new screen's clock starts. A requested change takes effect with the
 * next step of the Director, so the tests step or advance before looking at the running scene.
 * Table tests reset the Director for each row and lay down a first screen again, because the very
 * first screen gets no transition.
 */
#include <gtest/gtest.h>

#include "GameScene.h"
#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Transitions.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
// A screen with nothing but a timer that fires once, half a second after its clock starts. fired
// thus tells whether the clock has been running.
struct Probe : GameScene {
    static Probe* create() { return createAutoreleased<Probe>(); }
    std::string typeName() const override { return "Probe"; }
    int fired = 0;
    bool init() override {
        // The base class must be set up first; if it fails, no timer is scheduled and the failure
        // is passed on.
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
    // Gives the tests a screen to leave. Without one, the next screen would itself be the first
    // and its transition would be skipped.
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
    // A plain scene makes this cast null; a running transition would be a TransitionScene.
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
    // 36 is the first code beyond the accepted range.
    router()->GoLayer(Probe::create(), 36);
    EXPECT_FALSE(Director::getInstance()->isPaused());  // resumed before giving up
    // Without this step the check below would also pass if a new scene were merely waiting for the
    // next frame.
    step();
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().front(), shown);
}

TEST_F(SceneManagerTest, GoWhilePausedResumesAndShowsTheScreen) {
    first();
    Director::getInstance()->pause();
    Probe* next = Probe::create();
    // Code 0 means no transition, so a single step is enough to bring the probe up.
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
        // Clears the screens of the row before, so that first() really is the first again.
        Director::getInstance()->reset();
        first();
        Probe* next = Probe::create();
        router()->GoLayer(next, c.code);
        step();
        auto* t = dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene());
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->code(), c.code);
        EXPECT_FLOAT_EQ(t->duration(), static_cast<float>(c.seconds));
        // Stops two frames before the end, at about 1.167 s of a 1.2 s transition, where it must
        // still be running. The three frames that follow go one past the end. The margin keeps
        // rounding of the frame times from deciding the result.
        advance(c.seconds - 2.0 / 60);
        EXPECT_NE(dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()),
                  nullptr);
        advance(3.0 / 60);
        EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildren().front(), next);
        // The new screen's clock starts when its transition is over.
        EXPECT_EQ(next->fired, 0);
        // Most of these transitions last longer than the timer's half second, so a clock running
        // during them would already have fired. Now half a second on the new screen fires it once.
        advance(0.5);
        EXPECT_EQ(next->fired, 1);
    }
}

TEST_F(SceneManagerTest, GoRecordsTheSceneIdAndEmptiesTheImageCaches) {
    router()->Go(Screen::Logo);
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 1);
    // Makes sure the logo's picture is cached to begin with; otherwise its absence later would
    // prove nothing.
    EXPECT_GT(TextureCache::getInstance()->size(), 0u);
    ASSERT_NE(TextureCache::getInstance()->textureForKey("logo.png"), nullptr);
    router()->Go(
        Screen::ShiJieEnter);  // no id; the caches are emptied before the map loads its own
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 1);
    EXPECT_EQ(TextureCache::getInstance()->textureForKey("logo.png"), nullptr);
    // No step has been made since, so the old screen is still the one shown although its picture
    // has already left the cache.
    EXPECT_EQ(screenName(), "LogoScene");
    router()->Go(Screen::BigCheckPoints);
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 10);
}

TEST_F(SceneManagerTest, EveryScreenOfTheTableIsShownUnderItsName) {
    struct Case {
        Screen screen;
        const char* shown;
        int transition;  // the code it enters with, 0 for none
    };
    const Case cases[] = {
        {Screen::Logo, "LogoScene", 0},
        {Screen::Menu, "MenuScene", 0},
        {Screen::Login360, "GameLogins", 0},
        {Screen::RoleSele, "Role_Sele_Scene", 0},
        {Screen::BigCheckPoints, "BigCheckPoints", 0},
        {Screen::SmallCheckPoints, "SmallCheckPoints", 0},
        {Screen::Game7, "GameScene7", 26},
        {Screen::Game8, "GameScene8", 27},
        {Screen::KuangChangList, "KuangChangList", 0},
        {Screen::KuangChangListjy, "KuangChangListjy", 0},
        {Screen::KuangChang, "KuangChang", 29},
        {Screen::KuangChang2, "KuangChang2", 28},
        {Screen::KuangChang3, "KuangChang3", 28},
        {Screen::KuangChang4, "KuangChang4", 29},
        {Screen::ShuErTe, "ShuErTe", 28},
        {Screen::QinZi1, "QinZi_Scene1", 0},
        {Screen::QinZiList, "qinzilist", 0},
        {Screen::ShiJieEnter, "ShiJieEnter", 0},
        {Screen::ShiJiePT, "ShiJiePT", 9},
        {Screen::ShiJieRepeat, "ShiJieRepeat", 34},
        {Screen::ShiJieWords, "ShiJieWords", 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Every row starts from the same probe screen, so the entrance does not depend on the row
        // before.
        Director::getInstance()->reset();
        first();
        router()->Go(c.screen);
        step();
        auto* t = dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene());
        // A screen that enters without a transition makes the cast null and counts as 0, matching
        // the table.
        EXPECT_EQ(t ? t->code() : 0, c.transition);
        advance(1.5);  // past the longest entrance, before the logo moves on
        EXPECT_EQ(screenName(), c.shown);
    }
}

TEST_F(SceneManagerTest, TheDrillsAreReachedByTheirGameIds) {
    const std::pair<int, const char*> drills[] = {{1001, "KuangChang2"},
                                                  {1002, "KuangChang3"},
                                                  {1003, "ShuErTe"},
                                                  {2001, "KuangChang"},
                                                  {2002, "KuangChang4"}};
    for (const auto& [gameId, shown] : drills) {
        SCOPED_TRACE(gameId);
        Director::getInstance()->reset();
        first();
        EXPECT_TRUE(router()->GoDrill(gameId));
        // Three seconds outlast the entrance, so the drill itself is the running screen.
        advance(3);
        EXPECT_EQ(screenName(), shown);
    }
    // The last row of the table has left KuangChang4 on show, and the check after this call
    // depends on that order.
    EXPECT_FALSE(router()->GoDrill(3001));
    EXPECT_EQ(screenName(), "KuangChang4") << "an unknown game leaves the screen in place";
}

TEST_F(SceneManagerTest, TheNamedTransitionsAreTheEnginesCodes) {
    const std::pair<int, const char*> named[] = {
        {engine::transition::kRadialClockwise, "radial-clockwise"},
        {engine::transition::kFadeTilesBottomLeft, "fade-tiles-bottom-left"},
        {engine::transition::kFadeTilesTopRight, "fade-tiles-top-right"},
        {engine::transition::kFadeRowsDown, "fade-rows-down"},
        {engine::transition::kFadeRowsUp, "fade-rows-up"},
        {engine::transition::kPageTurnForward, "page-turn-forward"},
    };
    // Compares the characters and not the pointers, and ties each constant to the engine's own
    // name for its code, so renumbering either side alone fails here.
    for (const auto& [code, name] : named) EXPECT_STREQ(engine::transitionName(code), name);
    EXPECT_STREQ(engine::transitionName(engine::transition::kNone), "none");
}
