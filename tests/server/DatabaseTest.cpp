/*
 * Checks the SQLite store: how values are bound and read, how write jobs are kept or dropped, when
 * answers are released, and how a migration treats existing rows. Jobs passed to write run apart
 * from the test's thread, each with a callback that is told whether the result is durable, so the
 * tests use promises to learn how far a job has come. A hook before each sync lets a test hold the
 * disk back or make it fail.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <future>

#include "Log.h"
#include "ServerHarness.h"
#include "db/Database.h"
#include "db/Migrations.h"
#include "db/SqliteDatabase.h"

using namespace server;

namespace {

// Opens a fresh database in its own folder for each test, without running migrations, so a test
// makes the tables it needs. The folder is declared before the database and so outlives it.
class DatabaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        log::setQuiet(true);
        std::string error;
        db = SqliteDatabase::open(dir.path() + "/t.db", error);
        ASSERT_TRUE(db) << error;
    }
    int64_t count(const std::string& table) {
        // The transaction is only read from and ends without a commit when the function returns.
        auto tx = db->begin();
        return tx->queryOne("SELECT COUNT(*) FROM " + table)->getInt(size_t{0});
    }

    server_test::TempDir dir;
    std::unique_ptr<SqliteDatabase> db;
};

}  // namespace

TEST_F(DatabaseTest, BindsAndReadsEveryKindOfValue) {
    auto tx = db->begin();
    ASSERT_TRUE(tx);
    // Columns without a type have no affinity in SQLite, so the values stay as they were bound and
    // the reads below show the conversions of Row alone.
    tx->exec("CREATE TABLE t (a, b, c, d)");
    EXPECT_EQ(tx->exec("INSERT INTO t VALUES (?, ?, ?, ?)",
                       {nullptr, int64_t{-7}, 2.5, std::string("中文,\"q\"")}),
              1);
    EXPECT_EQ(tx->lastInsertId(), 1);
    std::optional<Row> row = tx->queryOne("SELECT a, b, c, d FROM t");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isNull(0));
    EXPECT_EQ(row->getInt("b"), -7);
    // The stored 2.5 loses its fraction when read as an integer but keeps it when read as text.
    EXPECT_EQ(row->getInt("c"), 2);
    EXPECT_EQ(row->getText("c"), "2.5");
    EXPECT_EQ(row->getText("d"), "中文,\"q\"");
    EXPECT_EQ(row->getText("a"), "");
    // An unknown column name reads as 0 instead of failing, so a misspelt name goes unnoticed by
    // the caller.
    EXPECT_EQ(row->getInt("nope"), 0);
    EXPECT_FALSE(tx->queryOne("SELECT a FROM t WHERE b = 0"));
    EXPECT_TRUE(tx->commit());
}

TEST_F(DatabaseTest, ConnectionsUseTheWriteAheadLogAndFullSync) {
    auto tx = db->begin();
    EXPECT_EQ(tx->queryOne("PRAGMA journal_mode")->getText(size_t{0}), "wal");
    EXPECT_EQ(tx->queryOne("PRAGMA synchronous")->getInt(size_t{0}), 2);  // FULL
    // SQLite leaves foreign keys off unless a connection turns them on.
    EXPECT_EQ(tx->queryOne("PRAGMA foreign_keys")->getInt(size_t{0}), 1);
}

// While the disk syncs one commit, the writer runs the next jobs; nothing that a commit holds
// is answered before its sync is over, neither the write nor a read that saw it.
TEST_F(DatabaseTest, AnswersWaitForTheSyncOfWhatTheyShowWhileTheNextJobsRun) {
    {
        auto tx = db->begin();
        tx->exec("CREATE TABLE t (v INTEGER)");
        ASSERT_TRUE(tx->commit());
    }
    std::promise<void> syncing, secondRan, firstDone, readDone, secondDone;
    std::promise<void> open;
    // Shared, so that the hook waits on its own view of the gate while the test keeps the promise
    // that opens it.
    std::shared_future<void> gate = open.get_future().share();
    std::atomic<int> syncs{0};
    // The first sync reports that it has begun and then waits for the gate; later ones pass
    // straight through. Returning true lets the sync count as done.
    db->beforeEachSync([&] {
        if (syncs++ == 0) {
            syncing.set_value();
            gate.wait();
        }
        return true;
    });
    auto insert = [](int64_t v) {
        // The value is captured by copy because the job runs after insert has returned.
        return [v](Transaction& tx) {
            return tx.exec("INSERT INTO t (v) VALUES (?)", {v}) == 1 && tx.commit();
        };
    };
    db->write({insert(1), [&](bool durable) {
                   EXPECT_TRUE(durable);
                   firstDone.set_value();
               }});
    // Bounds each wait, so that a missing answer becomes a failed check and not an endless wait.
    constexpr auto kGuard = std::chrono::seconds(10);
    ASSERT_EQ(syncing.get_future().wait_for(kGuard), std::future_status::ready);

    // The commit is made and visible, its sync held.
    {
        auto read = db->beginRead();
        EXPECT_EQ(read->queryOne("SELECT COUNT(*) FROM t")->getInt(size_t{0}), 1);
    }
    // Asked for while the first sync is held, just after a read that saw its row, so this callback
    // has to wait for that sync too.
    db->afterDurable([&] { readDone.set_value(); });
    db->write({[&](Transaction& tx) {
                   bool kept = insert(2)(tx);
                   // Set after the insert and its commit call but before the job returns, so the
                   // test knows the job ran while the first sync was still held.
                   secondRan.set_value();
                   return kept;
               },
               [&](bool durable) {
                   EXPECT_TRUE(durable);
                   secondDone.set_value();
               }});
    ASSERT_EQ(secondRan.get_future().wait_for(kGuard), std::future_status::ready);
    std::future<void> first = firstDone.get_future(), read = readDone.get_future(),
                      second = secondDone.get_future();
    // A wait of zero seconds only looks: timeout means the callback has not run yet.
    EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    EXPECT_EQ(read.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    {
        // The second job waits in the open transaction: readers do not see it yet.
        auto tx = db->beginRead();
        // The second job has already called commit, yet the count is still 1: inside a write job
        // that call does not publish the row by itself.
        EXPECT_EQ(tx->queryOne("SELECT COUNT(*) FROM t")->getInt(size_t{0}), 1);
    }

    open.set_value();
    EXPECT_EQ(first.wait_for(kGuard), std::future_status::ready);
    EXPECT_EQ(read.wait_for(kGuard), std::future_status::ready);
    EXPECT_EQ(second.wait_for(kGuard), std::future_status::ready);
    EXPECT_EQ(count("t"), 2);
    // One sync for each of the two commits, as the second ran too late to share the first.
    EXPECT_EQ(syncs.load(), 2);
    // A read with nothing waiting for a sync is answered at once.
    bool atOnce = false;
    // A plain bool is enough, since the callback must have run by the time afterDurable returns.
    db->afterDurable([&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

// A failed sync leaves it unknown what reached the disk, and a later sync may report success
// without it: the server stops rather than answer anything more.
TEST_F(DatabaseTest, AFailedSyncStopsTheProcess) {
    // This style runs the test binary afresh for the child process. A plain fork would copy only
    // the calling thread, and the store's writer would be missing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            db->beforeEachSync([] { return false; });
            std::promise<void> never;
            db->write({[](Transaction& tx) {
                           // The job has to change something and succeed, so that there is a
                           // commit to sync.
                           return tx.exec("CREATE TABLE u (v INTEGER)") >= 0 && tx.commit();
                       },
                       [](bool) { std::_Exit(0); }});
            never.get_future().wait();
        },
        ::testing::KilledBySignal(SIGABRT), "");
}

// A write job's answer decides: true keeps what it wrote though it did not commit, false drops
// it, and a job that committed itself keeps its changes.
TEST_F(DatabaseTest, AWriteJobKeepsOrDropsWhatItWroteByItsAnswer) {
    {
        auto tx = db->begin();
        tx->exec("CREATE TABLE t (v INTEGER)");
        ASSERT_TRUE(tx->commit());
    }
    struct Case {
        int64_t value;
        bool commits, keeps;
    };
    // Value 1 is kept by its answer alone, 2 is dropped, and 3 commits itself and also answers
    // true, which leaves 1 and 3.
    const Case cases[] = {{1, false, true}, {2, false, false}, {3, true, true}};
    for (const Case& c : cases) {
        std::promise<bool> done;
        // Capturing by reference holds because the loop waits for the callback before the case and
        // the promise go out of scope.
        db->write({[&c](Transaction& tx) {
                       tx.exec("INSERT INTO t (v) VALUES (?)", {c.value});
                       if (c.commits) tx.commit();
                       return c.keeps;
                   },
                   [&done](bool durable) { done.set_value(durable); }});
        // True is expected even for the job that dropped its row, so the flag does not tell
        // whether anything was kept.
        EXPECT_TRUE(done.get_future().get());
    }
    auto tx = db->beginRead();
    std::vector<int64_t> kept;
    for (const Row& row : tx->query("SELECT v FROM t ORDER BY v"))
        kept.push_back(row.getInt(size_t{0}));
    EXPECT_EQ(kept, (std::vector<int64_t>{1, 3}));
}

// The ledger renumbered without AUTOINCREMENT keeps every row and its number, and new rows go
// on after the highest.
TEST_F(DatabaseTest, TheLedgerKeepsItsRowsAndNumbersWithoutItsCounter) {
    std::vector<Migration> before;
    for (const Migration& m : migrations()) {
        // Stops short of version 4, so the rows below are written to the ledger in its earlier
        // form.
        if (m.version < 4) before.push_back(m);
    }
    ASSERT_TRUE(migrate(*db, before));
    {
        auto tx = db->begin();
        tx->exec("INSERT INTO accounts (account_id, name, created_at) VALUES (1, 'a', 1)");
        tx->exec(
            "INSERT INTO roles (role_id, account_id, nickname, sex, exp, kaixinzhi, exp_max, "
            "kaixinzhi_max, kaixin_at, level, zuonao, younao, shuli, wenyi, jiaoliu, jiyi, "
            "shiziliang, fruit, check_point_id, puzzle_progress, created_at) VALUES "
            "(1, 1, 'x', 0, 0, 0, 30, 10, 1, 1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 'pt1000', 1)");
        // Detail is set to the number that the empty ledger will give the row, 1 to 3, so that a
        // renumbered row can be found later by comparing the two columns.
        for (int i = 0; i < 3; ++i) {
            tx->exec(
                "INSERT INTO purchases (role_id, item, detail, price, fruit_after, "
                "client_tt, created_at) VALUES (1, '1001', ?, 10, 5, 'tt', 1)",
                {int64_t{i + 1}});
        }
        ASSERT_TRUE(tx->commit());
    }
    // Without a list, migrate goes on from version 3 with the remaining steps, now over a ledger
    // that holds rows.
    ASSERT_TRUE(migrate(*db));
    auto tx = db->begin();
    EXPECT_EQ(tx->queryOne("SELECT COUNT(*) FROM purchases WHERE purchase_id = detail")
                  ->getInt(size_t{0}),
              3);
    // SQLite keeps a row here for a table that uses AUTOINCREMENT once it has had an insert, so
    // none may be left for purchases.
    EXPECT_FALSE(tx->queryOne("SELECT 1 FROM sqlite_sequence WHERE name = 'purchases'"));
    // Dropping a table in SQLite drops its indexes as well, so the index has to exist after the
    // rebuild.
    EXPECT_TRUE(tx->queryOne("SELECT 1 FROM sqlite_master WHERE name = 'purchases_by_character'"));
    tx->exec(
        "INSERT INTO purchases (role_id, item, price, fruit_after, client_tt, created_at) "
        "VALUES (1, '2001', 1, 4, '', 2)");
    EXPECT_EQ(tx->lastInsertId(), 4);
}
