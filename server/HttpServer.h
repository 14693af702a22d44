// The server process's parts put together: the data folder, the platform secret, the
// configuration, the store and its schema, and two HTTP listeners (login and game) that pass
// POST "/" bodies to the service.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "Service.h"

namespace httplib {
class Server;
}

namespace server {

class Config;
class SqliteDatabase;

struct ServerOptions {
    std::string host = "127.0.0.1";
    // The game-server host handed out at sign-in; the listening host when empty.
    std::string publicHost;
    int loginPort = 28004;  // 0 picks a free port
    int gamePort = 28005;
    std::string dataDir;             // holds sprout.db; made when missing
    std::string resourcesDir;        // the game's Resources folder, with GameResHD/*.xml
    std::string platformSecretPath;  // made with a fresh secret when missing
    int threads = 8;                 // request threads per listener
    ServiceLimits limits;
    // Milliseconds since 1970; the wall clock when empty. Tests drive it by hand.
    std::function<int64_t()> clockMs;
};

// $XDG_DATA_HOME/sprout-server, or ~/.local/share/sprout-server.
std::string defaultDataDir();

class HttpServer {
  public:
    HttpServer();
    ~HttpServer();

    // Sets everything up and starts listening. False, with the reason, when any step fails;
    // nothing is left running then.
    bool start(const ServerOptions& options, std::string& error);
    // Stops both listeners and waits for their threads. Safe to call twice.
    void stop();

    int loginPort() const { return loginPort_; }
    int gamePort() const { return gamePort_; }

  private:
    std::unique_ptr<Config> config_;
    std::unique_ptr<SqliteDatabase> db_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<httplib::Server> login_;
    std::unique_ptr<httplib::Server> game_;
    std::thread loginThread_;
    std::thread gameThread_;
    int loginPort_ = 0;
    int gamePort_ = 0;
};

}  // namespace server
