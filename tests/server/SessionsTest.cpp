#include <gtest/gtest.h>

#include <set>

#include "Config.h"
#include "ServerHarness.h"
#include "Sessions.h"
#include "db/Migrations.h"
#include "db/SqliteDatabase.h"

using namespace server;

TEST(SessionKey, HasEnoughRandomBitsAndFitsTheClient) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string key = newSessionKey();
        ASSERT_EQ(key.size(), 22u);  // 128 bits in base64url; the client keeps 31 bytes
        EXPECT_EQ(key.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Session, LiveWhileUsedStoredOnlyAsAHash) {
    server_test::TempDir dir;
    std::string error;
    auto db = SqliteDatabase::open(dir.path() + "/t.db", error);
    ASSERT_TRUE(db && migrate(*db));
    Config config;
    ASSERT_TRUE(
        config.loadText("server.xml", "<s><sessionIdleSeconds>100</sessionIdleSeconds></s>"));
    const int64_t t0 = 1'000'000;

    std::string key;
    {
        auto tx = db->begin();
        tx->exec("INSERT INTO accounts (account_id, name, created_at) VALUES (7, 'a', 0)");
        key = createSession(*tx, config, 7, t0);
        ASSERT_FALSE(key.empty());
        EXPECT_TRUE(tx->queryOne("SELECT 1 FROM sessions WHERE key_hash = ?", {sha256Hex(key)}));
        EXPECT_FALSE(tx->queryOne("SELECT 1 FROM sessions WHERE key_hash = ?", {key}));
        ASSERT_TRUE(tx->commit());
    }
    struct Step {
        int64_t at;
        bool live;
    };
    // Each use restarts the idle time; 100 s without one ends the key.
    const Step steps[] = {{t0 + 99, true}, {t0 + 198, true}, {t0 + 298, false}, {t0 + 299, false}};
    for (const Step& s : steps) {
        auto tx = db->begin();
        std::optional<int64_t> account = sessionAccount(*tx, config, key, s.at);
        EXPECT_EQ(account.has_value(), s.live) << s.at;
        if (account) {
            EXPECT_EQ(*account, 7);
        }
        ASSERT_TRUE(tx->commit());
    }
    auto tx = db->begin();
    EXPECT_FALSE(sessionAccount(*tx, config, "", t0));
    EXPECT_FALSE(sessionAccount(*tx, config, key + "x", t0));
    // A new sign-in sweeps keys that timed out.
    createSession(*tx, config, 7, t0 + 1000);
    EXPECT_EQ(tx->queryOne("SELECT COUNT(*) FROM sessions")->getInt(size_t{0}), 1);
}
