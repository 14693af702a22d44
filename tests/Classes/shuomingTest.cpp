/*
 * Checks the timed introduction: its pages and narration follow one another without input, and
 * then the hub opens. A touch skips straight to the hub, but only once the first page is up. The
 * fixture hangs the intro in a running scene and the tests move time with advance(), so the waits
 * within a test add up. Pages are read back as the intro's children, music as the audio engine's
 * requests.
 */
#include <gtest/gtest.h>

#include "GameScene.h"
#include "GameScene/GameData.h"
#include "account/shuoming.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "support/GameTestEnv.h"

using namespace engine;

namespace {
struct Host : GameScene {
    static Host* create() { return createAutoreleased<Host>(); }
};

// Counts on the pages being the intro's only children. Earlier pages stay in place under later
// ones, so the list grows by one picture per page.
std::vector<std::string> pages(Node* intro) {
    std::vector<std::string> shown;
    for (Node* c : intro->getChildren()) shown.push_back(c->describePicture());
    return shown;
}
}  // namespace

class ShuomingTest : public GameTestEnv {
  protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        Scene* scene = Scene::create();
        Host* host = Host::create();
        scene->addChild(host);
        Director::getInstance()->runWithScene(scene);
        intro = shuoming::create();
        ASSERT_NE(intro, nullptr);
        host->addChild(intro, 4000);
    }
    std::vector<std::string> music() const {
        std::vector<std::string> files;
        for (const auto& r : AudioEngine::getInstance()->requests())
            if (r.kind == "music") files.push_back(r.name + (r.loop ? " loop" : " once"));
        return files;
    }
    bool stopped() const {
        for (const auto& r : audio->records())
            if (r.kind == "stop-music") return true;
        return false;
    }
    shuoming* intro = nullptr;
};

TEST_F(ShuomingTest, PagesFollowTheirTimersThenTheHubOpens) {
    advance(0.95);
    EXPECT_TRUE(pages(intro).empty());
    advance(0.1);  // page 1 the frame after the first second
    EXPECT_EQ(pages(intro), (std::vector<std::string>{"shuoming_01.png"}));
    EXPECT_EQ(music(), (std::vector<std::string>{"shuoming1.ogg once"}));

    struct Step {
        double after;
        size_t pagesShown;
    };
    // The waits run from the previous page. The clock stands at about 1.05 here, so page 2, due
    // just after 22, is missing at 21.95 and present at 22.05.
    for (Step s : {Step{21, 2}, Step{18, 3}, Step{20, 4}}) {
        advance(s.after - 0.1);
        EXPECT_EQ(pages(intro).size(), s.pagesShown - 1);
        advance(0.1);
        EXPECT_EQ(pages(intro).size(), s.pagesShown);
    }
    EXPECT_EQ(pages(intro), (std::vector<std::string>{"shuoming_01.png", "shuoming_02.png",
                                                      "shuoming_03.png", "shuoming_04.png"}));
    EXPECT_EQ(music().back(), "shuoming4.ogg once");
    advance(24.9);
    EXPECT_FALSE(Log::contains("MenuScene"));
    advance(0.1);
    EXPECT_TRUE(Log::contains("enter MenuScene"));
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 2);
}

TEST_F(ShuomingTest, TouchInTheFirstSecondDoesNothing) {
    advance(0.5);
    tap(160, 240);
    advance(0.4);
    // At 0.9 seconds the tap has stopped nothing, and it is not kept for later either: page 1
    // still appears.
    EXPECT_FALSE(stopped());
    advance(0.2);
    EXPECT_EQ(pages(intro).size(), 1u);
    EXPECT_TRUE(intro->skipArmed());
}

TEST_F(ShuomingTest, TouchOnAPageSkipsToTheHubOnce) {
    advance(1.1);
    tap(160, 240);
    EXPECT_TRUE(stopped());
    EXPECT_FALSE(intro->skipArmed());
    step();
    EXPECT_TRUE(Log::contains("enter MenuScene"));
    // Emptied so that a second entry into the hub would show. The 30 seconds below outlast the 21
    // that page 2 would have waited.
    Log::clearRecent();
    tap(160, 240);
    advance(30);
    EXPECT_FALSE(Log::contains("MenuScene"));
    // No later page started its narration; only the hub's own music followed.
    EXPECT_EQ(music(), (std::vector<std::string>{"shuoming1.ogg once", "bg.ogg loop"}));
}
