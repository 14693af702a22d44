/*
 * Runs the server for tests, either inside the test process or as a forked child, and talks to it
 * over loopback HTTP. The in-process harness settles its folder and store first, starts the server
 * on free ports, then loads the secret it signs platform tokens with. Requests are written as
 * envelopes and go through postTo(), which keeps the raw body beside the parsed reply. Server and
 * harness share one clock that moves only when a test advances it. Checks on stored data use a
 * second connection, opened on first use.
 */
#include "ServerHarness.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "Log.h"
#include "db/PostgresDatabase.h"
#include "protocol/Envelope.h"
#include "protocol/PlatformToken.h"

namespace server_test {

// A member that is missing or not a string reads as "<absent>", so a test can tell it from an
// empty string. A failed exchange has a null reply and reads the same way.
std::string Answer::operator[](const char* member) const {
    const Json::Value& v = reply[member];
    return v.isString() ? v.asString() : std::string("<absent>");
}

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "sprout-server-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so the pattern is the real path only after it
    // succeeds. On failure path_ stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

// url_ is set last, once the schema is committed, so every early return leaves available() false.
PostgresSchema::PostgresSchema() {
    const char* url = std::getenv("SPROUT_TEST_POSTGRES");
    if (!url || !*url) return;
    admin_ = url;
    static std::atomic<int> made{0};
    // The process id separates test programs running side by side, the counter separates objects
    // within one, and the random part covers a process id used again. The leading letter lets the
    // name stand unquoted in SQL.
    name_ = "t" + std::to_string(getpid()) + "_" + std::to_string(made++) + "_" +
            std::to_string(std::random_device{}() % 100000);
    std::string error;
    auto db = server::PostgresDatabase::open(admin_, 1, error);
    if (!db) {
        ADD_FAILURE() << error;
        return;
    }
    auto tx = db->begin();
    if (!tx || tx->exec("CREATE SCHEMA " + name_) < 0 || !tx->commit()) {
        ADD_FAILURE() << "cannot make schema " << name_;
        return;
    }
    // %3D is an encoded "=", needed because the setting sits inside the value of another URL
    // parameter. With name_ "t41_0_7" the option reads -csearch_path=t41_0_7 once decoded.
    url_ = admin_ + (admin_.find('?') == std::string::npos ? "?" : "&") +
           "options=-csearch_path%3D" + name_;
}

PostgresSchema::~PostgresSchema() {
    if (url_.empty()) return;
    std::string error;
    auto db = server::PostgresDatabase::open(admin_, 1, error);
    if (!db) return;
    auto tx = db->begin();
    // CASCADE is needed because the tests leave their tables in the schema.
    if (tx && tx->exec("DROP SCHEMA " + name_ + " CASCADE") >= 0) tx->commit();
}

bool testingPostgres() {
    const char* store = std::getenv("SPROUT_TEST_STORE");
    return store && std::string(store) == "postgresql";
}

std::unique_ptr<server::Database> openStore(const std::string& sqlitePath,
                                            const PostgresSchema* schema, std::string& error) {
    // A schema that could not be made counts as none, and the SQLite file is opened instead. A
    // caller that insists on PostgreSQL has to check available() first.
    if (schema && schema->available())
        return server::PostgresDatabase::open(schema->url(), 4, error);
    return server::SqliteDatabase::open(sqlitePath, error);
}

Answer postTo(int port, const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    // The limits, in seconds, end a request to a hung server instead of blocking the whole test
    // run.
    client.set_connection_timeout(5, 0);
    client.set_read_timeout(10, 0);
    Answer answer;
    httplib::Result result = client.Post("/", body, "application/json");
    if (!result) {
        // The status stays 0 and the body carries the transport error, so a test that prints the
        // body shows the cause.
        answer.body = httplib::to_string(result.error());
        return answer;
    }
    answer.status = result->status;
    answer.body = result->body;
    Json::Value parsed;
    if (parseReply(answer.body, parsed)) answer.reply = parsed;
    return answer;
}

ServerProcess startServerProcess(const std::string& dir, const std::vector<std::string>& extra) {
    ServerProcess child;
    child.logPath = dir + "/server.log";
    int out[2];
    if (pipe(out) != 0) return child;
    std::string data = dir + "/data", secret = dir + "/platform-secret";
    std::vector<std::string> args = {SPROUT_SERVER_BIN,
                                     "--login-port",
                                     "0",
                                     "--game-port",
                                     "0",
                                     "--data",
                                     data,
                                     "--resources",
                                     SPROUT_RESOURCES,
                                     "--platform-secret",
                                     secret,
                                     "--rate",
                                     "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here on. Building it
    // before the fork also keeps allocation out of the child.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    child.pid = fork();
    if (child.pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        if (!getenv("SPROUT_TEST_LOG")) {
            int log = open(child.logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(log, STDERR_FILENO);
        }
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and buffered output that the child copied from the test
        // process.
        _exit(127);
    }
    // With the parent's write end still open, a child that dies early would never show as end of
    // file below.
    close(out[1]);
    // The first line names the ports.
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    // The line may arrive in pieces, so reading goes on until a newline, end of file, an error or
    // 10 s without output.
    while (line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
        char buf[256];
        ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // %*[^:] skips the host without storing it: "listening login h:40001 game h:40002" gives 40001
    // and 40002. Ports that do not match stay 0.
    std::sscanf(line.c_str(), "listening login %*[^:]:%d game %*[^:]:%d", &child.loginPort,
                &child.gamePort);
    return child;
}

std::vector<std::string> fileLines(const std::string& path) {
    std::vector<std::string> lines;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return lines;
    std::string text;
    char buf[8192];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    std::fclose(f);
    size_t start = 0;
    // Only text ended by a newline counts as a line: "a\n\nb" gives just "a". A file that cannot
    // be opened gives an empty list.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end > start) lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// Blocks without a time limit, so the child must already be ending. The result is the raw status,
// to be read with WIFEXITED and its relatives.
int waitForExit(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

server::ServiceLimits ServerHarness::looseLimits() {
    server::ServiceLimits limits;
    limits.ratePerSecond = 0;
    return limits;
}

ServerHarness::ServerHarness(server::ServiceLimits limits) {
    server::log::setQuiet(std::getenv("SPROUT_TEST_LOG") == nullptr);
    dataDir_ = dir_.path() + "/data";
    server::ServerOptions options;
    options.loginPort = 0;
    options.gamePort = 0;
    options.dataDir = dataDir_;
    if (testingPostgres()) {
        // The server is not started here; started() and storeAvailable() are then both false,
        // which lets a test skip.
        if (!pg_.available()) return;
        options.database = pg_.url();
    }
    options.resourcesDir = SPROUT_RESOURCES;
    options.platformSecretPath = dir_.path() + "/platform-secret";
    options.threads = 8;
    options.limits = limits;
    // The callback holds this, so the harness must outlive the server's use of it. clockMs_ is
    // atomic because a test may advance it while server threads read it.
    options.clockMs = [this] { return clockMs_.load(); };
    std::string error;
    started_ = server_.start(options, error);
    EXPECT_TRUE(started_) << error;
    std::string secretError;
    // The folder is new and the harness writes no secret into it, so this has to come after
    // start().
    loadPlatformSecret(options.platformSecretPath, secret_, secretError);
}

ServerHarness::~ServerHarness() {
    // Stops the server before any member goes. The members then go in reverse order: the second
    // connection, the server, the schema and last the folder.
    server_.stop();
}

std::string ServerHarness::token(const std::string& account, int64_t life) const {
    // Expiry counts from the harness clock, so advancing past life, or passing a negative one,
    // gives an expired token.
    return makePlatformToken(account, nowSeconds() + life, secret_);
}

// Sends the members as they are; unlike game() it adds no "tt", so signIn() brings its own.
Answer ServerHarness::login(const Members& members) {
    return postTo(loginPort(), writeEnvelope(members));
}

Answer ServerHarness::game(const Members& members) {
    Members m = members;
    m.emplace("tt", std::to_string(nowSeconds()));
    return postTo(gamePort(), writeEnvelope(m));
}

std::string ServerHarness::signIn(const std::string& account) {
    Answer a =
        login({{"id", "1004"}, {"p1", token(account)}, {"tt", std::to_string(nowSeconds())}});
    return a["p1"] == "1" ? a["p5"] : "";
}

// The number that 2000 returns in p2 is what 2001 takes as p1, so the order is fixed. A failed
// step is recorded but does not stop the test; a missing number leaves roleId at 0.
ServerHarness::Player ServerHarness::newPlayer(const std::string& account,
                                               const std::string& nickname) {
    Player p;
    p.account = account;
    p.key = signIn(account);
    Answer in = game({{"id", "2000"}, {"key", p.key}, {"p1", account}, {"p2", "1.2"}});
    std::string number = in["p2"];
    Answer made =
        game({{"id", "2001"}, {"key", p.key}, {"p1", number}, {"p2", nickname}, {"p3", "0"}});
    EXPECT_EQ(made["p1"], "1") << made.body;
    p.roleId = std::atoll(number.c_str());
    return p;
}

server::Database& ServerHarness::db() {
    if (!db_) {
        std::string error;
        db_ = openStore(dataDir_ + "/sprout.db", testingPostgres() ? &pg_ : nullptr, error);
        EXPECT_TRUE(db_) << error;
    }
    return *db_;
}

int64_t ServerHarness::queryInt(const std::string& sql, const server::Params& params) {
    std::unique_ptr<server::Transaction> tx = db().begin();
    // The transaction is never committed, so whatever the SQL changes is rolled back. Use exec()
    // for changes.
    std::optional<server::Row> row = tx->queryOne(sql, params);
    EXPECT_TRUE(row) << sql;
    // size_t{0} asks for the column by position; a bare 0 could also be taken as a null name.
    return row ? row->getInt(size_t{0}) : -1;
}

void ServerHarness::exec(const std::string& sql, const server::Params& params) {
    std::unique_ptr<server::Transaction> tx = db().begin();
    // Changing no rows passes, since only a negative result means the statement failed.
    EXPECT_GE(tx->exec(sql, params), 0) << sql;
    EXPECT_TRUE(tx->commit());
}

}  // namespace server_test
