// Sign-in (1004), game sign-in (2000) and role creation (2001) through the real HTTP ports.
#include <gtest/gtest.h>

#include "Log.h"
#include "ServerHarness.h"
#include "Sessions.h"
#include "protocol/PlatformToken.h"

using namespace server_test;

namespace {

// JsonCpp returns member names in sorted order, so the expected list is alphabetical whatever
// order the server wrote them in.
std::vector<std::string> memberNames(const Answer& a) {
    return a.reply.getMemberNames();
}

}  // namespace

TEST(SignIn, GivesTheGameServerAFreshKeyAndTheAccountName) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    Answer a = h.login({{"id", "1004"}, {"p1", h.token("desktop-amy")}, {"tt", "1"}});
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(memberNames(a), (std::vector<std::string>{"id", "p1", "p3", "p4", "p5", "p6"}));
    EXPECT_EQ(a["id"], "1004");
    EXPECT_EQ(a["p1"], "1");
    EXPECT_EQ(a["p3"], "127.0.0.1");
    EXPECT_EQ(a["p4"], std::to_string(h.gamePort()));
    EXPECT_EQ(a["p6"], "desktop-amy");
    const std::string key = a["p5"];
    // The session's number, a dot and 22 random characters, within the client's 31 bytes.
    EXPECT_EQ(key.substr(0, 2), "1.");
    // Two characters for "1." and 22 random ones make 24. The prefix grows with the session
    // number, so this exact size holds for a single-digit number only.
    EXPECT_EQ(key.size(), 24u);
    // The search starts at index 2 to pass over the number and the dot, which is not in the
    // allowed set.
    EXPECT_EQ(key.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 2),
              std::string::npos);

    // The same account again: the same account row, another key with the next number; the
    // store keeps only hashes.
    std::string second = h.signIn("desktop-amy");
    EXPECT_EQ(second.substr(0, 2), "2.");
    // The numbers in front differ anyway, so only the random parts are compared.
    EXPECT_NE(second.substr(2), key.substr(2));
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM accounts"), 1);
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM sessions WHERE key_hash IN (?, ?)",
                         {server::sha256Hex(key), server::sha256Hex(second)}),
              2);
    // The same query with the plain keys must find nothing, which proves that the column holds the
    // hashes and not the keys themselves.
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM sessions WHERE key_hash IN (?, ?)", {key, second}),
              0);
    EXPECT_FALSE(server::log::contains(key));
}

TEST(SignIn, RefusesTextsThatAreNotTheServersToAccept) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"another secret",
         makePlatformToken("desktop-amy", h.nowSeconds() + 600, h.secret() + "x")},
        {"expired", h.token("desktop-amy", 0)},
        {"malformed", "v1.desktop-amy.123"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        // The log is cleared for each case, so a line left by the one before cannot satisfy the
        // check below.
        server::log::clear();
        Answer a = h.login({{"id", "1004"}, {"p1", c.text}, {"tt", "1"}});
        // The client gets the same answer for all four cases; that the platform text was the cause
        // is found only in the server's log.
        EXPECT_EQ(a.body, R"({"id":"1004","p1":"0"})") << c.name;
        EXPECT_TRUE(server::log::contains("refused 1004 from 127.0.0.1: the platform text"))
            << c.name;
    }
    // A request without p1 is answered just like one with an empty p1.
    EXPECT_EQ(h.login({{"id", "1004"}, {"tt", "1"}}).body, R"({"id":"1004","p1":"0"})");
    // Refused sign-ins must leave no rows behind, neither an account nor a session.
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM accounts"), 0);
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM sessions"), 0);
}

TEST(GameSignIn, ReportsTheAccountNumberAndTheRoleList) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    std::string key = h.signIn("desktop-bo");
    Answer before = h.game({{"id", "2000"}, {"key", key}, {"p1", "desktop-bo"}, {"p2", "1.2"}});
    // There is one account in the store, so the query needs no WHERE. The number is read back and
    // not assumed to be 1.
    const std::string number = std::to_string(h.queryInt("SELECT account_id FROM accounts"));
    EXPECT_EQ(before.body,
              R"({"id":"2000","p1":"1","p2":")" + number + R"(","p3":"0","p4":"0","p5":""})");

    Answer made =
        h.game({{"id", "2001"}, {"key", key}, {"p1", number}, {"p2", "小明"}, {"p3", "1"}});
    // A new role's list: after the number, nickname and sex come exp 0, happiness 10, expMax 30
    // and happiness maximum 10, then level 1. The 20 near the end is the starting fruit.
    const std::string list = number + ",小明,1,0,10,30,10,1,0,0,0,0,0,0,0,20,0,pt1000,";
    EXPECT_EQ(made.body,
              R"({"id":"2001","p1":"1","p2":")" + number + R"(","p3":")" + list + R"("})");
    // The role takes its account's number as its own id.
    EXPECT_EQ(h.queryInt("SELECT role_id FROM roles WHERE account_id = ?", {std::stoll(number)}),
              std::stoll(number));

    Answer after = h.game({{"id", "2000"}, {"key", key}, {"p1", "desktop-bo"}, {"p2", "1.2"}});
    EXPECT_EQ(after["p1"], "1");
    EXPECT_EQ(after["p3"], list);

    // Happiness spent comes back one point per period, read on sign-in.
    h.exec("UPDATE roles SET kaixinzhi = 4, kaixin_at = ?", {h.nowSeconds()});
    // That is 2399 seconds, or three whole periods of 600 with 599 seconds over. Happiness goes
    // from 4 to 7, and the unfinished fourth period adds nothing.
    h.advance(3 * 600 + 599);
    key = h.signIn("desktop-bo");  // the first key has timed out meanwhile
    after = h.game({{"id", "2000"}, {"key", key}, {"p1", "desktop-bo"}, {"p2", "1.2"}});
    EXPECT_EQ(after["p3"], number + ",小明,1,0,7,30,10,1,0,0,0,0,0,0,0,20,0,pt1000,");
}

TEST(GameSignIn, RefusesAnotherNameOrAnOldClient) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    std::string key = h.signIn("desktop-bo");
    // The second account really exists, so the refusal below comes from the name not belonging to
    // the key and not from the name being unknown.
    h.signIn("desktop-cy");
    EXPECT_EQ(h.game({{"id", "2000"}, {"key", key}, {"p1", "desktop-cy"}, {"p2", "1.2"}}).body,
              R"({"id":"2000","p1":"0"})");
    // An old version is refused with 2009 in p2, while a wrong name gets no reason at all. The
    // request without p2 further down is treated as an old version.
    EXPECT_EQ(h.game({{"id", "2000"}, {"key", key}, {"p1", "desktop-bo"}, {"p2", "1.1"}}).body,
              R"({"id":"2000","p1":"0","p2":"2009"})");
    EXPECT_EQ(h.game({{"id", "2000"}, {"key", key}, {"p1", "desktop-bo"}}).body,
              R"({"id":"2000","p1":"0","p2":"2009"})");
}

TEST(RoleCreation, RefusesBadFieldsAndASecondRole) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    std::string key = h.signIn("desktop-bo");
    h.signIn("desktop-cy");
    const std::string number =
        std::to_string(h.queryInt("SELECT account_id FROM accounts WHERE name = 'desktop-bo'"));
    const std::string otherNumber =
        std::to_string(h.queryInt("SELECT account_id FROM accounts WHERE name = 'desktop-cy'"));
    struct Case {
        const char* why;
        Members members;
    };
    // Each case spoils one field and keeps the others good, so a refusal can be put down to that
    // field. Eleven characters is one more than the ten a nickname may have.
    const Case cases[] = {
        {"another account's number", {{"p1", otherNumber}, {"p2", "小明"}, {"p3", "1"}}},
        {"no number", {{"p2", "小明"}, {"p3", "1"}}},
        {"empty nickname", {{"p1", number}, {"p2", ""}, {"p3", "1"}}},
        {"a comma", {{"p1", number}, {"p2", "小,明"}, {"p3", "1"}}},
        {"only spaces", {{"p1", number}, {"p2", "  "}, {"p3", "1"}}},
        {"only invisible characters",
         {{"p1", number}, {"p2", "\xe2\x80\x8b\xef\xbb\xbf"}, {"p3", "1"}}},
        {"a direction override", {{"p1", number}, {"p2", "\xe2\x80\xae明小"}, {"p3", "1"}}},
        {"eleven characters", {{"p1", number}, {"p2", "abcdefghijk"}, {"p3", "1"}}},
        {"sex 2", {{"p1", number}, {"p2", "小明"}, {"p3", "2"}}},
        {"no sex", {{"p1", number}, {"p2", "小明"}}},
    };
    for (const Case& c : cases) {
        // The case is const, so its members are copied before the id and key common to all cases
        // are added.
        Members m = c.members;
        m["id"] = "2001";
        m["key"] = key;
        EXPECT_EQ(h.game(m).body, R"({"id":"2001","p1":"0"})") << c.why;
    }
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM roles"), 0);

    Members good{{"id", "2001"}, {"key", key}, {"p1", number}, {"p2", "小明"}, {"p3", "0"}};
    EXPECT_EQ(h.game(good)["p1"], "1");
    // Another nickname, otherwise valid, shows that it is the existing role that causes the
    // refusal.
    good["p2"] = "小红";
    EXPECT_EQ(h.game(good).body, R"({"id":"2001","p1":"0"})");
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM roles"), 1);
    // Sex 0 is a valid choice and must be stored as sent, not taken for an absent value.
    EXPECT_EQ(h.queryInt("SELECT sex FROM roles"), 0);
}

TEST(SignIn, OnlyNewAccountsTakeANumberAndNumbersStopAtTheClientsRange) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    // Three sign-ins of one account must use up a single number, so the next new account gets 2
    // and not 4.
    ASSERT_FALSE(h.signIn("desktop-a").empty());
    ASSERT_FALSE(h.signIn("desktop-a").empty());
    ASSERT_FALSE(h.signIn("desktop-a").empty());
    ASSERT_FALSE(h.signIn("desktop-b").empty());
    EXPECT_EQ(h.queryInt("SELECT account_id FROM accounts WHERE name = 'desktop-b'"), 2);

    // The last number the client can hold still makes a role; past it nobody is signed in.
    if (h.db().dialect() == server::Dialect::Postgresql) {
        // setval marks the value as already used, so the next account gets 2147483647. It goes
        // through queryInt because it is a SELECT that returns a row.
        h.queryInt("SELECT setval(pg_get_serial_sequence('accounts', 'account_id'), 2147483646)");
    } else {
        // SQLite keeps the last number given out in this table, so the next insert takes one more,
        // the same 2147483647 as in the other branch.
        h.exec("UPDATE sqlite_sequence SET seq = 2147483646 WHERE name = 'accounts'");
    }
    ServerHarness::Player last = h.newPlayer("desktop-last");
    EXPECT_EQ(last.roleId, 2147483647);
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM roles WHERE role_id = 2147483647"), 1);
    server::log::clear();
    // The next number would be 2147483648, which does not fit a signed 32-bit integer, so the
    // sign-in is refused and no account row is left.
    EXPECT_EQ(h.login({{"id", "1004"}, {"p1", h.token("desktop-over")}, {"tt", "1"}}).body,
              R"({"id":"1004","p1":"0"})");
    EXPECT_TRUE(server::log::contains("no account numbers left"));
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM accounts WHERE name = 'desktop-over'"), 0);
    EXPECT_FALSE(h.signIn("desktop-a").empty());  // existing accounts still sign in
}
