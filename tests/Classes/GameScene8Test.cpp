/*
 * Drives the cannon mini-game with touch events on a stepped clock and checks lanes, shots,
 * counting and the end of play. Most tests start from play(), which gets past the countdown, stops
 * the spawning and empties the grid, so a test can place cells by index and know what a shot
 * meets. Column is index % 3 and row is index / 3. Cannons 0, 1 and 2 are red, yellow and blue,
 * and a swipe turns all three by one lane, wrapping round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "minigames/GameScene8.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class GameScene8Test : public ScreenTestEnv {
  protected:
    // Checkpoint 1005 (the cannons; target 9) after its countdown, with an empty grid and no
    // more spawn steps.
    GameScene8* play() {
        GameData* data = GameData::SharedGameData();
        copyFixed(data->selection->chapterKey, "DGK1001");
        copyFixed(data->selection->checkPointKey, "ZGK1005");
        copyFixed(data->selection->battleKey, "ZDS1005");
        data->selection->gameKind = 2;
        GameScene8* game = GameScene8::create();
        SceneManager::SharedSceneManager()->GoLayer(game, 0);
        step();
        advance(1);
        swipe(40, 300, 200, 300);  // during the countdown: nothing
        EXPECT_EQ(game->laneOffset(), 0);
        advance(2.3);
        EXPECT_TRUE(game->inputOpen());
        // The timers stop before the cells are cleared, or a spawn could fill a cleared cell
        // again. Clearing is needed because objects may already have come in since the countdown
        // ended.
        game->unschedule("GameLogic");
        game->unschedule("FirstSpawn");
        for (int i = 0; i < FallingGrid::kCells; ++i) {
            game->cell(i)->setVisible(false);
            game->cell(i)->setTag(FallingGrid::kEmpty);
        }
        return game;
    }
    // Sends the whole gesture without running a frame, so the caller must advance the clock before
    // reading where a cannon came to rest.
    void swipe(float x0, float y0, float x1, float y1) {
        auto* td = Director::getInstance()->getTouchDispatcher();
        td->touchesBegan({{0, {x0, y0}}});
        td->touchesMoved({{0, {x1, y1}}});
        td->touchesEnded({{0, {x1, y1}}});
    }
    static void put(FallingGrid* g, int index, int tag) {
        g->cell(index)->setTag(tag);
        g->cell(index)->setVisible(true);
    }
    static std::string lanes(GameScene8* g) {
        return std::to_string(g->laneOf(0)) + std::to_string(g->laneOf(1)) +
               std::to_string(g->laneOf(2));
    }
    void fire(GameScene8* g, int cannon) { tapNode(g->cannon(cannon)); }
};

// Does its own set-up instead of calling play(), which would stop the very spawning watched here.
TEST_F(GameScene8Test, TheFirstObjectsComeOnTheFrameAfterTheCountdown) {
    GameData* data = GameData::SharedGameData();
    copyFixed(data->selection->chapterKey, "DGK1001");
    copyFixed(data->selection->checkPointKey, "ZGK1005");
    copyFixed(data->selection->battleKey, "ZDS1005");
    data->selection->gameKind = 2;
    GameScene8* game = GameScene8::create();
    SceneManager::SharedSceneManager()->GoLayer(game, 0);
    auto objects = [game] {
        int n = 0;
        for (int i = 0; i < FallingGrid::kCells; ++i)
            n += game->cell(i)->isVisible() && game->cell(i)->getTag() != FallingGrid::kEmpty;
        return n;
    };
    // The limit of 600 frames makes an endless countdown fail below instead of hanging. The grid
    // must still be empty on the frame that opens input.
    for (int frame = 0; frame < 10 * 60 && !game->inputOpen(); ++frame) {
        step();
        ASSERT_EQ(objects(), 0);
    }
    ASSERT_TRUE(game->inputOpen());
    step();
    EXPECT_GT(objects(), 0);
}

TEST_F(GameScene8Test, SwipesTurnTheCannonsRoundTheLanesAlsoBelowZero) {
    struct Case {
        std::vector<float> swipes;  // the x distance of each swipe
        const char* lanes;          // red, yellow, blue
        float redX;                 // where the red cannon stands once the move is over
    };
    // One step left of lane 0 wraps to lane 2, so red stands at 2 * 160 = 320, just as after two
    // steps right. Two steps left give lane 1, x 160.
    const Case cases[] = {
        {{}, "012", 0},
        {{80, 80}, "201", 320},
        {{-80}, "201", 320},
        {{-80, -80}, "120", 160},
        // 30 points is a tap; 31 a swipe.
        {{30}, "012", 0},
        {{31}, "120", 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lanes);
        TearDown();
        SetUp();
        GameScene8* game = play();
        for (float dx : c.swipes) {
            float from = dx > 0 ? 100 : 220;
            swipe(from, 300, from + dx, 300);
            advance(0.15);
        }
        EXPECT_EQ(lanes(game), c.lanes);
        EXPECT_FLOAT_EQ(game->cannon(0)->getPositionX(), c.redX);
        EXPECT_FLOAT_EQ(game->cannon(0)->getPositionY(), 0);
    }
}

TEST_F(GameScene8Test, AShotClearsItsColourInItsColumnOnly) {
    GameScene8* game = play();
    swipe(100, 300, 200, 300);  // red to the middle lane
    advance(0.15);
    ASSERT_EQ(game->laneOf(0), 1);
    // Cells 1, 4, 7 and 10 share the middle column. The yellow at 7 lies between reds, so three
    // cleared means the shot went on past it.
    for (int i : {1, 4, 10}) put(game, i, FallingGrid::kRed);
    put(game, 7, FallingGrid::kYellow);
    put(game, 3, FallingGrid::kRed);  // red, but in the left column
    fire(game, 0);
    EXPECT_EQ(game->cleared(), 3);
    EXPECT_TRUE(game->cell(7)->isVisible());
    EXPECT_TRUE(game->cell(3)->isVisible());
    for (int i : {1, 4, 10}) EXPECT_FALSE(game->cell(i)->isVisible()) << i;
    // Blue, now in the left lane, over a column with no blue: two seconds off.
    int before = game->remaining();
    fire(game, 2);
    EXPECT_EQ(game->remaining(), before - game->level().wrongPenalty);
    EXPECT_EQ(game->cleared(), 3);
}

TEST_F(GameScene8Test, AShotPastTheTargetCountsOnlyUpToItAndEndsThePlay) {
    GameScene8* game = play();
    // With a target of 9 the loop fires twice: need is 8, capped to 5 cells, then 3, which makes
    // 8. The last shot hits 3 more, and 8 + 3 = 11 must be counted as 9.
    const int target = game->level().target;
    // Red stays in the left lane; fill its column and shoot until one short of the target.
    while (game->cleared() < target - 1) {
        int need = target - 1 - game->cleared();
        for (int r = 0; r < std::min(need, 5); ++r) put(game, 3 * r, FallingGrid::kRed);
        fire(game, 0);
    }
    for (int r = 0; r < 3; ++r) put(game, 3 * r, FallingGrid::kRed);
    // Blue in the right column, which the red shot does not reach, so its vanishing shows the
    // sweep.
    put(game, 8, FallingGrid::kBlue);
    fire(game, 0);
    EXPECT_EQ(game->cleared(), target);
    auto* progress = dynamic_cast<Label*>(game->getChildByName("progress"));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->getString(), std::to_string(target) + "/" + std::to_string(target));
    EXPECT_FALSE(game->cell(8)->isVisible());  // swept
    EXPECT_FALSE(game->inputOpen());
    // After the win taps and swipes do nothing.
    swipe(100, 300, 200, 300);
    EXPECT_EQ(game->laneOffset(), 0);
    advance(1.1);
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_NE(sentBody(0).find("\"p3\":\"1\""), std::string::npos);
}
