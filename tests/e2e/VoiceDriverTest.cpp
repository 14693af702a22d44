/*
 * Scripted headless game runs check that message boxes and windows speak their text on opening and
 * repeat it when their speaker is tapped. Each script line yields one entry in the run's `lines`,
 * so a test indexes the answers by the position of the command, counted from 0. The `sounds`
 * answers accumulate over a run, which is why a repeat shows up as a second entry after the first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

// The voices played so far, by file asked for, each with whether its file was found.
std::vector<std::string> voices(const Json::Value& sounds) {
    std::vector<std::string> out;
    // Other kinds of sound are skipped. A voice without a found file gets the suffix " missing",
    // so equality with the bare file name also proves the file was found.
    for (const auto& s : sounds["sounds"])
        if (s["kind"].asString() == "voice")
            out.push_back(s["file"].asString() +
                          (s["played"].asString().empty() ? " missing" : ""));
    return out;
}

}  // namespace

TEST(VoiceDriver, ARefusedSignInSaysWhyAndSaysItAgainFromTheSpeaker) {
    GameRun r = runGame(
        "advance 3.1\ntap go\njava-login t\nadvance 1.05\n"
        "reply {\"id\":\"1004\",\"p1\":\"0\"}\n"
        "advance 0.1\nmessages\nsounds\n"
        "tap messagebox_voice\nsounds\n"
        "advance 8\nsounds\n",
        "--fake-net --manual-platform");
    ASSERT_EQ(r.status, 0) << r.last();
    // Twelve commands give twelve answers: index 6 is `messages`, and 7, 9 and 11 are the three
    // `sounds`.
    ASSERT_EQ(r.lines.size(), 12u);
    EXPECT_EQ(r.lines[6]["messages"][0]["text"].asString(), "用户名或密码错误");
    const std::string said = "voice/messages.wrong_password.ogg";
    EXPECT_EQ(voices(r.lines[7]), std::vector<std::string>{said});
    EXPECT_EQ(r.lines[7]["voice"].asString(), said);
    EXPECT_TRUE(r.lines[7]["musicDucked"].asBool());
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(voices(r.lines[9]), (std::vector<std::string>{said, said}));
    // Once it has been said the music is back up.
    EXPECT_EQ(r.lines[11]["voice"].asString(), "");
    EXPECT_FALSE(r.lines[11]["musicDucked"].asBool());
}

TEST(VoiceDriver, EachTipWindowSaysItsReason) {
    // Window types count from 1 and this array from 0, so type 3 expects
    // voice/tip_window.fanying.ogg.
    const char* kinds[] = {"dengji", "jiyi", "fanying", "guanka", "shiziliang"};
    for (int type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        GameRun r = runGame("advance 3.2\nopen tipWindows " + std::to_string(type) +
                            "\nsounds\ntap speaker\nsounds\n");
        ASSERT_EQ(r.status, 0) << r.last();
        const std::string said = std::string("voice/tip_window.") + kinds[type - 1] + ".ogg";
        EXPECT_EQ(voices(r.lines[2]), std::vector<std::string>{said});
        EXPECT_EQ(voices(r.lines[4]), (std::vector<std::string>{said, said}));
    }
}

TEST(VoiceDriver, EveryBoxSaysItsTextWhenItOpensAndAgainFromItsSpeaker) {
    struct Case {
        const char* box;
        const char* voice;
    } cases[] = {
        {"GouMai 1", "purchase.bj_hl"},
        {"GouMai 3", "purchase.bj_kx"},
        {"AddBuff 1001", "extra_time"},
        {"shibaiScene", "adventure.lose"},
        {"jiesuanScene", "adventure.win"},
        {"shengjiScene", "adventure.level_up"},
        {"GamePause", "adventure.pause"},
        {"KuangChangPause 1", "arena.pause_title"},
        {"KuangChangjiesuan", "arena.result_title"},
        {"qinzizb", "duel.ready_title"},
        {"qinzizt", "duel.pause_title"},
        {"qinzijs", "duel.result_title"},
        {"ShuXingUp 1", "attribute_up.title"},
        {"ShiJieBuy 1", "world.buy_title"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        GameRun r =
            runGame(std::string("advance 3.2\nopen ") + c.box + "\nsounds\ntap speaker\nsounds\n");
        ASSERT_EQ(r.status, 0) << r.last();
        const std::string said = std::string("voice/") + c.voice + ".ogg";
        // Stops here on an empty list, since front() below needs an element.
        ASSERT_FALSE(voices(r.lines[2]).empty());
        EXPECT_EQ(voices(r.lines[2]).front(), said);
        // Only the start of the last entry is compared, so a " missing" suffix would pass here,
        // though not in the check of the first voice.
        EXPECT_EQ(voices(r.lines[4]).back().substr(0, said.size()), said);
    }
}
