// What every store promises the server, tried on SQLite and on PostgreSQL (when
// SPROUT_TEST_POSTGRES names one; scripts/with-postgres.sh sets it up).
#include <gtest/gtest.h>

#include <future>

#include "Log.h"
#include "ServerHarness.h"
#include "db/Database.h"
#include "db/Migrations.h"

using namespace server;
using server_test::PostgresSchema;

namespace {

class StoreContract : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        log::setQuiet(true);
        log::clear();
        if (std::string(GetParam()) == "postgresql") {
            pg = std::make_unique<PostgresSchema>();
            SKIP_WITHOUT_POSTGRES(*pg);
        }
        std::string error;
        db = server_test::openStore(dir.path() + "/t.db", pg.get(), error);
        ASSERT_TRUE(db) << error;
    }
    void TearDown() override {
        db.reset();
        pg.reset();
    }
    int64_t count(const std::string& table) {
        auto tx = db->begin();
        return tx->queryOne("SELECT COUNT(*) FROM " + table)->getInt(size_t{0});
    }
    void run(const std::string& sql) {
        auto tx = db->begin();
        ASSERT_GE(tx->exec(sql), 0) << sql;
        ASSERT_TRUE(tx->commit());
    }
    // Runs `work` as a write job and waits for its end: whether it ran durably.
    bool write(std::function<bool(Transaction&)> work) {
        std::promise<bool> done;
        db->write({std::move(work), [&](bool durable) { done.set_value(durable); }});
        return done.get_future().get();
    }

    server_test::TempDir dir;
    std::unique_ptr<PostgresSchema> pg;
    std::unique_ptr<Database> db;
};

}  // namespace

TEST_P(StoreContract, BindsAndReadsEveryKindOfValue) {
    // BIGINT: 64 bits in both (PostgreSQL's INTEGER has 32).
    run("CREATE TABLE t (k BIGINT PRIMARY KEY, a TEXT, b BIGINT, c REAL, d TEXT, e BIGINT)");
    auto tx = db->begin();
    ASSERT_TRUE(tx);
    EXPECT_EQ(tx->exec("INSERT INTO t (k, a, b, c, d, e) VALUES (?, ?, ?, ?, ?, ?)",
                       {int64_t{1}, nullptr, int64_t{-7}, 2.5, std::string("中文,\"q\"?'"),
                        int64_t{9'000'000'000}}),
              1);
    // Numbered placeholders may repeat and come in any order; a '?' in quotes is text.
    EXPECT_EQ(
        tx->exec("UPDATE t SET b = ?2 + ?1, d = d || '?' WHERE k = ?1", {int64_t{1}, int64_t{1}}),
        1);
    std::optional<Row> row = tx->queryOne("SELECT a, b, c, d, e, b < e AS smaller FROM t");
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isNull(0));
    EXPECT_EQ(row->getText("a"), "");
    EXPECT_EQ(row->getInt("b"), 2);
    EXPECT_EQ(row->getInt("c"), 2);
    EXPECT_EQ(row->getText("c"), "2.5");
    EXPECT_EQ(row->getText("d"), "中文,\"q\"?'?");
    EXPECT_EQ(row->getInt("e"), 9'000'000'000);
    EXPECT_EQ(row->getInt("smaller"), 1);  // a comparison reads as 1 or 0
    EXPECT_EQ(row->getInt("nope"), 0);
    EXPECT_FALSE(tx->queryOne("SELECT a FROM t WHERE b = 0"));
    EXPECT_EQ(tx->query("SELECT k FROM t WHERE k >= ?", {int64_t{0}}).size(), 1u);
    EXPECT_TRUE(tx->commit());
}

TEST_P(StoreContract, RollsBackUnlessCommitted) {
    run("CREATE TABLE t (a INTEGER)");
    {
        auto tx = db->begin();
        tx->exec("INSERT INTO t VALUES (1)");
    }
    EXPECT_EQ(count("t"), 0);
}

TEST_P(StoreContract, AFailedStatementSpoilsTheTransaction) {
    run("CREATE TABLE t (a INTEGER CHECK (a >= 0))");
    log::clear();
    auto tx = db->begin();
    EXPECT_EQ(tx->exec("INSERT INTO t VALUES (1)"), 1);
    EXPECT_EQ(tx->exec("INSERT INTO t VALUES (-1)"), -1);
    EXPECT_TRUE(log::contains("statement failed"));
    EXPECT_TRUE(tx->failed());
    // Later statements do nothing, and the commit refuses.
    EXPECT_EQ(tx->exec("INSERT INTO t VALUES (2)"), -1);
    EXPECT_TRUE(tx->query("SELECT a FROM t").empty());
    EXPECT_FALSE(tx->commit());
    tx.reset();
    EXPECT_EQ(count("t"), 0);
}

// A statement left for the commit is kept with it, spoils it when it fails, and goes when the
// transaction does; an UPDATE gives back what it wrote.
TEST_P(StoreContract, AStatementLeftForTheCommitIsKeptWithItOrSpoilsIt) {
    run("CREATE TABLE t (a INTEGER CHECK (a >= 0))");
    auto values = [this] {
        auto tx = db->begin();
        std::vector<int64_t> out;
        for (const Row& row : tx->query("SELECT a FROM t ORDER BY a"))
            out.push_back(row.getInt(size_t{0}));
        return out;
    };
    {
        auto tx = db->begin();
        EXPECT_EQ(tx->exec("INSERT INTO t VALUES (1)"), 1);
        tx->execBeforeCommit("INSERT INTO t VALUES (?)", {int64_t{2}});
        std::optional<Row> raised =
            tx->queryOne("UPDATE t SET a = a + 10 WHERE a = ? RETURNING a", {int64_t{1}});
        ASSERT_TRUE(raised);
        EXPECT_EQ(raised->getInt(size_t{0}), 11);
        EXPECT_TRUE(tx->commit());
    }
    {
        auto tx = db->begin();  // nothing before it but the statement left for the commit
        tx->execBeforeCommit("INSERT INTO t VALUES (?)", {int64_t{3}});
        EXPECT_TRUE(tx->commit());
    }
    EXPECT_EQ(values(), (std::vector<int64_t>{2, 3, 11}));
    log::clear();
    {
        auto tx = db->begin();
        EXPECT_EQ(tx->exec("INSERT INTO t VALUES (4)"), 1);
        tx->execBeforeCommit("INSERT INTO t VALUES (?)", {int64_t{-1}});
        tx->execBeforeCommit("INSERT INTO t VALUES (?)", {int64_t{5}});
        EXPECT_FALSE(tx->commit());
        EXPECT_TRUE(tx->failed());
        EXPECT_TRUE(log::contains("statement failed"));
    }
    {
        auto tx = db->begin();  // never committed
        tx->execBeforeCommit("INSERT INTO t VALUES (?)", {int64_t{6}});
    }
    EXPECT_EQ(values(), (std::vector<int64_t>{2, 3, 11}));
    auto read = db->beginRead();
    read->execBeforeCommit("INSERT INTO t VALUES (7)");
    EXPECT_TRUE(read->wantsWrite());
}

// A read runs no statement that would write; the caller learns it wanted one.
TEST_P(StoreContract, AReadNeverWrites) {
    run("CREATE TABLE t (a INTEGER)");
    run("INSERT INTO t VALUES (1)");
    {
        auto tx = db->beginRead();
        ASSERT_TRUE(tx);
        EXPECT_TRUE(tx->readOnly());
        EXPECT_EQ(tx->queryOne("SELECT a FROM t")->getInt(size_t{0}), 1);
        EXPECT_FALSE(tx->wantsWrite());
        EXPECT_EQ(tx->exec("UPDATE t SET a = 2"), -1);
        EXPECT_TRUE(tx->wantsWrite());
    }
    auto tx = db->begin();
    EXPECT_EQ(tx->queryOne("SELECT a FROM t")->getInt(size_t{0}), 1);
}

// A write job keeps its changes or drops them, whatever the jobs beside it do.
TEST_P(StoreContract, WriteJobsKeepOrDropTheirOwnChanges) {
    run("CREATE TABLE t (a INTEGER CHECK (a >= 0))");
    auto insert = [](int64_t v, bool keep) {
        return [v, keep](Transaction& tx) {
            return tx.exec("INSERT INTO t (a) VALUES (?)", {v}) == 1 && keep && tx.commit();
        };
    };
    EXPECT_TRUE(write(insert(1, true)));
    EXPECT_TRUE(write(insert(2, false)));
    EXPECT_TRUE(write(insert(-3, true)));  // refused by the store: nothing kept
    EXPECT_TRUE(write(insert(4, true)));
    // Kept by its answer alone: the store commits it.
    EXPECT_TRUE(
        write([](Transaction& tx) { return tx.exec("INSERT INTO t (a) VALUES (5)") == 1; }));
    auto tx = db->begin();
    std::vector<Row> rows = tx->query("SELECT a FROM t ORDER BY a");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].getInt(size_t{0}), 1);
    EXPECT_EQ(rows[1].getInt(size_t{0}), 4);
    EXPECT_EQ(rows[2].getInt(size_t{0}), 5);
}

TEST_P(StoreContract, MigrationsRunOnceInOrder) {
    // The same text in both dialects.
    auto step = [](int version, const std::string& name, const std::string& sql) {
        return Migration{version, name, sql, sql};
    };
    std::vector<Migration> steps = {
        step(1, "one", "CREATE TABLE a (x INTEGER); INSERT INTO a VALUES (1);"),
        step(2, "two", "CREATE TABLE b (x INTEGER)"),
    };
    EXPECT_EQ(schemaVersion(*db), 0);
    ASSERT_TRUE(migrate(*db, steps));
    EXPECT_EQ(schemaVersion(*db), 2);
    ASSERT_TRUE(migrate(*db, steps));  // nothing left to do
    EXPECT_EQ(count("a"), 1);
    EXPECT_EQ(count("schema_version"), 2);

    // A failing step keeps the ones before it and records nothing of its own.
    steps.push_back(step(3, "three", "CREATE TABLE c (x INTEGER)"));
    steps.push_back(step(4, "broken", "CREATE TABLE a (x INTEGER)"));
    EXPECT_FALSE(migrate(*db, steps));
    EXPECT_EQ(schemaVersion(*db), 3);

    // A step that comes in below the newest recorded one (a core step added after a rules
    // step) still runs.
    steps.back() = step(100, "rules", "CREATE TABLE r (x INTEGER)");
    ASSERT_TRUE(migrate(*db, steps));
    steps.insert(steps.end() - 1, step(4, "late core", "CREATE TABLE d (x INTEGER)"));
    ASSERT_TRUE(migrate(*db, steps));
    EXPECT_EQ(count("d"), 0);
    EXPECT_EQ(count("schema_version"), 5);
    EXPECT_EQ(schemaVersion(*db), 100);

    // A list out of order, older than the store or without a step it has, is refused.
    EXPECT_FALSE(migrate(*db, {step(2, "x", "SELECT 1"), step(1, "y", "SELECT 1")}));
    EXPECT_FALSE(migrate(*db, {step(1, "one", "SELECT 1")}));
    EXPECT_TRUE(log::contains("newer than this server's"));
    log::clear();
    steps.erase(steps.begin() + 3);
    EXPECT_FALSE(migrate(*db, steps));
    EXPECT_TRUE(log::contains("the database has schema step 4, which this server does not know"));

    // A step without a text for this store is refused, and nothing of it runs.
    steps.insert(steps.begin() + 3, step(4, "late core", "CREATE TABLE d (x INTEGER)"));
    Migration oneSided = step(5, "one dialect", "CREATE TABLE e (x INTEGER)");
    (db->dialect() == Dialect::Postgresql ? oneSided.postgresql : oneSided.sqlite).clear();
    steps.insert(steps.end() - 1, oneSided);
    log::clear();
    EXPECT_FALSE(migrate(*db, steps));
    EXPECT_TRUE(log::contains("schema step 5 (one dialect) has no text for this store"));
}

TEST_P(StoreContract, TheServerSchemaAppliesAndEveryStepHasBothDialects) {
    for (const Migration& m : migrations()) {
        EXPECT_FALSE(m.sqlite.empty()) << m.version;
        EXPECT_FALSE(m.postgresql.empty()) << m.version;
    }
    ASSERT_TRUE(migrate(*db));
    EXPECT_EQ(schemaVersion(*db), migrations().back().version);
    EXPECT_EQ(count("roles"), 0);
    EXPECT_EQ(count("purchases"), 0);
    // The two-argument MIN and MAX that the rules use.
    auto tx = db->begin();
    std::optional<Row> row = tx->queryOne(
        "SELECT MIN(?1, shuli + ?2) AS low, MAX(?1, shuli + ?2) AS high FROM roles "
        "UNION ALL SELECT MIN(?1, ?2), MAX(?1, ?2)",
        {int64_t{2}, int64_t{5}});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getInt("low"), 2);
    EXPECT_EQ(row->getInt("high"), 5);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });
