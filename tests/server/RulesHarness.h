// A server on a fresh database with the game's real configuration, driven through the same
// request path as the HTTP layer (envelope, key, role check, one transaction) on a manual clock.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Config.h"
#include "Handlers.h"
#include "Log.h"
#include "Roles.h"
#include "ServerHarness.h"
#include "Service.h"
#include "Sessions.h"
#include "db/Database.h"
#include "db/Migrations.h"
#include "db/SqliteDatabase.h"
#include "protocol/Envelope.h"

namespace server::rules {

using Members = std::map<std::string, std::string>;

// The role a test starts with; the defaults are a new role.
struct RoleSetup {
    int level = 1;
    int exp = 0;
    // Stored as given and not derived from the level: 30 is what expMaxFor returns for level 1, so
    // a test that raises the level sets this too when experience matters.
    int expMax = 30;
    int kaixinzhi = 10;
    int kaixinzhiMax = 10;
    int fruit = 20;
    int checkPointId = 0;
    int shuli = 0;
    int jiyi = 0;
    int wenyi = 0;
    int jiaoliu = 0;
    std::string puzzleProgress = "pt1000";
};

class RulesHarness : public ::testing::Test {
  protected:
    // Routes a fixture adds to the server's own before it starts.
    virtual void addRoutes(Router& router) {}

    void SetUp() override {
        log::setQuiet(true);
        log::clear();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("rules-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::string error;
        if (server_test::testingPostgres()) {
            pg_ = std::make_unique<server_test::PostgresSchema>();
            SKIP_WITHOUT_POSTGRES(*pg_);
        }
        db_ = server_test::openStore((dir_ / "store.db").string(), pg_.get(), error);
        ASSERT_TRUE(db_) << error;
        ASSERT_TRUE(migrate(*db_));
        ASSERT_TRUE(config_.load(SPROUT_RESOURCES, error)) << error;
        Router router;
        registerAllHandlers(router, SignInSettings{});
        addRoutes(router);
        ServiceLimits limits;
        limits.ratePerSecond = 0;
        service_ = std::make_unique<Service>(*db_, config_, std::move(router), limits);
    }

    void TearDown() override {
        service_.reset();
        db_.reset();
        pg_.reset();
        std::filesystem::remove_all(dir_);
    }

    // Creates the account and its role (role id = account number) and signs it in.
    void createRole(const RoleSetup& r = {}) {
        // Account, role and session are written in one transaction. A test may call this again:
        // the counter gives each account a new name, and roleId_ and key_ then refer to the newest
        // role, so later calls act for that one.
        std::unique_ptr<Transaction> tx = db_->begin();
        ASSERT_TRUE(tx);
        tx->exec("INSERT INTO accounts (name, created_at) VALUES (?1, ?2)",
                 {"child" + std::to_string(++accounts_), now_});
        roleId_ = tx->lastInsertId();
        // The values are bound by position: ?1 serves as both role and account id, and ?6 as both
        // kaixin_at and created_at. The attributes go in as shuli, wenyi, jiaoliu, jiyi, which is
        // not their order in RoleSetup, so keep columns and values in step when adding one.
        tx->exec(
            "INSERT INTO roles (role_id, account_id, nickname, sex, exp, kaixinzhi, exp_max, "
            "kaixinzhi_max, kaixin_at, level, zuonao, younao, shuli, wenyi, jiaoliu, jiyi, "
            "shiziliang, fruit, check_point_id, puzzle_progress, created_at) VALUES "
            "(?1, ?1, 'Xiaoming', 1, ?2, ?3, ?4, ?5, ?6, ?7, 0, 0, ?8, ?9, ?10, ?11, 0, ?12, ?13, "
            "?14, ?6)",
            {roleId_, int64_t{r.exp}, int64_t{r.kaixinzhi}, int64_t{r.expMax},
             int64_t{r.kaixinzhiMax}, now_, int64_t{r.level}, int64_t{r.shuli}, int64_t{r.wenyi},
             int64_t{r.jiaoliu}, int64_t{r.jiyi}, int64_t{r.fruit}, int64_t{r.checkPointId},
             r.puzzleProgress});
        key_ = createSession(*tx, config_, roleId_, now_);
        ASSERT_TRUE(tx->commit());
        ASSERT_FALSE(key_.empty());
    }

    // Sends a game request of the role: "p1" is the role id unless `members` names another.
    Members call(const std::string& code, Members members = {}) {
        members.emplace("id", code);
        members.emplace("key", key_);
        members.emplace("p1", std::to_string(roleId_));
        members.emplace("tt", std::to_string(now_));
        return post(writeEnvelope(members));
    }

    // Sends a body as it is to the game port and reads the reply.
    Members post(const std::string& body) {
        HttpReply reply = service_->handle(Port::Game, body, "127.0.0.1", now_ * 1000);
        EXPECT_EQ(reply.status, 200);
        Json::Value root;
        EXPECT_TRUE(parseReply(reply.body, root)) << reply.body;
        Members out;
        for (const std::string& name : root.getMemberNames()) out[name] = root[name].asString();
        return out;
    }

    // The exact reply to a refused request: the code and "p1" of "0", with no further member.
    static Members refused(const std::string& code) { return {{"id", code}, {"p1", "0"}}; }

    RoleRecord role() {
        std::unique_ptr<Transaction> tx = db_->begin();
        std::optional<RoleRecord> r = loadRole(*tx, config_, roleId_, now_);
        tx->commit();
        return r.value_or(RoleRecord{});
    }

    // Runs one statement on the store, for setting up states that take long to play.
    void exec(const std::string& sql, const Params& params = {}) {
        std::unique_ptr<Transaction> tx = db_->begin();
        // Only a negative result counts as an error, so a statement that returns 0 passes
        // unnoticed.
        EXPECT_GE(tx->exec(sql, params), 0) << sql;
        EXPECT_TRUE(tx->commit());
    }

    // Reads the first column of the first row. A result of -1 means there was no row, which keeps
    // it apart from a count of 0.
    int64_t count(const std::string& sql, const Params& params = {}) {
        std::unique_ptr<Transaction> tx = db_->begin();
        std::optional<Row> row = tx->queryOne(sql, params);
        tx->commit();
        return row ? row->getInt(size_t{0}) : -1;
    }

    void advance(int64_t seconds) { now_ += seconds; }
    // A new session key, as a child signing in on another day would get.
    void signInAgain() {
        std::unique_ptr<Transaction> tx = db_->begin();
        key_ = createSession(*tx, config_, roleId_, now_);
        ASSERT_TRUE(tx->commit());
    }
    // Days later, signed in again.
    void nextDays(int days) {
        advance(int64_t{days} * 86400);
        signInAgain();
    }

    const Config& config() const { return config_; }
    Database& db() { return *db_; }
    int64_t roleId() const { return roleId_; }
    const std::string& key() const { return key_; }
    int64_t now() const { return now_; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<server_test::PostgresSchema> pg_;
    std::unique_ptr<Database> db_;
    Config config_;
    std::unique_ptr<Service> service_;
    int64_t now_ = 1'800'000'000;
    int64_t roleId_ = 0;
    int accounts_ = 0;
    std::string key_;
};

}  // namespace server::rules
