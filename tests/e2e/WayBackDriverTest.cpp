// The jigsaw's way back is the 返回 every other screen carries, in the same place (the top
// right), clear of the tile strip, on the phone and the large tablet, reached on the real path:
// sign-in, the hub, the world map, the volcano's jigsaw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/GameRun.h"

namespace {

// A child of level 5 past chapter 1: the volcano is open; its ten characters, all owned.
const char* const kToJigsaw =
    "advance 3.1\ntap go\njava-login platform-text\nadvance 1.05\n"
    "reply {\"id\":\"1004\",\"p1\":\"1\",\"p3\":\"127.0.0.1\",\"p4\":\"28005\",\"p5\":\"K\","
    "\"p6\":\"acct\"}\n"
    "advance 1.05\n"
    "reply "
    "{\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"57,小明,1,10,8,50,10,5,1,2,3,4,5,6,7,"
    "120,1012,pt1001,\"}\n"
    "advance 2.2\ntap-at 160 240\nadvance 0.5\nexpect-screen MenuScene\n"
    "tap main_shijie\nadvance 6\nexpect-screen ShiJieEnter\ntree back\n"
    "tap huoshan\nreply {\"id\":\"2120\",\"p1\":\"1\",\"p4\":\"0;1,2,3,4,5,6,7,8,9,10\"}\n"
    "advance 0.1\nreply {\"id\":\"2052\",\"p1\":\"1\",\"p4\":\"1111111111\"}\n"
    "advance 1.5\nexpect-screen ShiJiePT\ntree ptback\ntree tiaozi\n"
    "tap ptback\nadvance 1.5\nexpect-screen ShiJieEnter\n";

const Json::Value* answerTo(const GameRun& r, const std::string& cmd, int nth = 0) {
    for (const Json::Value& line : r.lines)
        if (line["cmd"].asString() == cmd && nth-- == 0) return &line;
    return nullptr;
}

}  // namespace

TEST(WayBackDriver, TheJigsawsWayBackIsTheSameButtonAtTheTopRightClearOfItsTiles) {
    struct Row {
        const char* flags;
        float unit;  // design units per phone point
    };
    for (const Row& row : {Row{"", 1}, Row{"--device large-tablet --frame 1280x800", 2}}) {
        SCOPED_TRACE(row.unit == 1 ? "phone" : "large tablet");
        GameRun r = runGame(kToJigsaw, std::string("--fake-net --manual-platform ") + row.flags);
        ASSERT_EQ(r.status, 0) << r.last();
        const Json::Value* map = answerTo(r, "tree", 0);
        const Json::Value* jigsaw = answerTo(r, "tree", 1);
        const Json::Value* strip = answerTo(r, "tree", 2);
        ASSERT_TRUE(map && jigsaw && strip);
        const Json::Value &mine = (*jigsaw)["tree"], &theirs = (*map)["tree"];
        EXPECT_EQ(mine["position"], theirs["position"]);
        EXPECT_EQ(mine["size"], theirs["size"]);
        EXPECT_EQ(mine["children"][0]["picture"].asString(), "Menuback_1/back.png");
        EXPECT_EQ(mine["children"][0]["picture"], theirs["children"][0]["picture"]);
        EXPECT_FLOAT_EQ(mine["position"][0].asFloat(), 290 * row.unit);
        EXPECT_FLOAT_EQ(mine["position"][1].asFloat(), 454 * row.unit);
        // The strip ends left of the button's touch area (44 points wide at the least).
        const Json::Value& s = (*strip)["tree"];
        const float stripRight = s["position"][0].asFloat() + s["size"][0].asFloat();
        const float half = std::max(mine["size"][0].asFloat(), 44 * row.unit) / 2;
        EXPECT_LT(stripRight, mine["position"][0].asFloat() - half);
        // The tap on it led back to the world map (the script's last expect-screen).
    }
}
