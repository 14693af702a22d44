/*
 * Runs short command scripts through runGame and checks the exit status and the JSON line each
 * executed command leaves, so that network commands used in the wrong state or with bad arguments
 * end in a clear error. Each test starts its own run, and the flags decide which network commands
 * are accepted.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/GameRun.h"

TEST(NetDriver, FakeNetListsNothingAndRefusesToAnswerWhenNothingIsOpen) {
    GameRun r = runGame("requests\nadvance 0.5\nreply {\"p1\":\"1\"}\nrequests\n", "--fake-net");
    EXPECT_EQ(r.status, 1);
    // Four commands but three lines: the run stops at the failed reply, so the last "requests"
    // never reports.
    ASSERT_EQ(r.lines.size(), 3u);
    EXPECT_EQ(r.lines[0]["cmd"], "requests");
    EXPECT_TRUE(r.lines[0]["requests"].isArray());
    EXPECT_EQ(r.lines[0]["requests"].size(), 0u);
    EXPECT_EQ(r.lines[2]["cmd"], "reply");
    EXPECT_EQ(r.lines[2]["error"], "no request is open");
}

TEST(NetDriver, CommandsThatDoNotFitTheNetworkFail) {
    struct Case {
        const char* script;
        const char* flags;
        const char* error;  // a fragment of the error line
    };
    // The first two rows lack the flag, so the error must name it; "reply-status 500" is a valid
    // status and fails only because no request is open.
    const Case cases[] = {
        {"reply {}\n", "", "--fake-net"},
        {"reply-fail\n", "", "--fake-net"},
        {"reply-status 500\n", "--fake-net", "no request is open"},
        {"reply-status abc\n", "--fake-net", "not a number"},
        {"reply-status 42\n", "--fake-net", "not an HTTP status"},
        {"wait-net 1\n", "--fake-net", "reply commands"},
        {"wait-net -1\n", "", "negative"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameRun r = runGame(c.script, c.flags);
        EXPECT_EQ(r.status, 1);
        ASSERT_EQ(r.lines.size(), 1u);
        EXPECT_NE(r.lines[0]["error"].asString().find(c.error), std::string::npos)
            << r.lines[0]["error"].asString();
    }
}

TEST(NetDriver, WaitNetWithNothingOpenReturnsAtOnce) {
    GameRun r = runGame("wait-net 30\nrequests\n", "--login-server 127.0.0.1:9");
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.lines[0]["open"], 0);
    EXPECT_EQ(r.lines[1]["requests"].size(), 0u);
}
