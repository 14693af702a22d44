/*
 * Drives sign-in from the start screen to the intro with a fake network and a hand-answered
 * platform, then checks what the game sent and showed. Control alternates between the script and
 * the game: the platform's answer leads to the login request, its reply to the game server
 * request, and that reply to the role and the intro. Results are read by position, one line per
 * command, so adding or removing a command shifts every later index.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

namespace {
// The body of a request as the driver lists it, with its time stamp replaced by T.
std::string withoutTime(std::string body) {
    // The key with its opening quote is 6 characters long, so at + 6 is where the value starts:
    // "tt":"123" becomes "tt":"T". A body without the key comes back unchanged.
    size_t at = body.find("\"tt\":\"");
    if (at == std::string::npos) return body;
    size_t end = body.find('"', at + 6);
    return body.replace(at + 6, end - at - 6, "T");
}

// The advances straddle each one-second delay: 0.9 is too early and 0.9 + 0.15 = 1.05 is past it;
// likewise 0.95 and then 1.05 for the intro.
const char* kSignIn =
    "advance 3.1\n"
    "expect-screen GameLogins\n"
    "tap go\n"
    "tap go\n"
    "platform\n"
    "java-login platform-text\n"
    "advance 0.9\n"
    "requests\n"
    "advance 0.15\n"
    "requests\n"
    "reply {\"id\":\"1004\",\"p1\":\"1\",\"p3\":\"127.0.0.1\",\"p4\":\"28005\",\"p5\":\"KEY123\","
    "\"p6\":\"acct\"}\n"
    "advance 1.05\n"
    "requests\n"
    "reply {\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"57,小明,1,10,8,50,10,3,1,2,3,4,"
    "5,6,7,120,1012,pt1001,\"}\n"
    "advance 0.95\n"
    "screen\n"
    "advance 0.1\n"
    "screen\n"
    "advance 1.1\n"
    "sounds\n"
    "state\n"
    "messages\n";
}  // namespace

TEST(SignInDriver, PlatformAndBothServersLeadToTheIntro) {
    GameRun r = runGame(kSignIn, "--fake-net --manual-platform");
    ASSERT_EQ(r.status, 0) << r.last();
    ASSERT_EQ(r.lines.size(), 22u);
    // One "go360login" however often "go" is pressed.
    int signIns = 0;
    for (const auto& c : r.lines[4]["calls"]) signIns += c["method"].asString() == "go360login";
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(r.lines[5]["delivered"].asBool());
    // 1.0 s after the platform's answer the login request goes out, byte for byte.
    EXPECT_EQ(r.lines[7]["requests"].size(), 0u);
    const Json::Value& login = r.lines[9]["requests"][0];
    EXPECT_EQ(login["url"].asString(), "127.0.0.1:28004");
    EXPECT_EQ(withoutTime(login["body"].asString()),
              "[{\"id\":\"1004\",\"p1\":\"platform-text\",\"tt\":\"T\"}]\n");
    // Index 1, because the list still holds an entry ahead of this one after the login reply. The
    // port, key and account here come from p4, p5 and p6 of that reply.
    const Json::Value& game = r.lines[12]["requests"][1];
    EXPECT_EQ(game["url"].asString(), "127.0.0.1:28005");
    EXPECT_EQ(
        withoutTime(game["body"].asString()),
        "[{\"id\":\"2000\",\"key\":\"KEY123\",\"p1\":\"acct\",\"p2\":\"1.2\",\"tt\":\"T\"}]\n");
    // The intro comes 1.0 s after the role list, and speaks its first page a second later.
    EXPECT_EQ(r.lines[15]["overlays"].size(), 0u);
    EXPECT_EQ(r.lines[17]["overlays"][0].asString(), "shuoming");
    EXPECT_EQ(r.lines[19]["sounds"][0]["file"].asString(), "shuoming1.ogg");
    const Json::Value& role = r.lines[20]["RoleData"];
    EXPECT_EQ(role["nickName"].asString(), "小明");
    EXPECT_EQ(role["level"].asInt(), 3);
    EXPECT_EQ(role["previousLevel"].asInt(), 3);
    EXPECT_EQ(r.lines[20]["AccountData"]["serverKey"].asString(), "KEY123");
    EXPECT_EQ(r.lines[21]["messages"].size(), 0u);
}

TEST(SignInDriver, TransportFailureShowsNothing) {
    // The 1.05 advance must come before reply-fail, since the login request is not open until a
    // second after java-login.
    GameRun r = runGame(
        "advance 3.1\ntap go\njava-login t\nadvance 1.05\nreply-fail\nadvance 0.1\nscreen\n"
        "messages\n",
        "--fake-net --manual-platform");
    ASSERT_EQ(r.status, 0) << r.last();
    EXPECT_EQ(r.lines[6]["screen"].asString(), "GameLogins");
    EXPECT_EQ(r.lines[6]["overlays"].size(), 0u);
    EXPECT_EQ(r.lines[7]["messages"].size(), 0u);
}
