/*
 * Checks session keys against a real SQLite store: how they are made, stored, numbered and timed
 * out, and how keys from the older schema live on. Time is an argument to each call, so the tests
 * step through idle periods without waiting. With the idle limit set to 100 s, createSession
 * issues a key and sweeps dead sessions, while sessionAccount looks a key up and restarts its idle
 * time. Each change lasts only if its transaction commits.
 */
#include <gtest/gtest.h>

#include <set>

#include "Config.h"
#include "ServerHarness.h"
#include "Sessions.h"
#include "db/Migrations.h"
#include "db/SqliteDatabase.h"

using namespace server;

namespace {

// Wraps each operation in a transaction of its own, as separate requests would have. A constructor
// can't use ASSERT, so setup failures are gathered in ok, which a test must check before it uses
// the store.
class SessionStore {
  public:
    // A store with the whole schema, or with every step but `skipped`.
    explicit SessionStore(int skipped = 0) {
        std::string error;
        db = SqliteDatabase::open(dir.path() + "/t.db", error);
        std::vector<Migration> steps;
        for (const Migration& m : migrations()) {
            if (m.version != skipped) steps.push_back(m);
        }
        ok = db && migrate(*db, steps);
        ok = ok &&
             config.loadText("server.xml", "<s><sessionIdleSeconds>100</sessionIdleSeconds></s>");
        if (ok) exec("INSERT INTO accounts (account_id, name, created_at) VALUES (7, 'a', 0)");
    }
    // Gives "" when the commit fails, since a key whose row was not stored is worth nothing.
    std::string create(int64_t now) {
        auto tx = db->begin();
        std::string key = createSession(*tx, config, 7, now);
        return tx->commit() ? key : "";
    }
    // Looking a key up also records its use, so the commit is needed for the new idle time to
    // reach the next call.
    std::optional<int64_t> account(const std::string& key, int64_t now) {
        auto tx = db->begin();
        std::optional<int64_t> account = sessionAccount(*tx, config, key, now);
        if (!tx->commit()) return std::nullopt;
        return account;
    }
    // For queries that give a row; the result is read without a check.
    int64_t queryInt(const std::string& sql, const Params& params = {}) {
        auto tx = db->begin();
        return tx->queryOne(sql, params)->getInt(size_t{0});
    }
    void exec(const std::string& sql, const Params& params = {}) {
        auto tx = db->begin();
        tx->exec(sql, params);
        // The commit stands first so that it runs even when ok is already false; the other way
        // round, && would skip it.
        ok = tx->commit() && ok;
    }

    server_test::TempDir dir;
    std::unique_ptr<SqliteDatabase> db;
    Config config;
    bool ok = false;
};

}  // namespace

// At 6 bits a character, 128 bits need 21.3 characters, so 22 with no padding.
TEST(SessionKey, HasEnoughRandomBitsAndFitsTheClient) {
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        std::string key = newSessionKey();
        ASSERT_EQ(key.size(), 22u);  // 128 bits in base64url
        EXPECT_EQ(key.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        seen.insert(key);
    }
    // A set drops duplicates, so a size of 1000 means that no key came up twice.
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
        // The store knows the hash of the whole key and not the key, so reading the table does not
        // yield a usable one.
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
    // The use at 99 moves the end to 199 and the use at 198 moves it to 298, where the key is
    // refused: 100 s idle is already too long. The step at 299 shows that a refused try does not
    // bring the key back.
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
    // Asked at t0, long before any timeout, so these are refused for their text alone.
    EXPECT_FALSE(sessionAccount(*tx, config, "", t0));
    EXPECT_FALSE(sessionAccount(*tx, config, key + "x", t0));
    // A new sign-in sweeps keys that timed out.
    createSession(*tx, config, 7, t0 + 1000);
    // The one row left is the new session; the timed-out one went in the same call that made it.
    EXPECT_EQ(tx->queryOne("SELECT COUNT(*) FROM sessions")->getInt(size_t{0}), 1);
}

TEST(Session, KeysCarryTheirSessionNumberInOrderAndComeRoundWithinTheClientsBytes) {
    SessionStore store;
    ASSERT_TRUE(store.ok);
    const int64_t t0 = 1'000'000;
    std::string first = store.create(t0);
    std::string second = store.create(t0);
    EXPECT_EQ(first.substr(0, 2), "1.");
    EXPECT_EQ(second.substr(0, 2), "2.");
    // Two characters for "1." and 22 for the random part.
    EXPECT_EQ(first.size(), 24u);
    // The stored hash covers the key with its number in front, not the random part alone.
    EXPECT_EQ(store.queryInt("SELECT key_hash = ? FROM sessions WHERE session_id = 2",
                             {sha256Hex(second)}),
              1);

    // The last number a key can carry still fits the client's 31 bytes; the next starts again
    // above the low numbers in use while the high ones are live.
    store.exec("INSERT INTO sessions VALUES (?, 'x', 7, ?, ?)", {kMostSessionNumber - 1, t0, t0});
    // The row just inserted holds the number below the highest, and numbering goes on from there,
    // so this key gets the highest.
    std::string last = store.create(t0);
    // Nine characters are 8 digits and the dot; with the 22 random ones that makes 31.
    EXPECT_EQ(last.substr(0, 9), std::to_string(kMostSessionNumber) + ".");
    EXPECT_EQ(last.size(), 31u);
    std::string round = store.create(t0);
    // Numbers 1 and 2 are still live, so 3 is the first that takes no one's session.
    EXPECT_EQ(round.substr(0, 2), "3.");
    for (const std::string& key : {first, second, last, round}) {
        EXPECT_EQ(store.account(key, t0 + 1), 7) << key;
    }
    // Once every session has timed out, numbering starts from 1.
    std::string fresh = store.create(t0 + 1000);
    // Getting 1 again shows that the sweep runs before the number is chosen.
    EXPECT_EQ(fresh.substr(0, 2), "1.");
    EXPECT_EQ(store.queryInt("SELECT COUNT(*) FROM sessions"), 1);
    // The old key names number 1, which now belongs to the fresh session. Its random part differs,
    // so a reused number does not let it back in.
    EXPECT_FALSE(store.account(first, t0 + 1000));
    EXPECT_EQ(store.account(fresh, t0 + 1000), 7);
}

TEST(Session, KeysFromBeforeNumbersWorkUntilTheyTimeOut) {
    // Leaves out step 3, the one that numbers sessions, so the table still has its earlier
    // columns.
    SessionStore store(3);
    ASSERT_TRUE(store.ok);
    const int64_t t0 = 1'000'000;
    // A key of the older form is the random part alone, with no number or dot.
    const std::string old = newSessionKey();
    store.exec(
        "INSERT INTO sessions (key_hash, account_id, created_at, last_used) "
        "VALUES (?, 7, ?, ?)",
        {sha256Hex(old), t0, t0});
    // Runs the full list on the same store, and the step left out moves the existing session into
    // sessions_unnumbered.
    ASSERT_TRUE(migrate(*store.db));
    EXPECT_EQ(schemaVersion(*store.db), migrations().back().version);
    EXPECT_EQ(store.queryInt("SELECT COUNT(*) FROM sessions_unnumbered"), 1);

    // A numbered key is never looked for among the old ones, even with its hash there.
    std::string numbered = "1." + newSessionKey();
    store.exec("INSERT INTO sessions_unnumbered VALUES (?, 7, ?, ?)",
               {sha256Hex(numbered), t0, t0});

    EXPECT_EQ(store.account(old, t0 + 99), 7);  // a use restarts the idle time here too
    EXPECT_FALSE(store.account(numbered, t0 + 99));
    std::string key = store.create(t0 + 99);
    // Sessions carried over hold no numbers, so the first new one starts at 1.
    EXPECT_EQ(key.substr(0, 2), "1.");
    EXPECT_EQ(store.account(old, t0 + 198), 7);
    EXPECT_EQ(store.account(key, t0 + 198), 7);
    // The old key's row and the one planted by the test.
    EXPECT_EQ(store.queryInt("SELECT COUNT(*) FROM sessions_unnumbered"), 2);  // none added

    // Timed out: refused, and the next sign-in sweeps it as it sweeps numbered keys.
    EXPECT_FALSE(store.account(old, t0 + 298));
    // Both keys were last used at 198, so at 298 both have been idle for the full 100 s.
    EXPECT_FALSE(store.account(key, t0 + 298));
    store.create(t0 + 298);
    EXPECT_EQ(store.queryInt("SELECT COUNT(*) FROM sessions_unnumbered"), 0);
    EXPECT_EQ(store.queryInt("SELECT COUNT(*) FROM sessions"), 1);
}
