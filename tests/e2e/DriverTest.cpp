/*
 * Runs the real game binary with a scripted session and checks what it reports: start-up screens,
 * frame options, screenshots, error lines, state writes, frame-limited runs and opened boxes. Most
 * tests hand runGame a script and options, then read back the exit status and one parsed JSON
 * object per command, in script order, so a command's position is its index in the answers. The
 * test without a script starts the binary through a shell instead and compares its plain output.
 * Tests share no state, as each starts its own runs.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/GameRun.h"

// The script pins the change of screen to a narrow window: 1.9 + 0.2 + 0.85 = 2.95 s still shows
// LogoScene, and 0.1 s more, 3.05 s, shows GameLogins. The tap at 1.9 s must not cut the wait
// short.
TEST(Driver, LogoThenHealthNoticeThenSignIn) {
    GameRun r = runGame(
        "# the first screens\n"
        "screen\n"
        "tree\n"
        "advance 1.9\n"
        "tap-at 160 240\n"
        "advance 0.2\n"
        "tree\n"
        "advance 0.85\n"
        "expect-screen LogoScene\n"
        "state\n"
        "advance 0.1\n"
        "expect-screen GameLogins\n");
    ASSERT_EQ(r.status, 0) << r.last();
    // Twelve script lines give eleven answers, because the # line produces none. The fixed indices
    // below depend on this count, so adding a command to the script shifts them.
    ASSERT_EQ(r.lines.size(), 11u);
    EXPECT_EQ(r.lines[0]["screen"].asString(), "LogoScene");
    EXPECT_EQ(r.lines[0]["cmd"].asString(), "screen");
    // Looks only at the direct children of the tree's first child, in tree order; nodes without a
    // picture are skipped and deeper ones are not visited.
    auto pictures = [](const Json::Value& tree) {
        std::vector<std::string> out;
        for (const auto& c : tree["tree"]["children"][0]["children"])
            if (c.isMember("picture")) out.push_back(c["picture"].asString());
        return out;
    };
    EXPECT_EQ(pictures(r.lines[1]), std::vector<std::string>{"logo.png"});
    // The second tree is taken at 2.1 s: the notice has joined the logo by then, not replaced it.
    EXPECT_EQ(pictures(r.lines[5]),
              (std::vector<std::string>{"logo.png", "jiankangyouxigonggao.png"}));
    const Json::Value& state = r.lines[8];
    EXPECT_EQ(state["sceneId"].asInt(), 1);
    EXPECT_EQ(state["RoleData"]["checkPointId"].asInt(), 1010);
    EXPECT_EQ(state["frame"]["device"].asString(), "android");
    EXPECT_EQ(state["frame"]["resourceDirectory"].asString(), "GameResHD");
    EXPECT_EQ(state["frame"]["fitPolicy"].asString(), "show-all");
    EXPECT_DOUBLE_EQ(state["frame"]["contentScale"].asDouble(), 2.0);
    EXPECT_EQ(state["frame"]["designSize"][0].asInt(), 320);
    EXPECT_EQ(state["frame"]["designSize"][1].asInt(), 480);
    // Compared with a tolerance, since 1/60 has no exact binary form.
    EXPECT_NEAR(state["frame"]["frameInterval"].asDouble(), 1.0 / 60, 1e-9);
}

TEST(Driver, FrameOptionsReachTheState) {
    struct Case {
        const char* options;
        const char* device;
        const char* dir;
        const char* policy;
        int designW;
    };
    // The two small-phone rows differ by one pixel of width: 1136x640 picks resources_iphonehd,
    // 1137x640 falls to resources_iphone. Only the tablet row has a design width of 640.
    const Case cases[] = {
        {"--frame 1080x1920", "android", "GameResHD", "show-all", 320},
        {"--device small-phone --frame 1136x640", "small-phone", "resources_iphonehd", "show-all",
         320},
        {"--device small-phone --frame 1137x640", "small-phone", "resources_iphone", "show-all",
         320},
        {"--device large-tablet --frame 1024x768", "large-tablet", "resources_ipadhd", "show-all",
         640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        GameRun r = runGame("advance 0.1\nstate\n", c.options);
        // An ASSERT leaves the whole test, so a failing row also keeps the later rows from
        // running; the trace above names the row.
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(r.lines.size(), 2u);
        const Json::Value& f = r.lines[1]["frame"];
        EXPECT_EQ(f["device"].asString(), c.device);
        EXPECT_EQ(f["resourceDirectory"].asString(), c.dir);
        EXPECT_EQ(f["fitPolicy"].asString(), c.policy);
        EXPECT_EQ(f["designSize"][0].asInt(), c.designW);
        // The row's folder holds the configuration: no gate reads 0.
        for (const char* gate : {"memoryLv", "reactionLv", "duelLv", "worldLv"})
            EXPECT_GT(r.lines[1]["LevelGates"][gate].asInt(), 0) << gate;
    }
}

TEST(Driver, ScreenshotIsTheFrameSize) {
    std::string file = makeTempDir() + "/shot.png";
    GameRun r = runGame("advance 2.1\nscreenshot " + file + "\n", "--frame 1080x1920");
    ASSERT_EQ(r.status, 0);
    unsigned w = 0, h = 0;
    ASSERT_TRUE(pngSize(file, w, h));
    // The picture has the frame's pixels, not the 320-wide design size that the same frame gets in
    // the test above.
    EXPECT_EQ(w, 1080u);
    EXPECT_EQ(h, 1920u);
}

TEST(Driver, BadCommandsFailWithAClearLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Each row fails for a different reason, from an unknown word to a bad argument or a screen
    // that is not showing; the text is matched as a part of the error.
    const Case cases[] = {
        {"jump 3", "unknown command"},
        {"advance soon", "not a number"},
        {"tap nothing_here", "no visible node"},
        {"key home", "unknown key"},
        {"set RoleData.noSuchField 3", "cannot set"},
        {"expect-screen MenuScene", "expected screen"},
        {"touch begin 0 10", "expects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        GameRun r = runGame(std::string("screen\n") + c.line + "\nscreen\n");
        EXPECT_EQ(r.status, 1);
        ASSERT_EQ(r.lines.size(), 2u);  // the run stops at the failing line
        EXPECT_NE(r.lines[1]["error"].asString().find(c.error), std::string::npos) << r.raw[1];
    }
}

TEST(Driver, SetWritesStateFields) {
    GameRun r = runGame(
        "set RoleData.level 9\nset RoleData.nickName 小明\nexpect-state RoleData.level 9\n"
        "expect-state RoleData.nickName 小明\n");
    // The script does its own comparing through expect-state, for a number and for non-ASCII text,
    // so the exit status is all that is left to check.
    EXPECT_EQ(r.status, 0) << r.last();
}

// --frames ends a run after its frames, in the window too (on SDL's dummy drivers, where the
// window's sound opens on a worker and a device is always there).
TEST(Driver, FramesEndARunWithoutAScript) {
    struct Case {
        const char* how;
        int frames;
    };
    const Case cases[] = {{"--headless", 1}, {"--headless", 30}, {"", 1}, {"", 3}};
    for (const Case& c : cases) {
        std::string dir = makeTempDir();
        // Standard error goes to a log file, which keeps the pipe to standard output alone for the
        // exact comparison below. The driver variables apply to this one command only.
        std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + std::string(SPROUT_BIN) +
                          " " + c.how + " --frames " + std::to_string(c.frames) + " --writable " +
                          dir + "/w 2>" + dir + "/log";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string out;
        char buf[256];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        // pclose gives a wait status, not an exit code: WIFEXITED has to hold before WEXITSTATUS
        // means anything, and a run killed by a signal stops here.
        int st = pclose(p);
        std::string what = std::string(c.how) + " " + std::to_string(c.frames);
        ASSERT_TRUE(WIFEXITED(st)) << what;
        EXPECT_EQ(WEXITSTATUS(st), 0) << what;
        // The whole output must match, so 30 frames give {"frames":30} and a newline, with nothing
        // before or after.
        EXPECT_EQ(out, "{\"frames\":" + std::to_string(c.frames) + "}\n") << what;
        std::ifstream logFile(dir + "/log");
        std::string log((std::istreambuf_iterator<char>(logFile)), {});
        EXPECT_EQ(log.find("sound is off"), std::string::npos) << what << ": " << log;
    }
}

// The 3.2 s wait passes the logo, so the boxes open over GameLogins. The unknown box comes last
// because a failing command ends the run; its error is the sixth answer.
TEST(Driver, OpenAddsARegisteredBoxOverTheShownScreen) {
    GameRun r = runGame(
        "advance 3.2\nopen tipWindows 1\nscreen\nopen MenuLayer\nscreen\nopen NoSuchBox 1\n");
    EXPECT_EQ(r.status, 1);
    ASSERT_EQ(r.lines.size(), 6u) << r.last();
    EXPECT_EQ(r.lines[1]["box"], "tipWindows");
    EXPECT_EQ(r.lines[2]["screen"], "GameLogins");
    EXPECT_EQ(r.lines[2]["overlays"][0], "tipWindows");
    EXPECT_EQ(r.lines[3]["box"], "MenuLayer") << "the value may be left out";
    // The second box is stacked on the first, which stays open.
    EXPECT_EQ(r.lines[4]["overlays"].size(), 2u);
    const std::string error = r.lines[5]["error"].asString();
    EXPECT_NE(error.find("no box called \"NoSuchBox\""), std::string::npos) << error;
    EXPECT_NE(error.find("GouMai"), std::string::npos) << "the error lists the boxes";
}
