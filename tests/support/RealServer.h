#pragma once
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The reference server as a child process on loopback ports it picks itself.
class ServerProcess {
  public:
    ServerProcess(const std::string& data, const std::string& secret);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    bool up() const { return pid_ > 0 && loginPort_ > 0; }
    pid_t pid() const { return pid_; }
    std::string loginAddress() const { return "127.0.0.1:" + std::to_string(loginPort_); }

  private:
    pid_t pid_ = -1;
    int loginPort_ = 0;
    int gamePort_ = 0;
    FILE* out_ = nullptr;
};

// One integer from the server's database (-1 when there is none).
long long queryInt(const std::string& db, const std::string& sql);
bool execSql(const std::string& db, const std::string& sql);
// The text of the first node called `name` in a tree the driver printed.
std::string textOf(const Json::Value& node, const std::string& name);
// The first node of a printed tree with this name, or of this class; nothing when none is.
const Json::Value* findNamed(const Json::Value& node, const std::string& name);
const Json::Value* findClass(const Json::Value& node, const std::string& cls);

// The driver's lines of a first sign-in: the logo, the notice, and the platform sign-in through
// the desktop stand-in and both services.
std::string signInLines();
// A first sign-in that creates a role (its sex button "nan" or "nv", its nickname) and reaches
// the hub.
std::string newRoleLines(const std::string& sexButton, const std::string& nickName);

// The game binary, headless, driven one command at a time: each command's answer can decide
// the next one. The child ends when the object goes.
class LiveGame {
  public:
    explicit LiveGame(const std::string& flags);
    ~LiveGame();
    LiveGame(const LiveGame&) = delete;
    LiveGame& operator=(const LiveGame&) = delete;
    bool up() const { return pid_ > 0; }
    // Sends one command and returns its answer line parsed; a null value when the game is gone.
    Json::Value run(const std::string& line);
    // The last answer as it was printed, for failure messages.
    const std::string& lastLine() const { return last_; }

  private:
    pid_t pid_ = -1;
    FILE* in_ = nullptr;
    FILE* out_ = nullptr;
    std::string last_;
};

// Thrown by RealServerFixture::run after its failure is reported: the test stops there rather
// than write on into a game that has exited.
struct DriverCommandFailed : std::runtime_error {
    explicit DriverCommandFailed(const std::string& line)
        : std::runtime_error("stopped at the failed driver command: " + line) {}
};

// Before a child execs: it dies with the test process (a crashed or killed test leaves no server
// or game holding ctest's pipes), and has its own process group. False when the test process
// is already gone.
bool endWithParent(pid_t parent);

// The base of the tests that play against the reference server: the server in a folder of its
// own, the game's flags for it, and a game driven one command at a time. The folder goes with
// the test.
class RealServerFixture : public ::testing::Test {
  protected:
    void TearDown() override;
    // Starts the server in a new folder named after `prefix`.
    void startServer(const char* prefix);
    // startServer, then a first run that creates the role.
    void startWithRole(const char* prefix, const std::string& sexButton,
                       const std::string& nickName);
    // Starts the game (one at a time on the writable folder) and signs in again with the role
    // the server holds, the intro skipped by a tap, up to the hub.
    void signIn();
    // One driver command, expected to be answered without an error; a failure ends the test
    // (DriverCommandFailed).
    Json::Value run(const std::string& line);
    // The class of the top overlay of the shown screen, "" when there is none.
    std::string topOverlay();
    bool hasOverlay(const std::string& name);

    std::string dir_, flags_, db_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<LiveGame> game_;
};
