#pragma once
#include <json/json.h>
#include <sys/types.h>

#include <cstdio>
#include <string>

// The reference server as a child process on loopback ports it picks itself.
class ServerProcess {
  public:
    ServerProcess(const std::string& data, const std::string& secret);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;
    bool up() const { return pid_ > 0 && loginPort_ > 0; }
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
