#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"
#include "support/RealServer.h"

namespace {
// After the new role reached the hub: its values, and the status bar before and after a tap.
const char* kFirstRunChecks =
    "expect-state RoleData.nickName 小明\n"
    "expect-state RoleData.sex 0\n"
    "tree #4567\n"
    "tap role_tou\n"
    "advance 0.5\n"
    "tree #4567\n";

const char* kSecondRun =
    "advance 2.2\n"
    "expect-screen GameLogins\n"
    "tap-at 160 240\n"
    "advance 0.5\n"
    "expect-screen MenuScene\n"
    "expect-state RoleData.kaixinzhi 3\n"
    "open GouMai 3\n"
    "tap ok\n"
    "touch begin 1 160 208\n"
    "advance 2.1\n"
    "touch end 1 160 208\n"
    "wait-net 10\n"
    "advance 0.1\n"
    "expect-state RoleData.fruit 10\n"
    "expect-state RoleData.kaixinzhi 10\n"
    "tree #4567\n"
    "screen\n";

class RealServer : public RealServerFixture {
  protected:
    void SetUp() override { startServer("sprout-real"); }
};
}  // namespace

TEST_F(RealServer, SignInCreateARoleRefillHappinessAndComeBack) {
    GameRun first = runGame(newRoleLines("nv", "小明") + kFirstRunChecks, flags_);
    ASSERT_EQ(first.status, 0) << first.last();
    const Json::Value& bar = first.lines[first.lines.size() - 4]["tree"];
    EXPECT_EQ(textOf(bar, "dengji"), "1");
    EXPECT_EQ(textOf(bar, "kaixinzhi"), "10/10");
    EXPECT_EQ(textOf(first.lines.back()["tree"], "nicheng"), "小明");

    // Between the runs the child played: happiness went down to 3 on the server.
    ASSERT_TRUE(execSql(db_, "UPDATE roles SET kaixinzhi = 3"));
    long long fruitBefore = queryInt(db_, "SELECT fruit FROM roles");
    ASSERT_EQ(fruitBefore, 20);

    // The same child signs in again: the intro, skipped by a tap, then the hub.
    GameRun second = runGame(signInLines() + kSecondRun, flags_);
    ASSERT_EQ(second.status, 0) << second.last();
    EXPECT_EQ(textOf(second.lines[second.lines.size() - 2]["tree"], "kaixinzhi"), "10/10");
    EXPECT_EQ(second.lines.back()["overlays"].size(), 1u);  // the status bar alone
    EXPECT_EQ(queryInt(db_, "SELECT fruit FROM roles"), 10);
    EXPECT_EQ(queryInt(db_, "SELECT kaixinzhi FROM roles"), 10);
}

// The hub holds only its own pictures: the role-creation sheet (20 MB decoded) is freed once
// that screen is gone, although the router emptied the caches while it still showed it.
TEST_F(RealServer, TheHubHoldsNoPictureOfTheScreensBeforeIt) {
    GameRun run = runGame(signInLines() +
                              "memory\ntap nv\ntap nickname\ntext nickname 小明\ntap create\n"
                              "wait-net 10\nadvance 2\nexpect-screen MenuScene\nmemory\n",
                          flags_);
    ASSERT_EQ(run.status, 0) << run.last();
    auto holds = [](const Json::Value& memory, const std::string& picture) {
        for (const Json::Value& t : memory["live"])
            if (t["path"].asString().ends_with("/" + picture)) return true;
        return false;
    };
    const Json::Value* atRoleCreation = nullptr;
    for (const Json::Value& line : run.lines)
        if (line["cmd"] == "memory" && !atRoleCreation) atRoleCreation = &line;
    ASSERT_NE(atRoleCreation, nullptr);
    EXPECT_TRUE(holds(*atRoleCreation, "role_create.png"));
    const Json::Value& atHub = run.lines.back();
    EXPECT_FALSE(holds(atHub, "role_create.png")) << run.raw.back();
    EXPECT_TRUE(holds(atHub, "menumain.png"));
    EXPECT_LT(atHub["textureBytes"].asUInt64(),
              atRoleCreation->operator[]("textureBytes").asUInt64());
}
