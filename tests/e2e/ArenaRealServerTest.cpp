#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/GameRun.h"
#include "support/RealServer.h"

namespace {
// The swipe from the centre of play that answers a centre picture of `tag` (right) or the one
// opposite it (wrong).
std::string swipeFor(int tag, bool right) {
    int place = tag - 100;
    if (!right) place = (place + 1) % 4 + 1;
    const char* to[] = {"", "80 232", "160 150", "240 232", "160 312"};
    return std::string("swipe 160 232 ") + to[place] + " 0.2";
}

class ArenaRealServer : public RealServerFixture {
  protected:
    void SetUp() override {
        startWithRole("sprout-arena-real", "nan", "小强");
        if (HasFatalFailure()) return;
        // A role strong enough for every drill, with happiness and fruit to spend.
        ASSERT_TRUE(execSql(db_,
                            "UPDATE roles SET level = 12, kaixinzhi = 30, kaixinzhi_max = 30, "
                            "fruit = 30, shuli = 0, jiyi = 0"));
        signIn();
        run("expect-state RoleData.level 12");
    }

    long long server(const std::string& column) {
        return queryInt(db_, "SELECT " + column + " FROM roles");
    }
    // From a list: starts the drill on button `stem`, past its instructions and countdown.
    void start(const std::string& stem, const std::string& screen) {
        run("tap " + stem);
        run("wait-net 10");
        run("advance 1.5");
        run("expect-screen " + screen);
        // The drills last 60 to 100 s of game time, which the script runs far faster than the
        // server's clock: the start is moved back so that the whole drill is plausible to it.
        ASSERT_TRUE(execSql(db_, "UPDATE plays SET started_at = started_at - 300 WHERE state = 0"));
        run("tap game_go01");
        run("advance 3.3");
    }
    // The tag of the centre picture, once it is there (a memory drill shows it only after its
    // pictures have been looked at and covered); 0 when it does not come.
    int centreTag() {
        for (int i = 0; i < 40; ++i) {
            Json::Value tree = run("tree")["tree"];
            if (int tag = tagOf(tree, "centre")) return tag;
            run("advance 0.2");
        }
        return 0;
    }
    static int tagOf(const Json::Value& node, const std::string& name) {
        if (node["name"].asString() == name && node["visible"].asBool()) return node["tag"].asInt();
        for (const auto& c : node["children"])
            if (int tag = tagOf(c, name)) return tag;
        return 0;
    }
    // One answer to the centre picture `wait` seconds after it came; a wrong swipe first if
    // asked.
    void answer(double wait, bool wrongFirst = false) {
        int tag = centreTag();
        ASSERT_GT(tag, 100);
        run("advance " + std::to_string(wait));
        if (wrongFirst) {
            run(swipeFor(tag, false));
            run("advance 0.4");
        }
        run(swipeFor(tag, true));
        run("advance 0.3");
    }
    // Runs the clock to the first time-up and buys the extra time.
    void buyExtraTime() {
        for (int i = 0; i < 30 && topOverlay() != "AddBuff"; ++i) run("advance 5");
        ASSERT_EQ(topOverlay(), "AddBuff");
        long long fruit = server("fruit");
        run("tap queren");
        // A grown-up holds the gate's button for its two seconds.
        run("touch begin 1 160 208");
        run("advance 2.1");
        run("touch end 1 160 208");
        run("wait-net 10");
        run("advance 0.1");
        EXPECT_EQ(server("fruit"), fruit - 5);
        run("expect-state RoleData.fruit " + std::to_string(fruit - 5));
        EXPECT_FALSE(hasOverlay("AddBuff"));
    }
    // Runs the clock to the second time-up: the result goes straight to the server.
    void toResult() {
        for (int i = 0; i < 30 && !hasOverlay("KuangChangjiesuan"); ++i) {
            run("advance 5");
            run("wait-net 10");
        }
        ASSERT_FALSE(hasOverlay("AddBuff"));
        run("advance 0.1");
        ASSERT_TRUE(hasOverlay("KuangChangjiesuan")) << run("requests").toStyledString();
    }
    // The result box shows what the server recorded; the growth box shows the raised value;
    // continue leads back to `list`.
    void checkResultAndLeave(int gameId, const char* attribute, const std::string& list) {
        long long score = queryInt(
            db_, "SELECT score FROM plays WHERE state <> 0 AND game = " + std::to_string(gameId));
        EXPECT_GT(score, 0);
        Json::Value tree = run("tree")["tree"];
        EXPECT_EQ(textOf(tree, "chengji"), std::to_string(score));
        EXPECT_EQ(textOf(tree, "zuigao"), std::to_string(score));
        EXPECT_EQ(textOf(tree, "cishu"), "1");
        // The growth box comes after the result box, on the way out.
        EXPECT_EQ(topOverlay(), "KuangChangjiesuan");
        run("tap game_jixu");
        EXPECT_EQ(topOverlay(), "ShuXingUp");
        run("advance 3.2");
        run("expect-state RoleData." + std::string(attribute) + " " +
            std::to_string(server(attribute)));
        const long long before = run("state")["PlayState"]["attrBefore"].asInt();
        EXPECT_EQ(textOf(run("tree")["tree"], "gain"),
                  "+" + std::to_string(server(attribute) - before));
        run("tap guanbi");
        run("advance 0.1");
        run("expect-screen " + list);
        EXPECT_EQ(server("kaixinzhi"), run("state")["RoleData"]["kaixinzhi"].asInt());
    }
};
}  // namespace

TEST_F(ArenaRealServer, TheReactionDrillsAndTheSchulteTableFromTheHub) {
    run("tap main_fanying");
    EXPECT_EQ(topOverlay(), "yanbaoScene");
    run("advance 5.2");
    run("expect-screen KuangChangList");

    // 1001: quick, slow, wrong then right; extra time bought; the result; growth; the list.
    start("fy_game1", "KuangChang2");
    EXPECT_EQ(server("kaixinzhi"), 28);
    answer(0);
    answer(2.5);
    answer(0, true);
    buyExtraTime();
    answer(0.5);
    toResult();
    checkResultAndLeave(1001, "shuli", "KuangChangList");
    EXPECT_EQ(server("shuli"), 2);

    // 1002: a picture and its character.
    start("fy_game2", "KuangChang3");
    answer(0.2);
    answer(1.0, true);
    buyExtraTime();
    answer(0.2);
    toResult();
    checkResultAndLeave(1002, "shuli", "KuangChangList");
    EXPECT_EQ(server("shuli"), 4);

    // 1003: the first grid in order, the time runs out, bought, the two other grids, the bonus.
    start("fy_game3", "ShuErTe");
    auto grid = [&](int n) {
        for (int k = 1; k <= n * n; ++k) {
            char name[32];
            snprintf(name, sizeof name, "tap fanying_03_%02d", k);
            run(name);
            run("advance 0.45");
        }
        run("advance 1.6");
    };
    grid(3);
    buyExtraTime();
    grid(4);
    grid(5);
    run("wait-net 10");
    run("advance 0.1");
    ASSERT_TRUE(hasOverlay("KuangChangjiesuan")) << game_->lastLine();
    checkResultAndLeave(1003, "shuli", "KuangChangList");
    EXPECT_EQ(server("fruit"), 15);

    // Once more from the result box: the server charges the new start and the game shows the
    // count it answered; leaving through the pause box reports nothing and the happiness stays
    // spent.
    start("fy_game3", "ShuErTe");
    grid(3);
    for (int i = 0; i < 30 && topOverlay() != "AddBuff"; ++i) run("advance 5");
    run("tap guanbi");
    run("wait-net 10");
    run("advance 0.1");
    ASSERT_TRUE(hasOverlay("KuangChangjiesuan"));
    long long happiness = server("kaixinzhi");
    run("tap game_chongxin");
    if (topOverlay() == "ShuXingUp") run("tap guanbi");
    run("wait-net 10");
    run("advance 1.5");
    run("expect-screen ShuErTe");
    EXPECT_EQ(server("kaixinzhi"), happiness - 3);
    EXPECT_EQ(run("state")["RoleData"]["kaixinzhi"].asInt(), happiness - 3);
    long long settled = queryInt(db_, "SELECT COUNT(*) FROM plays WHERE state = 1");
    run("tap pause");
    EXPECT_EQ(topOverlay(), "KuangChangPause");
    run("tap liebiao");
    run("advance 0.1");
    run("expect-screen KuangChangList");
    EXPECT_EQ(queryInt(db_, "SELECT COUNT(*) FROM plays WHERE state = 1"), settled);
    EXPECT_EQ(server("kaixinzhi"), happiness - 3);
}

TEST_F(ArenaRealServer, TheMemoryDrillsAndTooLittleHappiness) {
    run("tap main_jiyi");
    run("advance 5.2");
    run("expect-screen KuangChangListjy");

    start("jy_game1", "KuangChang");
    answer(0);
    answer(0.5, true);
    buyExtraTime();
    toResult();
    checkResultAndLeave(2001, "jiyi", "KuangChangListjy");
    EXPECT_EQ(server("jiyi"), 2);

    start("jy_game2", "KuangChang4");
    answer(0.3);
    buyExtraTime();
    // Meanwhile the happiness was spent elsewhere: the result brings the server's count.
    ASSERT_TRUE(execSql(db_, "UPDATE roles SET kaixinzhi = 1"));
    toResult();
    checkResultAndLeave(2002, "jiyi", "KuangChangListjy");
    run("expect-state RoleData.kaixinzhi 1");

    // One happiness point is not enough for a drill: the refill dialog, and nothing is sent.
    run("tap jy_game1");
    EXPECT_EQ(topOverlay(), "GouMai");
    run("expect-state RoleData.purchaseKind 3");
    EXPECT_EQ(queryInt(db_, "SELECT COUNT(*) FROM plays"), 2);
}
