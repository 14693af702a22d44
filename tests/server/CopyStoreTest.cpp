// The move from SQLite to PostgreSQL: every kind of row arrives as it was, the numbers go on
// after the copied ones, and the checks find a row that differs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "Log.h"
#include "ServerHarness.h"
#include "db/CopyStore.h"
#include "db/Migrations.h"
#include "db/PostgresDatabase.h"

using namespace server;
using server_test::PostgresSchema;

namespace {

// Gives a test a filled SQLite store as the source and an opened PostgreSQL store as the target.
// Only the source is migrated here; the target is handed to copyStore as it was opened.
class CopyStore : public ::testing::Test {
  protected:
    void SetUp() override {
        log::setQuiet(true);
        SKIP_WITHOUT_POSTGRES(pg);
        std::string error;
        from = SqliteDatabase::open(dir.path() + "/sprout.db", error);
        ASSERT_TRUE(from && migrate(*from)) << error;
        to = PostgresDatabase::open(pg.url(), 1, error);
        ASSERT_TRUE(to) << error;
        fill();
    }

    // Runs one statement in its own transaction and commits it, so that later transactions see the
    // change. A failed ASSERT leaves only this helper, not the test that called it.
    void exec(Database& db, const std::string& sql, const Params& params = {}) {
        auto tx = db.begin();
        ASSERT_GE(tx->exec(sql, params), 0) << sql;
        ASSERT_TRUE(tx->commit());
    }

    // A row of every table, with nulls, quotes, CJK text and 64-bit numbers among them, and an
    // account number given out and then taken back (SQLite's counter runs ahead of the rows).
    void fill() {
        // The order matters: accounts come before the sessions and roles that name them, and roles
        // before their purchases and plays. Purchases and plays are given no numbers, so the store
        // numbers them 1 to 3 in the order written, which the tests rely on when they look for
        // play 2 or expect purchase 4 next.
        const std::vector<std::string> rows = {
            "INSERT INTO accounts (account_id, name, created_at) VALUES "
            "(1, 'desktop-a', 1700000000), (2, 'desktop-''b''', 1700000001), (9, 'gone', 1)",
            "DELETE FROM accounts WHERE account_id = 9",
            "INSERT INTO sessions (session_id, key_hash, account_id, created_at, last_used) VALUES "
            "(1, 'ab01', 1, 1700000000, 1700000100), (2, 'ff02', 2, 1700000001, 1700000001)",
            "INSERT INTO sessions_unnumbered (key_hash, account_id, created_at, last_used) VALUES "
            "('Zz9-_old', 1, 1600000000, 1600000000)",
            "INSERT INTO roles (role_id, account_id, nickname, sex, exp, kaixinzhi, exp_max, "
            "kaixinzhi_max, kaixin_at, level, zuonao, younao, shuli, wenyi, jiaoliu, jiyi, "
            "shiziliang, fruit, check_point_id, puzzle_progress, created_at) VALUES "
            "(1, 1, '小花', 0, 5, 10, 30, 10, 1700000000, 1, 0, 0, 3, 0, 0, 2, 12, 35, 1003, "
            "'pt1001', 1700000000), (2, 2, 'Tom \"x\"', 1, 0, 0, 30, 10, 1700000000, 1, 0, 0, 0, "
            "0, 0, 0, 0, 9000000000, 0, 'pt1000', 1700000001)",
            "INSERT INTO purchases (role_id, item, detail, price, fruit_after, client_tt, "
            "created_at) VALUES (1, '2001', 0, 1, 44, '1700000050', 1700000050), "
            "(1, '1001', 17, 10, 34, '', 1700000060), (1, '3001', 0, 10, 35, 'tt', 1700000070)",
            "INSERT INTO plays (role_id, kind, game, state, started_at, settled_at, won, seconds, "
            "stars, score) VALUES (1, 1, 1001, 1, 1700000000, 1700000040, 1, 40, 2, NULL), "
            "(1, 2, 2001, 2, 1700000100, NULL, 0, NULL, 0, NULL), "
            "(1, 1, 1002, 0, 1700000200, NULL, 0, NULL, 0, NULL)",
            "INSERT INTO role_characters (role_id, char_id, state) VALUES (1, 1, 2), (1, 17, 1)",
            "INSERT INTO world_regions (role_id, region, sets_done, reviews, current_set) VALUES "
            "(1, 0, 3, 1, 1004)",
            "INSERT INTO character_memory (role_id, char_id, stability, difficulty, last_review, "
            "due, reps, lapses, due_reviewed_day) VALUES (1, 1, 2.3065, 6.4133, 1700000000, "
            "1700200000, 1, 0, 0), (1, 2, 0.1, 10.0, 1700000000, 1700000001, 4, 2, 19675)",
            "INSERT INTO settlements (role_id, code, content, state, reply) VALUES "
            "(1, '2101', '1,40,1;2', '1:1', '{\"id\":\"2101\",\"p1\":\"1\"}')",
            "INSERT INTO parent_codes (account_id, code_hash, expires_at) VALUES "
            "(1, '9f86d08188', 1700000600)",
            "INSERT INTO parent_sessions (session_id, key_hash, csrf, account_id, created_at, "
            "expires_at) VALUES (3, 'c0ffee', 'tok-1', 1, 1700000000, 1702592000)",
            "INSERT INTO parent_settings (account_id, daily_minutes, quiet_from, quiet_to, "
            "utc_offset_minutes) VALUES (1, 30, 1200, 420, 480), (2, 0, -1, -1, -300)",
        };
        for (const std::string& sql : rows) exec(*from, sql);
        // Every table holds a row, so that a table added later without one fails here.
        auto tx = from->beginRead();
        // The filter leaves out SQLite's own tables, such as the one that holds the AUTOINCREMENT
        // counters.
        for (const Row& t : tx->query("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                      "name NOT LIKE 'sqlite_%'")) {
            std::string name = t.getText(size_t{0});
            // A table name cannot be bound as a parameter, so it is joined into the statement; it
            // comes from the schema itself.
            EXPECT_TRUE(tx->queryOne("SELECT 1 FROM " + name + " LIMIT 1"))
                << "give the table " << name << " a row in this test";
        }
    }

    // Members are destroyed in reverse order, so both stores close before the schema and the
    // folder they live in go away.
    server_test::TempDir dir;
    PostgresSchema pg;
    std::unique_ptr<Database> from, to;
};

}  // namespace

TEST_F(CopyStore, EveryRowArrivesAsItWasAndTheNumbersGoOnAfterIt) {
    std::vector<std::string> heard;
    // The callback keeps the progress lines, which are counted below.
    CopyResult copied =
        copyStore(*from, *to, [&](const std::string& line) { heard.push_back(line); });
    // On failure the first problem is printed, with a guard for a failed copy that lists none.
    ASSERT_TRUE(copied.ok) << (copied.problems.empty() ? "" : copied.problems[0]);
    EXPECT_EQ(copied.tables.front().table, "accounts");  // parents first
    int64_t rows = 0;
    for (const TableCopy& t : copied.tables) rows += t.rows;
    // One term for each table filled above, 23 rows in all. Accounts count 2, not 3, because
    // account 9 was deleted before the copy.
    EXPECT_EQ(rows, 2 + 2 + 1 + 2 + 3 + 3 + 2 + 1 + 2 + 1 + 1 + 1 + 2);
    // One line is heard for each table, and one more for the copy as a whole.
    EXPECT_EQ(heard.size(), copied.tables.size() + 1);

    auto tx = to->begin();
    EXPECT_EQ(tx->queryOne("SELECT nickname FROM roles WHERE role_id = 2")->getText(size_t{0}),
              "Tom \"x\"");
    // Nine billion does not fit in 32 bits, so a narrower column or conversion on the way would
    // show here.
    EXPECT_EQ(tx->queryOne("SELECT fruit FROM roles WHERE role_id = 2")->getInt(size_t{0}),
              9'000'000'000);
    // Play 2 was started but not settled; its missing seconds must arrive as NULL and not as 0.
    EXPECT_TRUE(tx->queryOne("SELECT 1 FROM plays WHERE seconds IS NULL AND play_id = 2"));
    EXPECT_DOUBLE_EQ(
        std::get<double>(
            tx->queryOne("SELECT stability FROM character_memory WHERE char_id = 1")->at(0)),
        2.3065);
    // New numbers follow the highest given out, even one whose row is gone.
    tx->exec("INSERT INTO accounts (name, created_at) VALUES ('desktop-new', 1)");
    // The highest account copied is 2, but 9 was given out and deleted, so the next number is 10.
    // Taking the maximum of the copied rows would give 3 and hand out an old number again.
    EXPECT_EQ(tx->queryOne("SELECT account_id FROM accounts WHERE name = 'desktop-new'")
                  ->getInt(size_t{0}),
              10);
    tx->exec(
        "INSERT INTO purchases (role_id, item, detail, price, fruit_after, client_tt, created_at) "
        "VALUES (2, '2001', 0, 1, 1, '', 1)");
    // Three purchases were copied as 1 to 3, so the new one is 4.
    EXPECT_EQ(tx->queryOne("SELECT MAX(purchase_id) FROM purchases")->getInt(size_t{0}), 4);
    tx.reset();  // rolled back

    // A second copy into a store that holds rows is refused.
    CopyResult again = copyStore(*from, *to, [](const std::string&) {});
    EXPECT_FALSE(again.ok);
    ASSERT_FALSE(again.problems.empty());
    EXPECT_NE(again.problems[0].find("holds rows already"), std::string::npos);
}

TEST_F(CopyStore, TheChecksFindARowOrABalanceThatDiffers) {
    ASSERT_TRUE(copyStore(*from, *to, [](const std::string&) {}).ok);
    // Equal stores give no problems, so whatever is reported further down comes from the changes
    // made there.
    EXPECT_TRUE(compareStores(*from, *to).empty());

    // One changed balance is reported twice, once by the comparison of rows and once by the
    // comparison of each role's fruit. Both stores had 35, so the target now has 36.
    exec(*to, "UPDATE roles SET fruit = fruit + 1 WHERE role_id = 1");
    std::vector<std::string> problems = compareStores(*from, *to);
    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0],
              "roles (role_id=1): fruit is '35' in SQLite and '36' in PostgreSQL (or the rows "
              "differ from here on)");
    EXPECT_EQ(problems[1], "role 1: fruit 35 in SQLite, 36 in PostgreSQL");
    // Puts the balance back to 35, so that the next comparison meets only the deleted purchase.
    exec(*to, "UPDATE roles SET fruit = fruit - 1 WHERE role_id = 1");

    // This is the last of the three purchases. The two before it still pair up and match, so the
    // difference shows only as rows left over in SQLite, and again in the count of ledger rows for
    // role 1.
    exec(*to, "DELETE FROM purchases WHERE client_tt = 'tt'");
    problems = compareStores(*from, *to);
    ASSERT_GE(problems.size(), 2u);
    EXPECT_EQ(problems[0], "purchases: SQLite has rows past the 2 both have");
    EXPECT_EQ(problems[1], "role 1: ledger rows 3 in SQLite, 2 in PostgreSQL");
}

// The tool as an operator runs it.
TEST_F(CopyStore, TheToolCopiesAndSaysSo) {
    // Closes this process's connection before the tool opens the same file.
    from.reset();
    // The quotes keep the shell from acting on characters in the URL such as & or ?. Errors are
    // sent to the same file as the normal output, so the last line read below is the last of
    // either.
    std::string command = std::string(SPROUT_COPY_BIN) + " " + dir.path() + "/sprout.db '" +
                          pg.url() + "' > " + dir.path() + "/out.txt 2>&1";
    int status = std::system(command.c_str());
    // The exit status means something only if the process ended by itself, so that is tested
    // first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> lines = server_test::fileLines(dir.path() + "/out.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "the copy is whole: every row and every role's fruit and ledger match");
    // Again, into what is no longer empty: refused.
    status = std::system(command.c_str());
    // Asking for exactly 1 tells a refusal from a shell that could not run the tool, which gives
    // 126 or 127.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
}
