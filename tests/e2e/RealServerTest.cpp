#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/GameRun.h"

namespace {
// The reference server as a child process on loopback ports it picks itself.
class ServerProcess {
  public:
    ServerProcess(const std::string& data, const std::string& secret) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(SPROUT_SERVER_BIN, SPROUT_SERVER_BIN, "--host", "127.0.0.1", "--login-port", "0",
                  "--game-port", "0", "--data", data.c_str(), "--resources", SPROUT_RESOURCES,
                  "--platform-secret", secret.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        // The server says where it listens once it does.
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        if (f && fgets(line, sizeof line, f)) {
            char loginHost[64], gameHost[64];
            if (sscanf(line, "listening login %63[^:]:%d game %63[^:]:%d", loginHost, &loginPort_,
                       gameHost, &gamePort_) != 4)
                loginPort_ = 0;
        }
        out_ = f;
    }
    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_) fclose(out_);
    }
    bool up() const { return pid_ > 0 && loginPort_ > 0; }
    std::string loginAddress() const { return "127.0.0.1:" + std::to_string(loginPort_); }

  private:
    pid_t pid_ = -1;
    int loginPort_ = 0;
    int gamePort_ = 0;
    FILE* out_ = nullptr;
};

// One integer from the server's database.
long long queryInt(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    long long value = -1;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            value = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return value;
}

bool execSql(const std::string& db, const std::string& sql) {
    sqlite3* h = nullptr;
    bool ok = sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

// The text of the first node called `name` in a tree the driver printed.
std::string textOf(const Json::Value& node, const std::string& name) {
    if (node["name"].asString() == name) return node["text"].asString();
    for (const auto& c : node["children"]) {
        std::string t = textOf(c, name);
        if (!t.empty()) return t;
    }
    return "";
}

// Logo, notice, and the platform sign-in through the desktop stand-in and both services.
const char* kSignIn =
    "advance 3.1\n"
    "expect-screen GameLogins\n"
    "tap go\n"
    "advance 1.1\n"
    "wait-net 10\n"
    "advance 1.1\n"
    "wait-net 10\n"
    "advance 0.1\n";

const char* kFirstRun =
    "expect-screen Role_Sele_Scene\n"
    "tap nv\n"
    "tap nickname\n"
    "text nickname 小明\n"
    "tap create\n"
    "wait-net 10\n"
    "advance 0.5\n"
    "expect-screen MenuScene\n"
    "expect-state RoleData.nickName 小明\n"
    "expect-state RoleData.sex 0\n"
    "tree #4567\n"
    "tap role_tou\n"
    "advance 0.5\n"
    "tree #4567\n";

const char* kSecondRun =
    "advance 2.2\n"
    "expect-screen GameLogins\n"
    "tap-at 160 240\n"
    "advance 0.5\n"
    "expect-screen MenuScene\n"
    "expect-state RoleData.kaixinzhi 3\n"
    "open GouMai 3\n"
    "tap ok\n"
    "wait-net 10\n"
    "advance 0.1\n"
    "expect-state RoleData.fruit 10\n"
    "expect-state RoleData.kaixinzhi 10\n"
    "tree #4567\n"
    "screen\n";
}  // namespace

TEST(RealServer, SignInCreateARoleRefillHappinessAndComeBack) {
    std::string dir = makeTempDir("sprout-real");
    std::string secret = dir + "/platform-secret";
    ServerProcess server(dir + "/data", secret);
    ASSERT_TRUE(server.up());
    std::string flags = "--login-server " + server.loginAddress() + " --platform-secret " + secret +
                        " --writable " + dir + "/game";

    GameRun first = runGame(std::string(kSignIn) + kFirstRun, flags);
    ASSERT_EQ(first.status, 0) << first.last();
    const Json::Value& bar = first.lines[first.lines.size() - 4]["tree"];
    EXPECT_EQ(textOf(bar, "dengji"), "1");
    EXPECT_EQ(textOf(bar, "kaixinzhi"), "10/10");
    EXPECT_EQ(textOf(first.lines.back()["tree"], "nicheng"), "小明");

    // Between the runs the child played: happiness went down to 3 on the server.
    std::string db = dir + "/data/sprout.db";
    ASSERT_TRUE(execSql(db, "UPDATE roles SET kaixinzhi = 3"));
    long long fruitBefore = queryInt(db, "SELECT fruit FROM roles");
    ASSERT_EQ(fruitBefore, 20);

    // The same child signs in again: the intro, skipped by a tap, then the hub.
    GameRun second = runGame(std::string(kSignIn) + kSecondRun, flags);
    ASSERT_EQ(second.status, 0) << second.last();
    EXPECT_EQ(textOf(second.lines[second.lines.size() - 2]["tree"], "kaixinzhi"), "10/10");
    EXPECT_EQ(second.lines.back()["overlays"].size(), 1u);  // the status bar alone
    EXPECT_EQ(queryInt(db, "SELECT fruit FROM roles"), 10);
    EXPECT_EQ(queryInt(db, "SELECT kaixinzhi FROM roles"), 10);
}
