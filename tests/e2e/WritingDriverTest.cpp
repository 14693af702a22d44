// The character card through the script driver: `trace` and `trace-stroke` draw with one finger,
// on the phone and on the large tablet (whose design units are doubled).
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

namespace {

// The hub of a signed-in role, past the spoken intro; a card opened over it by id.
const char* kHub =
    "advance 3.1\nexpect-screen GameLogins\ntap go\njava-login platform-text\nadvance 1.05\n"
    "reply {\"id\":\"1004\",\"p1\":\"1\",\"p3\":\"127.0.0.1\",\"p4\":\"28005\",\"p5\":\"K\","
    "\"p6\":\"acct\"}\nadvance 1.05\n"
    "reply {\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"57,小明,1,10,8,50,10,3,1,2,3,4,5,6,"
    "7,120,1012,pt1001,\"}\n"
    "advance 1\ntap-at 20 60\nadvance 1\ntap-at 20 60\nadvance 1\ntap-at 20 60\nadvance 2\n"
    "expect-screen MenuScene\n";

const Json::Value* lastOf(const GameRun& r, const std::string& cmd) {
    const Json::Value* found = nullptr;
    for (const Json::Value& v : r.lines)
        if (v.isObject() && v["cmd"].asString() == cmd) found = &v;
    return found;
}

}  // namespace

TEST(WritingDriver, TracingEveryStrokeAlongItsMedianWritesTheCharacterOnPhoneAndTablet) {
    for (const char* flags :
         {"--fake-net --manual-platform",
          "--fake-net --manual-platform --device large-tablet --frame 1280x800"}) {
        SCOPED_TRACE(flags);
        // 口: stroke 1 first is out of order; stroke 0 reversed is refused; then in order.
        std::string script =
            std::string(kHub) +
            "open CharacterCard 12\nadvance 0.5\ntap writingWrite\n"
            "trace-stroke 1\ntrace-stroke 0 reverse\n"
            "trace-stroke 0\ntrace-stroke 1\ntrace-stroke 2\ntap writingClose\nrequests\n";
        GameRun r = runGame(script, flags);
        ASSERT_EQ(r.status, 0) << r.last();
        std::vector<const Json::Value*> strokes;
        for (const Json::Value& v : r.lines)
            if (v.isObject() && v["cmd"].asString() == "trace-stroke") strokes.push_back(&v);
        ASSERT_EQ(strokes.size(), 5u);
        EXPECT_EQ((*strokes[0])["done"].asInt(), 0);
        EXPECT_EQ((*strokes[0])["misses"].asInt(), 1);
        EXPECT_EQ((*strokes[1])["done"].asInt(), 0);
        EXPECT_EQ((*strokes[1])["misses"].asInt(), 2);
        EXPECT_EQ((*strokes[2])["done"].asInt(), 1);
        EXPECT_EQ((*strokes[4])["done"].asInt(), 3);
        const Json::Value* requests = lastOf(r, "requests");
        ASSERT_NE(requests, nullptr);
        const Json::Value& last = (*requests)["requests"][(*requests)["requests"].size() - 1];
        EXPECT_NE(last["body"].asString().find("\"p2\":\"12-2-0,\""), std::string::npos)
            << last["body"].asString();
    }
}

TEST(WritingDriver, TraceDrawsThroughGivenPointsAndRefusesNonsense) {
    for (const char* bad : {"trace 0.3 10 10\n", "trace -1 10 10 20 20\n", "trace 0.3 a 10 20 20\n",
                            "trace-stroke 5\n"}) {
        SCOPED_TRACE(bad);
        GameRun b = runGame(std::string(kHub) + "open CharacterCard 1\n" + bad,
                            "--fake-net --manual-platform");
        EXPECT_EQ(b.status, 1);
        EXPECT_TRUE(b.lines.back().isMember("error")) << b.last();
    }
    // 一 by hand on the phone, left to right a little wavy through the middle of the box: the
    // character is written and praised; right to left it is not.
    for (const auto& [path, praised] :
         {std::pair<const char*, bool>{"78 259 120 262 160 264 200 270 246 262", true},
          {"246 262 200 270 160 264 120 262 78 259", false}}) {
        SCOPED_TRACE(path);
        GameRun r = runGame(std::string(kHub) + "open CharacterCard 1\ntap writingWrite\n" +
                                "trace 0.5 " + path + "\ntree writingPraise\n",
                            "--fake-net --manual-platform");
        ASSERT_EQ(r.status, praised ? 0 : 1) << r.last();
        EXPECT_EQ(lastOf(r, "trace")->get("points", 0).asInt(), 5);
    }
}
