// Closed places explain themselves on the real path: a child of level 4 at checkpoint 1009
// opens the world, and every region tapped shows and says what opens it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

const char* const kToHub =
    "advance 3.1\ntap go\njava-login platform-text\nadvance 1.05\n"
    "reply {\"id\":\"1004\",\"p1\":\"1\",\"p3\":\"127.0.0.1\",\"p4\":\"28005\",\"p5\":\"K\","
    "\"p6\":\"acct\"}\n"
    "advance 1.05\n"
    "reply "
    "{\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"57,小明,1,10,8,50,10,4,1,2,3,4,5,6,7,"
    "120,1009,pt1001,\"}\n"
    "advance 2.2\ntap-at 160 240\nadvance 0.5\nexpect-screen MenuScene\n";

bool played(const Json::Value& sounds, const std::string& file) {
    for (const auto& s : sounds["sounds"])
        if (s["kind"].asString() == "voice" && s["file"].asString() == file &&
            !s["played"].asString().empty())
            return true;
    return false;
}

}  // namespace

TEST(LockDriver, ALevelFourChildAtCheckpoint1009LearnsWhyEveryRegionIsClosed) {
    struct Case {
        const char* region;
        const char* why;
        const char* voice;  // the first said
    } cases[] = {
        {"huoshan", "闯完第1章开放", "voice/messages.lock_chapter_1.ogg"},
        {"bingyuan", "7级开放，闯完第2章开放", "voice/messages.lock_level_7.ogg"},
        {"kongdao", "9级开放，闯完第3章开放", "voice/messages.lock_level_9.ogg"},
        {"haidi", "11级开放，闯完第4章开放", "voice/messages.lock_level_11.ogg"},
        {"shamo", "12级开放，闯完第5章开放", "voice/messages.lock_level_12.ogg"},
    };
    std::string script =
        std::string(kToHub) + "tap main_shijie\nadvance 6\nexpect-screen ShiJieEnter\n";
    for (const Case& c : cases)
        script += std::string("tap ") + c.region + "\nadvance 0.2\nmessages\nsounds\n" +
                  "tap messagebox_ok\nadvance 4\nexpect-screen ShiJieEnter\n";
    script += "requests\n";
    GameRun r = runGame(script, "--fake-net --manual-platform");
    ASSERT_EQ(r.status, 0) << r.last();
    // Each tap: a box with the reasons, and its voice.
    size_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region);
        while (at < r.lines.size() && r.lines[at]["cmd"].asString() != "messages") ++at;
        ASSERT_LT(at + 1, r.lines.size());
        const Json::Value& shown = r.lines[at]["messages"];
        ASSERT_GT(shown.size(), 0u);
        EXPECT_EQ(shown[shown.size() - 1]["text"].asString(), c.why);
        EXPECT_TRUE(played(r.lines[at + 1], c.voice)) << r.raw[at + 1];
        ++at;
    }
    // Past sign-in nothing was asked of the server: a closed region sends nothing.
    const Json::Value& sent = r.lines.back()["requests"];
    for (const auto& q : sent) EXPECT_EQ(q["body"].asString().find("2120"), std::string::npos);
}
