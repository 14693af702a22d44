/*
 * Runs the real server and game as child processes and lets a test drive them together. The
 * fixture starts the server on a fresh folder, reads the ports it reports, and passes its address
 * to each game through shared flags. A live game takes one command line at a time through a pipe
 * and answers each with one line of JSON. Small helpers search those answers and query the
 * server's database. Teardown ends the game before the server.
 */
#include "support/RealServer.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "support/GameRun.h"

// Called in the child between fork and exec. It moves the child to its own process group and asks
// the kernel to kill it when the parent dies. That request misses a parent already gone, which the
// changed parent id reveals; the caller must then exit.
bool endWithParent(pid_t parent) {
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    return getppid() == parent;  // else the parent died before the line above
}

// Blocks until the server prints its first line or closes its output. Port 0 lets the system
// choose, so that line is the only source of the real ports.
ServerProcess::ServerProcess(const std::string& data, const std::string& secret) {
    int out[2];
    if (pipe(out) != 0) return;
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        if (!endWithParent(parent)) _exit(127);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(SPROUT_SERVER_BIN, SPROUT_SERVER_BIN, "--host", "127.0.0.1", "--login-port", "0",
              "--game-port", "0", "--data", data.c_str(), "--resources", SPROUT_RESOURCES,
              "--platform-secret", secret.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent must drop its copy of the write end, or the read below would never see the end of
    // output if the server died early.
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
    // Kept open until the destructor, so the pipe still has a reader if the server prints more.
    out_ = f;
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        // Asks the server to stop and waits for it, so it is gone before its folder is removed.
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (out_) fclose(out_);
}

// Returns the first column of the first row, or -1 when opening, preparing or stepping fails or
// there is no row. A stored -1 looks the same, and an SQL NULL reads as 0.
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
    // Without the create flag a missing database is an error, not a new empty file.
    bool ok = sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

// Depth-first search for the first non-empty text. A node with the right name but no text does not
// end the search: its siblings are still tried, though its own children are not.
std::string textOf(const Json::Value& node, const std::string& name) {
    if (node["name"].asString() == name) return node["text"].asString();
    for (const auto& c : node["children"]) {
        std::string t = textOf(c, name);
        if (!t.empty()) return t;
    }
    return "";
}

LiveGame::LiveGame(const std::string& flags) {
    int toGame[2], fromGame[2];
    if (pipe(toGame) != 0) return;
    if (pipe(fromGame) != 0) {
        close(toGame[0]);
        close(toGame[1]);
        return;
    }
    // A game that has exited makes a write fail instead of killing the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        if (!endWithParent(parent)) _exit(127);
        dup2(toGame[0], STDIN_FILENO);
        dup2(fromGame[1], STDOUT_FILENO);
        // The child must also close its copy of toGame[1]; holding it would keep its own input
        // from ever ending.
        for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]}) close(fd);
        // With exec the shell is replaced by the game, so pid_ and the death signal set above
        // belong to the game itself.
        std::string cmd =
            std::string("exec ") + SPROUT_BIN + " --headless --script - " + flags + " 2>/dev/null";
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toGame[0]);
    close(fromGame[1]);
    in_ = fdopen(toGame[1], "w");
    out_ = fdopen(fromGame[0], "r");
}

LiveGame::~LiveGame() {
    // Input is closed before the wait, since the game runs until its script ends; waiting first
    // would hang.
    if (in_) fclose(in_);  // end of the script: the game exits
    if (out_) fclose(out_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

// Sends one command and waits for its one-line answer, so commands and answers stay paired. A null
// value means no pipe, a failed write, no answer or invalid JSON; last_ keeps whatever text
// arrived.
Json::Value LiveGame::run(const std::string& line) {
    last_.clear();
    if (!in_ || !out_) return Json::Value();
    fprintf(in_, "%s\n", line.c_str());
    if (fflush(in_) != 0) return Json::Value();
    char buf[1 << 16];
    while (fgets(buf, sizeof buf, out_)) {
        last_ += buf;
        // A reply longer than the buffer arrives in pieces: one of 100000 bytes takes two reads,
        // and only the second ends in a newline.
        if (!last_.empty() && last_.back() == '\n') break;
    }
    if (last_.empty()) return Json::Value();
    Json::CharReaderBuilder b;
    std::unique_ptr<Json::CharReader> reader(b.newCharReader());
    Json::Value v;
    std::string errs;
    if (!reader->parse(last_.data(), last_.data() + last_.size(), &v, &errs)) return Json::Value();
    return v;
}

// Looks at the node before its children and returns the first match. The pointer leads into the
// caller's tree, so it is valid only while that tree is.
const Json::Value* findNamed(const Json::Value& node, const std::string& name) {
    if (node["name"].asString() == name) return &node;
    for (const auto& c : node["children"])
        if (const Json::Value* f = findNamed(c, name)) return f;
    return nullptr;
}

const Json::Value* findClass(const Json::Value& node, const std::string& cls) {
    if (node["class"].asString() == cls) return &node;
    for (const auto& c : node["children"])
        if (const Json::Value* f = findClass(c, cls)) return f;
    return nullptr;
}

std::string signInLines() {
    return "advance 3.1\n"
           "expect-screen GameLogins\n"
           "tap go\n"
           "advance 1.1\n"
           "wait-net 10\n"
           "advance 1.1\n"
           "wait-net 10\n"
           "advance 0.1\n";
}

// Each command takes one line, so the nickname and button name must not contain a line break.
std::string newRoleLines(const std::string& sexButton, const std::string& nickName) {
    return signInLines() +
           "expect-screen Role_Sele_Scene\n"
           "tap " +
           sexButton +
           "\n"
           "tap nickname\n"
           "text nickname " +
           nickName +
           "\n"
           "tap create\n"
           "wait-net 10\n"
           "advance 0.5\n"
           "expect-screen MenuScene\n";
}

void RealServerFixture::startServer(const char* prefix) {
    dir_ = makeTempDir(prefix);
    std::string secret = dir_ + "/platform-secret";
    server_ = std::make_unique<ServerProcess>(dir_ + "/data", secret);
    ASSERT_TRUE(server_->up());
    // Naming a writable folder here stops runGame from adding its own, so successive games with
    // these flags share one folder.
    flags_ = "--login-server " + server_->loginAddress() + " --platform-secret " + secret +
             " --writable " + dir_ + "/game";
    db_ = dir_ + "/data/sprout.db";
}

void RealServerFixture::startWithRole(const char* prefix, const std::string& sexButton,
                                      const std::string& nickName) {
    startServer(prefix);
    // A failed ASSERT only leaves startServer, so it has to be checked again here.
    if (HasFatalFailure()) return;
    GameRun first = runGame(newRoleLines(sexButton, nickName), flags_);
    ASSERT_EQ(first.status, 0) << first.last();
}

void RealServerFixture::signIn() {
    // The old game must exit first. Assigning directly would start the new one while the old still
    // ran on the same folder.
    game_.reset();
    game_ = std::make_unique<LiveGame>(flags_);
    ASSERT_TRUE(game_->up());
    for (const char* line :
         {"advance 3.1", "tap go", "advance 1.1", "wait-net 10", "advance 1.1", "wait-net 10",
          "advance 0.1", "advance 2.2", "tap-at 160 240", "advance 0.5", "expect-screen MenuScene"})
        run(line);
}

Json::Value RealServerFixture::run(const std::string& line) {
    Json::Value v = game_ ? game_->run(line) : Json::Value();
    if (v.isNull() || v.isMember("error")) {
        ADD_FAILURE() << line << ": " << (game_ ? game_->lastLine() : "no game");
        // Recording a failure does not stop a test; the exception keeps later commands from
        // running after a failed one.
        throw DriverCommandFailed(line);
    }
    return v;
}

void RealServerFixture::TearDown() {
    game_.reset();
    server_.reset();
    // makeTempDir falls back to /tmp itself, which must not be deleted.
    if (!dir_.empty() && dir_ != "/tmp") {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    dir_.clear();
}

std::string RealServerFixture::topOverlay() {
    Json::Value o = run("screen")["overlays"];
    return o.empty() ? "" : o[o.size() - 1].asString();
}

bool RealServerFixture::hasOverlay(const std::string& name) {
    Json::Value screen = run("screen");
    for (const auto& o : screen["overlays"])
        if (o.asString() == name) return true;
    return false;
}
