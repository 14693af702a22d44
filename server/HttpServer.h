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

namespace server {

class Config;
class Database;
class Listener;
class ParentCorner;

// What a listener allows each client; docs/server.md says what a client sees at each.
struct HttpLimits {
    int maxConnections = 2000;  // open connections per port; idle ones are closed first
    int perAddress = 256;       // open connections per port from one client address
    size_t headerBytes = 8192;  // the request line and headers together
    int mostHeaders = 64;
    int requestSeconds = 5;  // from connecting, or from a request's first line, to its last byte
    int idleSeconds = 30;    // a kept-alive connection between requests
};

struct ServerOptions {
    std::string host = "127.0.0.1";
    // The game-server host handed out at sign-in; the listening host when empty.
    std::string publicHost;
    // The game port handed out at sign-in (a front such as nginx); the listening one when 0.
    int publicGamePort = 0;
    int loginPort = 28004;  // 0 picks a free port
    int gamePort = 28005;
    std::string dataDir;  // holds sprout.db; made when missing
    // An empty sprout.db is taken as new instead of refused (--new-database).
    bool newDatabase = false;
    // A PostgreSQL URL (postgresql://...) to keep everything there instead of in sprout.db;
    // any number of servers may share it. `databaseWriters` connections run its writes.
    std::string database;
    int databaseWriters = 0;
    std::string resourcesDir;        // the game's Resources folder, with GameResHD/*.xml
    std::string platformSecretPath;  // made with a fresh secret when missing
    int threads = 0;                 // event threads per listener; 0: one per core
    ServiceLimits limits;
    HttpLimits http;
    // The parent corner: its built page (none: the page's files answer 404, its requests still
    // work), the port it has of its own (-1: under /parent/ on the login port; 0 picks one),
    // and whether its cookies carry Secure (a front serves it over TLS).
    std::string parentWebDir;
    int parentPort = -1;
    bool parentSecureCookies = false;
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
    // Stops listening, finishes the requests in progress and stops. Safe to call twice.
    void stop();

    int loginPort() const { return loginPort_; }
    int gamePort() const { return gamePort_; }
    // The parent corner's own port, or the login port when it has none.
    int parentPort() const { return parentPort_; }

  private:
    void watch();

    std::unique_ptr<Config> config_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Service> service_;
    std::unique_ptr<ParentCorner> parentCorner_;
    std::unique_ptr<Listener> parent_;
    std::unique_ptr<Listener> login_;
    std::unique_ptr<Listener> game_;
    std::thread watchdog_;
    std::atomic<bool> watching_{false};
    int loginPort_ = 0;
    int gamePort_ = 0;
    int parentPort_ = 0;
};

}  // namespace server
