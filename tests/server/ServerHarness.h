// An in-process server on free loopback ports with its own data folder and a clock driven by
// hand, plus the requests a test needs to get to a signed-in role.
#pragma once

#include <json/json.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "HttpServer.h"
#include "db/SqliteDatabase.h"

namespace server_test {

// A schema of its own in the PostgreSQL database that SPROUT_TEST_POSTGRES names (set by
// scripts/with-postgres.sh), dropped with the object. url() is empty when the variable is not
// set; a test then skips, unless SPROUT_REQUIRE_POSTGRES is set (CI), when it fails.
class PostgresSchema {
  public:
    PostgresSchema();
    ~PostgresSchema();
    PostgresSchema(const PostgresSchema&) = delete;
    PostgresSchema& operator=(const PostgresSchema&) = delete;
    bool available() const { return !url_.empty(); }
    // Connects with the schema first on the search path.
    const std::string& url() const { return url_; }

  private:
    std::string admin_;
    std::string name_;
    std::string url_;
};

// True when SPROUT_TEST_STORE=postgresql: the harnesses below then keep their store in a
// PostgresSchema instead of an SQLite file, so the same tests try both stores.
bool testingPostgres();
// Skips (or in CI fails) the current test when PostgreSQL is wanted but not there.
#define SKIP_WITHOUT_POSTGRES(schema)                                               \
    do {                                                                            \
        if (!(schema).available()) {                                                \
            if (std::getenv("SPROUT_REQUIRE_POSTGRES")) {                           \
                FAIL() << "SPROUT_TEST_POSTGRES is not set";                        \
            }                                                                       \
            GTEST_SKIP() << "no PostgreSQL (scripts/with-postgres.sh sets one up)"; \
        }                                                                           \
    } while (0)
// The store a test works on: `schema` when it is given and available, else the SQLite file.
std::unique_ptr<server::Database> openStore(const std::string& sqlitePath,
                                            const PostgresSchema* schema, std::string& error);

using Members = std::map<std::string, std::string>;

struct Answer {
    int status = 0;  // 0 when the exchange failed
    std::string body;
    Json::Value reply;  // the parsed body when it is a JSON object

    std::string operator[](const char* member) const;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// POSTs `body` to 127.0.0.1:port "/".
Answer postTo(int port, const std::string& body);

// The built server binary as a child process on free ports, its data and platform secret in
// `dir`, its log in `dir`/server.log, with `extra` options after the harness's own; pid -1 or
// ports 0 when it did not start within 10 s.
struct ServerProcess {
    pid_t pid = -1;
    int loginPort = 0;
    int gamePort = 0;
    std::string logPath;
};
ServerProcess startServerProcess(const std::string& dir,
                                 const std::vector<std::string>& extra = {});
// The lines of a file ("" lines dropped).
std::vector<std::string> fileLines(const std::string& path);
// The child's wait status.
int waitForExit(pid_t pid);

class ServerHarness {
  public:
    static constexpr int64_t kStartMs = 1'700'000'000'000;

    // Limits loose enough for every test that is not about them.
    static server::ServiceLimits looseLimits();

    explicit ServerHarness(server::ServiceLimits limits = looseLimits());
    ~ServerHarness();

    bool started() const { return started_; }
    // Whether the store is there at all (PostgreSQL may be wanted and missing).
    bool storeAvailable() const { return !testingPostgres() || pg_.available(); }
    int loginPort() const { return server_.loginPort(); }
    int gamePort() const { return server_.gamePort(); }
    const std::string& secret() const { return secret_; }
    const std::string& dataDir() const { return dataDir_; }

    int64_t nowSeconds() const { return clockMs_ / 1000; }
    void advance(int64_t seconds) { clockMs_ += seconds * 1000; }
    void advanceMs(int64_t ms) { clockMs_ += ms; }

    // A platform text for `account` signed with the server's secret, good for `life` seconds.
    std::string token(const std::string& account, int64_t life = 600) const;

    Answer login(const Members& members);
    Answer game(const Members& members);  // adds "tt" when missing

    // 1004 then returns the session key ("" on failure).
    std::string signIn(const std::string& account);
    // 1004 and 2001 (a girl named 小花 by default): the account number, also the role id.
    struct Player {
        std::string key;
        int64_t roleId = 0;
        std::string account;
    };
    Player newPlayer(const std::string& account, const std::string& nickname = "小花");

    // A second connection to the server's database, for checks and for setting balances.
    server::Database& db();
    int64_t queryInt(const std::string& sql, const server::Params& params = {});
    void exec(const std::string& sql, const server::Params& params = {});

  private:
    TempDir dir_;
    PostgresSchema pg_;  // used when testingPostgres()
    std::string dataDir_;
    std::string secret_;
    std::atomic<int64_t> clockMs_{kStartMs};
    server::HttpServer server_;
    bool started_ = false;
    std::unique_ptr<server::Database> db_;
};

}  // namespace server_test
