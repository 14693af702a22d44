#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/RealServer.h"

namespace {
// A duel picture in play: its id (the tag) and where it is.
struct Picture {
    int id;
    double x, y;
};

// Pictures well inside the field, away from the ends and from every other picture, so that a
// finger on one cannot take another.
std::vector<Picture> clearPictures(const Json::Value& tree) {
    const Json::Value* duel = findClass(tree, "QinZi_Scene1");
    std::vector<Picture> all, clear;
    if (!duel) return clear;
    for (const auto& c : (*duel)["children"]) {
        int tag = c["tag"].asInt();
        if (tag < 1001 || tag > 3999) continue;
        all.push_back({tag, c["position"][0].asDouble(), c["position"][1].asDouble()});
    }
    for (const Picture& p : all) {
        if (p.x < 40 || p.x > 280 || p.y < 120 || p.y > 360) continue;
        bool alone = true;
        for (const Picture& q : all)
            if (&q != &p && std::hypot(q.x - p.x, q.y - p.y) < 70) alone = false;
        if (alone) clear.push_back(p);
    }
    return clear;
}

// The points of a picture of "qinziID.xml": fruit 1, bugs -1, stars 3.
int pointsOf(int id) {
    return id / 1000 == 1 ? 1 : id / 1000 == 2 ? -1 : 3;
}

std::string at(double v) {
    return std::to_string(static_cast<int>(std::lround(v)));
}
class DuelRealServer : public RealServerFixture {};
}  // namespace

TEST_F(DuelRealServer, HubReminderListReadyBothPlayersFlickResultPlayAgainAndLeave) {
    startWithRole("sprout-duel-real", "nv", "小明");
    ASSERT_FALSE(HasFatalFailure());

    // The parent-child games open at level 15.
    ASSERT_TRUE(execSql(db_, "UPDATE roles SET level = 15, kaixinzhi = 10"));

    signIn();
    ASSERT_FALSE(HasFatalFailure());
    run("expect-state RoleData.level 15");
    // Hub, the eye-rest reminder, the list.
    run("tap jingji");
    Json::Value overlays = run("screen")["overlays"];
    EXPECT_EQ(overlays[overlays.size() - 1].asString(), "yanbaoScene");
    run("advance 5.2");
    run("expect-screen qinzilist");
    run("tap qz_game1");
    run("advance 0.1");
    EXPECT_EQ(run("screen")["overlays"][0].asString(), "qinzizb");
    // Nothing is spent until both players are ready.
    EXPECT_EQ(queryInt(db_, "SELECT kaixinzhi FROM roles"), 10);
    run("tap zhunbei_s");
    run("tap zhunbei_x");
    run("wait-net 10");
    run("advance 0.1");
    run("expect-state RoleData.kaixinzhi 8");
    EXPECT_EQ(queryInt(db_, "SELECT kaixinzhi FROM roles"), 8);
    run("expect-screen QinZi_Scene1");
    // The duel lasts about 57 s of game time; here it runs faster than the server's clock
    // allows, so the start is moved back to make the whole duel plausible to it.
    ASSERT_TRUE(execSql(db_, "UPDATE plays SET started_at = started_at - 120 WHERE state = 0"));

    // Both players flick at once: the blue one downward, the red one upward.
    int red = 0, blue = 0, flicks = 0;
    bool sent = false;
    for (int round = 0; round < 400 && !sent; ++round) {
        Json::Value tree = run("tree")["tree"];
        std::vector<Picture> pictures = clearPictures(tree);
        if (pictures.size() >= 2) {
            const Picture& b = pictures[0];
            const Picture& r = pictures[1];
            run("touch begin 0 " + at(b.x) + " " + at(b.y) + " 1 " + at(r.x) + " " + at(r.y));
            run("touch move 0 " + at(b.x) + " " + at(b.y - 15) + " 1 " + at(r.x) + " " +
                at(r.y + 15));
            run("touch end 0 " + at(b.x) + " " + at(b.y - 40) + " 1 " + at(r.x) + " " +
                at(r.y + 40));
            blue += pointsOf(b.id);
            red += pointsOf(r.id);
            ++flicks;
        }
        run("advance 0.25");
        Json::Value requests = run("requests")["requests"];
        for (const auto& q : requests)
            if (q["body"].asString().find("\"id\":\"2111\"") != std::string::npos) sent = true;
    }
    ASSERT_TRUE(sent);
    EXPECT_GE(flicks, 5);
    run("wait-net 10");
    run("advance 0.1");

    // The result box: both scores and what the server gave back.
    Json::Value screen = run("screen");
    ASSERT_EQ(screen["overlays"][0].asString(), "qinzijs") << game_->lastLine();
    Json::Value tree = run("tree")["tree"];
    EXPECT_EQ(textOf(tree, "score1"), std::to_string(red));
    EXPECT_EQ(textOf(tree, "score2"), std::to_string(blue));
    EXPECT_EQ(textOf(tree, "chengji"), std::to_string(red + blue));
    EXPECT_EQ(textOf(tree, "cishu"), "1");
    EXPECT_EQ(textOf(tree, "zuigao"), std::to_string(red + blue));
    EXPECT_EQ(queryInt(db_, "SELECT score FROM plays WHERE state <> 0"), red + blue);

    // A score above 0 raised the game's attribute: its box opens after the result, as the
    // players leave it, and closing it goes on to play again.
    ASSERT_EQ(screen["overlays"].size(), 1u) << game_->lastLine();
    run("tap chongxin");
    if (red + blue > 0) {
        screen = run("screen");
        ASSERT_EQ(screen["overlays"].size(), 2u) << game_->lastLine();
        EXPECT_EQ(screen["overlays"][1].asString(), "ShuXingUp");
        run("tap guanbi");
    }

    // Play again: the server charges the start again, and the game shows the count it answered.
    run("wait-net 10");
    run("advance 0.1");
    run("expect-screen QinZi_Scene1");
    run("expect-state RoleData.kaixinzhi 6");
    EXPECT_EQ(queryInt(db_, "SELECT kaixinzhi FROM roles"), 6);
    EXPECT_EQ(queryInt(db_, "SELECT COUNT(*) FROM plays"), 2);

    // Out through the pause box, by the top player's leave button.
    run("advance 1");
    run("tap zanting_s");
    EXPECT_EQ(run("screen")["overlays"][0].asString(), "qinzizt");
    EXPECT_TRUE(run("state")["director"]["paused"].asBool());
    run("tap exit_s");
    run("advance 0.1");
    run("expect-screen qinzilist");
}
