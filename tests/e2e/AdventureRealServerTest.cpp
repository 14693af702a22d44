#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/RealServer.h"

namespace {
constexpr int kRed = 101, kBlue = 103, kEmpty = 105;

// The grid as the driver's tree shows it: the tag of each of the 15 cells, empty when hidden.
std::vector<int> grid(const Json::Value& tree) {
    std::vector<int> cells(15, kEmpty);
    for (int i = 0; i < 15; ++i) {
        const Json::Value* c = findNamed(tree, "cell" + std::to_string(i));
        if (c && (*c)["visible"].asBool()) cells[i] = (*c)["tag"].asInt();
    }
    return cells;
}

// The lowest object in index order (bottom row first), or -1.
int lowest(const std::vector<int>& cells) {
    for (int i = 0; i < 15; ++i)
        if (cells[i] >= kRed && cells[i] <= kBlue) return i;
    return -1;
}

class AdventureRealServer : public RealServerFixture {
  protected:
    void SetUp() override { startWithRole("sprout-adventure-real", "nan", "小明"); }

    // Starts checkpoint `id` from the list; the play may start at once on the server's clock.
    void startCheckpoint(int id, const char* game) {
        run("expect-screen SmallCheckPoints");
        run("tap ZGK" + std::to_string(id));
        run("wait-net 10");
        run("advance 1.5");
        run("expect-screen " + std::string(game));
        // The game's clock runs faster than the server's here: the start moves back, so the
        // server's least time since the start holds.
        EXPECT_TRUE(execSql(db_, "UPDATE plays SET started_at = started_at - 600 WHERE state = 0"));
        // The first checkpoint first shows a new role how to play, until GO.
        if (id == 1001) run("tap howto_go");
        run("advance 3.3");  // the countdown
    }
    // True once the settlement request is out.
    bool settling() {
        // Kept: a range over a member of the temporary answer would outlive it.
        Json::Value requests = run("requests")["requests"];
        for (const auto& q : requests)
            if (q["body"].asString().find("\"id\":\"2101\"") != std::string::npos &&
                q["open"].asBool())
                return true;
        return false;
    }
    // The victory box is up; the characters it taught, shown large over it first, are put
    // away with a tap beside them. False when the box is not there.
    bool atVictory() {
        Json::Value overlays = run("screen")["overlays"];
        bool box = false, learned = false;
        for (const auto& o : overlays) {
            box = box || o.asString() == "jiesuanScene";
            learned = learned || o.asString() == "LearnedCharacters";
        }
        if (learned) run("tap-at 160 6");
        return box && topOverlay() == "jiesuanScene";
    }
    void awaitSettlement() {
        run("wait-net 10");
        run("advance 0.1");
    }
    // Presses the button of the lowest object's colour until the game settles.
    int playButtons() {
        int presses = 0;
        for (int round = 0; round < 300 && !settling(); ++round) {
            int i = lowest(grid(run("tree")["tree"]));
            if (i >= 0) {
                int colour = grid(run("tree")["tree"])[i] - kRed + 1;
                run("tap button" + std::to_string(colour));
                ++presses;
            }
            run("advance 0.25");
        }
        return presses;
    }
};
}  // namespace

TEST_F(AdventureRealServer, HubMapListPlayToTheTargetVictoryAndTheNextCheckpointOpens) {
    signIn();
    run("tap chuzheng");
    run("advance 4");
    run("expect-screen BigCheckPoints");
    run("tap bigmap1");
    EXPECT_EQ(topOverlay(), "yanbaoScene");
    run("advance 5.2");
    run("expect-state CheckPointSel.chapterKey DGK1001");
    startCheckpoint(1001, "GameScene7");
    EXPECT_EQ(queryInt(db_, "SELECT kaixinzhi FROM roles"), 9);

    EXPECT_GE(playButtons(), 8);
    awaitSettlement();
    ASSERT_TRUE(atVictory()) << game_->lastLine();

    // The box shows the server's figures: stars, time, experience, characters.
    Json::Value state = run("state");
    int seconds = state["PlayResult"]["playSeconds"].asInt();
    int stars = state["PlayResult"]["stars"].asInt();
    EXPECT_GE(stars, 2);  // played without a miss
    EXPECT_EQ(state["RoleData"]["checkPointId"].asInt(), 1001);
    EXPECT_EQ(queryInt(db_, "SELECT check_point_id FROM roles"), 1001);
    Json::Value tree = run("tree")["tree"];
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d", seconds / 60, seconds % 60);
    EXPECT_EQ(textOf(tree, "time"), time);
    EXPECT_EQ(textOf(tree, "jingyan"), std::to_string(5 * stars + 10));
    std::string first = state["PlayResult"]["learnedChars"][0].asString();
    const Json::Value* zi1 = findNamed(tree, "zi1");
    ASSERT_NE(zi1, nullptr);
    EXPECT_EQ((*zi1)["visible"].asBool(), !first.empty());
    if (!first.empty()) {
        EXPECT_EQ((*zi1)["picture"].asString(), "zi/" + first + ".png");
    }

    // Continue: no level gained, so the list, where 1002 now starts.
    run("tap jixu");
    run("advance 0.1");
    startCheckpoint(1002, "GameScene7");

    // Nobody plays: the clock and the misses run it out; the defeat box's retry starts 1002
    // again.
    for (int k = 0; k < 80 && !settling(); ++k) run("advance 1");
    awaitSettlement();
    ASSERT_EQ(topOverlay(), "shibaiScene") << game_->lastLine();
    EXPECT_EQ(queryInt(db_, "SELECT COUNT(*) FROM plays WHERE won = 0 AND state <> 0"), 1);
    run("tap chongxinkaishi");
    run("wait-net 10");
    run("advance 1.5");
    run("expect-screen GameScene7");
    run("expect-state CheckPointSel.checkPointKey ZGK1002");
    EXPECT_EQ(queryInt(db_, "SELECT COUNT(*) FROM plays WHERE game = 1002"), 2);
}

TEST_F(AdventureRealServer, ACannonCheckpointWonWithSwipesAndTapsAndALevelGained) {
    // Four checkpoints done and one point short of level 3: the win of 1005 raises the level.
    ASSERT_TRUE(execSql(db_,
                        "UPDATE roles SET level = 2, exp = 39, exp_max = 40, "
                        "check_point_id = 1004"));
    signIn();
    run("tap chuzheng");
    run("advance 4");
    run("tap bigmap1");
    run("advance 5.2");
    startCheckpoint(1005, "GameScene8");

    // One swipe to the left: the red cannon goes round to the right lane (-1 mod 3 = 2).
    run("swipe 200 300 120 300 0.1");
    run("advance 0.2");
    Json::Value red = *findNamed(run("tree")["tree"], "chong_r");
    EXPECT_EQ(red["position"][0].asDouble(), 320);
    int offset = -1, shots = 0;
    for (int round = 0; round < 300 && !settling(); ++round) {
        std::vector<int> cells = grid(run("tree")["tree"]);
        int i = lowest(cells);
        if (i >= 0) {
            int colour = cells[i] - kRed;  // 0 red, 1 yellow, 2 blue
            int swipes = (((i % 3) - colour - offset) % 3 + 3) % 3;
            for (int s = 0; s < swipes; ++s) {
                run("swipe 100 300 180 300 0.1");
                ++offset;
            }
            run("advance 0.15");
            const char* names[] = {"chong_r", "chong_y", "chong_b"};
            run(std::string("tap ") + names[colour]);
            ++shots;
        }
        run("advance 0.25");
    }
    EXPECT_GT(shots, 0);
    awaitSettlement();
    ASSERT_TRUE(atVictory()) << game_->lastLine();
    run("expect-state RoleData.level 3");
    run("expect-state RoleData.previousLevel 2");
    EXPECT_EQ(queryInt(db_, "SELECT level FROM roles"), 3);

    // A level gained: the level-up animation, then the list by itself.
    run("tap jixu");
    run("advance 0.1");
    EXPECT_EQ(topOverlay(), "shengjiScene");
    run("advance 2.3");
    run("expect-screen SmallCheckPoints");
}
