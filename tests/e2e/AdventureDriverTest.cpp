// The adventure through the driver with crafted replies (--fake-net): the forms of the
// settlement's reply that a real server never sends, and a refused retry.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/GameRun.h"
#include "support/RealServer.h"

namespace {
const char* const kToList[] = {
    "advance 3.1",
    "tap go",
    "java-login platform-text",
    "advance 1.05",
    "reply {\"id\":\"1004\",\"p1\":\"1\",\"p3\":\"127.0.0.1\",\"p4\":\"28005\",\"p5\":\"K\","
    "\"p6\":\"acct\"}",
    "advance 1.05",
    "reply {\"id\":\"2000\",\"p1\":\"1\",\"p2\":\"57\",\"p3\":\"57,小明,1,0,10,30,10,1,0,0,0,0,0,"
    "0,0,20,0,pt1000,\"}",
    "advance 1",
    "tap-at 20 60",
    "advance 1",
    "tap-at 20 60",
    "advance 1",
    "tap-at 20 60",
    "advance 2",
    "expect-screen MenuScene",
    "tap chuzheng",
    "advance 4",
    "tap bigmap1",
    "advance 5.5",
    "expect-screen SmallCheckPoints",
};

class AdventureDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable directory of its own: what the game keeps (how to play seen) starts empty.
        game_ = std::make_unique<LiveGame>("--fake-net --manual-platform --writable " +
                                           makeTempDir("sprout-adventure"));
        ASSERT_TRUE(game_->up());
        for (const char* line : kToList) run(line);
    }
    Json::Value run(const std::string& line) {
        Json::Value v = game_->run(line);
        EXPECT_FALSE(v.isNull() || v.isMember("error")) << line << ": " << game_->lastLine();
        return v;
    }
    std::string topOverlay() {
        Json::Value o = run("screen")["overlays"];
        return o.empty() ? "" : o[o.size() - 1].asString();
    }
    // Checkpoint 1001 played to its target by the button of the lowest object's colour; the
    // settlement request is then open.
    void winFirstCheckpoint() {
        run("tap ZGK1001");
        run("reply {\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"9\"}");
        run("advance 1.5");
        run("expect-screen GameScene7");
        // A new role is first shown how to play; GO starts the countdown.
        run("tap howto_go");
        run("advance 3.3");
        for (int round = 0; round < 300 && !settling(); ++round) {
            Json::Value tree = run("tree")["tree"];
            for (int i = 0; i < 15; ++i) {
                const Json::Value* c = findNamed(tree, "cell" + std::to_string(i));
                if (!c || !(*c)["visible"].asBool()) continue;
                run("tap button" + std::to_string((*c)["tag"].asInt() - 100));
                break;
            }
            run("advance 0.25");
        }
        ASSERT_TRUE(settling());
    }
    bool settling() {
        // Kept: a range over a member of the temporary answer would outlive it.
        Json::Value requests = run("requests")["requests"];
        for (const auto& q : requests)
            if (q["open"].asBool() && q["body"].asString().find("\"2101\"") != std::string::npos)
                return true;
        return false;
    }
    std::unique_ptr<LiveGame> game_;
};
}  // namespace

TEST_F(AdventureDriver, AWinReplyWithoutASemicolonMarksItsOneCharacter) {
    winFirstCheckpoint();
    // "p7" is a bare id: nothing is dropped before it. Zero stars animate no star.
    run("reply {\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"1\",\"p4\":\"1,20,30,9,10,21,1001\","
        "\"p5\":\"20,1,1,1\",\"p6\":\"ZGK1001,1,75,60,8,1,0,0,ZDS1001,0\",\"p7\":\"12\"}");
    run("advance 0.2");
    EXPECT_EQ(topOverlay(), "jiesuanScene");
    Json::Value state = run("state");
    EXPECT_EQ(state["WorldRegion"][0]["charLearned"][11].asInt(), 1);
    EXPECT_EQ(state["PlayResult"]["learnedChars"][0].asString(), "");  // 12 is no word of 1001
    Json::Value tree = run("tree")["tree"];
    EXPECT_EQ(textOf(tree, "time"), "01:15");
    for (int k = 1; k <= 3; ++k) {
        const Json::Value* star = findNamed(tree, "xing_" + std::to_string(k));
        ASSERT_NE(star, nullptr);
        EXPECT_EQ((*star)["children"][0]["picture"].asString(), "jiesuan_1/xing.png") << k;
        // No character was taught: no empty card and no line over them.
        const Json::Value* card = findNamed(tree, "zikuang" + std::to_string(k));
        ASSERT_NE(card, nullptr);
        EXPECT_FALSE((*card)["visible"].asBool()) << k;
    }
    EXPECT_FALSE((*findNamed(tree, "xinzi"))["visible"].asBool());
    EXPECT_EQ(findNamed(tree, "learned"), nullptr);
}

// The characters a won checkpoint taught (一 二 三, ids 1 to 3) stand large over the victory box,
// each a third of the screen wide or more, said after the box's line in turn, until a tap beside
// them; with none taught no card and no 认识了新字 is drawn.
TEST_F(AdventureDriver, TheCharactersLearnedAreShownLargeSaidInTurnAndStayUntilTapped) {
    winFirstCheckpoint();
    run("reply {\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"1\",\"p4\":\"1,20,30,9,10,21,1001\","
        "\"p5\":\"20,1,1,1\",\"p6\":\"ZGK1001,1,75,60,8,3,0,0,ZDS1001,0\",\"p7\":\"1,2,3\"}");
    run("advance 0.2");
    Json::Value overlays = run("screen")["overlays"];
    ASSERT_GE(overlays.size(), 2u);
    EXPECT_EQ(overlays[0].asString(), "jiesuanScene");
    EXPECT_EQ(overlays[1].asString(), "LearnedCharacters");
    Json::Value tree = run("tree")["tree"];
    const char* chars[] = {"一", "二", "三"};
    for (int k = 1; k <= 3; ++k) {
        const Json::Value* card = findNamed(tree, "learned_" + std::to_string(k));
        ASSERT_NE(card, nullptr) << k;
        EXPECT_EQ((*card)["picture"].asString(), std::string("zi/") + chars[k - 1] + ".png");
        EXPECT_GE((*card)["size"][0].asFloat() * (*card)["scale"][0].asFloat(), 320.0f / 3) << k;
    }
    run("advance 15");
    std::vector<std::string> heard;
    const Json::Value sounds = run("sounds")["sounds"];
    for (const auto& sound : sounds)
        if (sound["kind"].asString() == "voice") heard.push_back(sound["file"].asString());
    // What was said before, the eye-rest reminder and how to play, is left out.
    ASSERT_GE(heard.size(), 5u);
    heard.erase(heard.begin(), heard.end() - 5);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"voice/adventure.win.ogg", "voice/adventure.learned.ogg",
                                        "shizi/一.ogg", "shizi/二.ogg", "shizi/三.ogg"}));
    // Still there after all was said; a tap beside the cards leaves the box.
    EXPECT_NE(findNamed(run("tree")["tree"], "learned"), nullptr);
    run("tap-at 160 6");
    tree = run("tree")["tree"];
    EXPECT_EQ(findNamed(tree, "learned"), nullptr);
    EXPECT_TRUE((*findNamed(tree, "zikuang1"))["visible"].asBool());
    EXPECT_TRUE((*findNamed(tree, "xinzi"))["visible"].asBool());
}

TEST_F(AdventureDriver, AWinTheServerCountsLostOpensTheDefeatBoxAndARefusedRetryKeepsIt) {
    winFirstCheckpoint();
    run("reply {\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"0\",\"p4\":\"1,0,30,9,10,20,0\"}");
    run("advance 0.2");
    EXPECT_EQ(topOverlay(), "shibaiScene");
    run("expect-state RoleData.checkPointId 0");
    run("expect-state RoleData.kaixinzhi 9");
    // A refusal and a failure each say so over the box; closed, the box is still there.
    for (const char* reply : {"reply {\"id\":\"2100\",\"p1\":\"0\"}", "reply-fail"}) {
        SCOPED_TRACE(reply);
        run("tap chongxinkaishi");
        run(reply);
        run("advance 0.2");
        ASSERT_NE(findNamed(run("tree")["tree"], "messagebox_ok"), nullptr);
        run("tap messagebox_ok");
        run("advance 0.2");
        EXPECT_EQ(topOverlay(), "shibaiScene");
    }
    run("tap chongxinkaishi");
    run("reply {\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"8\"}");
    run("expect-state RoleData.kaixinzhi 8");
    run("advance 1.5");
    run("expect-screen GameScene7");
}

TEST_F(AdventureDriver, ANewRoleIsShownHowToPlayOnceAndAgainFromThePauseBox) {
    auto voiceCount = [this] {
        int n = 0;
        Json::Value sounds = run("sounds")["sounds"];
        for (const auto& s : sounds)
            n += s["kind"].asString() == "voice" &&
                 s["file"].asString() == "voice/how_to_play.line.ogg" &&
                 !s["played"].asString().empty();
        return n;
    };
    run("tap ZGK1001");
    run("reply {\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"9\"}");
    run("advance 1.5");
    run("expect-screen GameScene7");
    EXPECT_EQ(voiceCount(), 1);
    const std::string full = textOf(run("tree")["tree"], "remaining");
    run("tap speaker");
    EXPECT_EQ(voiceCount(), 2);
    // The hand goes on showing until GO; the clock waits.
    run("advance 8");
    Json::Value tree = run("tree")["tree"];
    ASSERT_NE(findNamed(tree, "hand"), nullptr);
    EXPECT_EQ(findNamed(tree, "countdown"), nullptr);
    EXPECT_EQ(textOf(tree, "remaining"), full);
    run("tap howto_go");
    run("advance 3.3");
    tree = run("tree")["tree"];
    EXPECT_EQ(findNamed(tree, "howto"), nullptr);

    // From the pause box, with the clock held while it shows.
    run("tap pause");
    run("tap howto");
    EXPECT_EQ(voiceCount(), 3);
    const std::string left = textOf(run("tree")["tree"], "remaining");
    run("advance 4");
    EXPECT_EQ(textOf(run("tree")["tree"], "remaining"), left);
    run("tap howto_go");
    run("advance 1");
    EXPECT_NE(textOf(run("tree")["tree"], "remaining"), left);

    // Back on the list and into the first checkpoint again: the role has seen it.
    run("tap pause");
    run("tap tuichu_btn");
    run("reply {\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"0\",\"p4\":\"1,0,30,9,10,20,0\"}");
    run("advance 1.5");
    run("expect-screen SmallCheckPoints");
    run("tap ZGK1001");
    run("reply {\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"8\"}");
    run("advance 1.5");
    run("expect-screen GameScene7");
    EXPECT_EQ(findNamed(run("tree")["tree"], "howto"), nullptr);
}
