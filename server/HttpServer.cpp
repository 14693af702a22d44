#include "HttpServer.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "Config.h"
#include "Log.h"
#include "db/Migrations.h"
#include "db/SqliteDatabase.h"
#include "protocol/PlatformToken.h"

namespace server {

namespace {

int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<httplib::Server> makeListener(const ServerOptions& options) {
    auto listener = std::make_unique<httplib::Server>();
    int threads = std::max(1, options.threads);
    listener->new_task_queue = [threads] {
        return new httplib::ThreadPool(static_cast<size_t>(threads));
    };
    listener->set_payload_max_length(options.limits.bodyLimit);
    listener->set_keep_alive_max_count(1000);
    // Headers and body go out in separate writes; without this each reply waits on a
    // delayed acknowledgement.
    listener->set_tcp_nodelay(true);
    listener->set_read_timeout(5, 0);
    listener->set_write_timeout(5, 0);
    // The library answers an oversized body itself; say so in the log like any refusal.
    listener->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        if (res.status == 413)
            log::line("bad request from " + req.remote_addr + ": a body over the limit");
    });
    return listener;
}

// The library listens with a backlog of 5, fixed when it was built, and a burst of clients
// beyond that sees its connections dropped. Listening again on the same socket only changes
// the backlog, so find our socket by its port and do that.
void widenBacklog(int port) {
    for (int fd = 0; fd < 4096; ++fd) {
        int accepting = 0;
        socklen_t size = sizeof accepting;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &size) != 0 || !accepting)
            continue;
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
        int bound = address.ss_family == AF_INET
                        ? ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port)
                    : address.ss_family == AF_INET6
                        ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                        : -1;
        if (bound == port) ::listen(fd, SOMAXCONN);
    }
}

bool bindListener(httplib::Server& listener, const std::string& host, int port, int& bound) {
    if (port == 0) {
        bound = listener.bind_to_any_port(host);
    } else if (listener.bind_to_port(host, port)) {
        bound = port;
    } else {
        bound = -1;
    }
    if (bound <= 0) return false;
    widenBacklog(bound);
    return true;
}

}  // namespace

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/sprout-server";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/sprout-server";
}

HttpServer::HttpServer() = default;

HttpServer::~HttpServer() {
    stop();
}

bool HttpServer::start(const ServerOptions& options, std::string& error) {
    namespace fs = std::filesystem;
    std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (!fs::is_directory(dataDir, ec)) {
        error = "cannot make the data folder " + dataDir;
        return false;
    }
    fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);

    std::string secretPath = options.platformSecretPath.empty() ? defaultPlatformSecretPath()
                                                                : options.platformSecretPath;
    std::string secret;
    if (!loadPlatformSecret(secretPath, secret, error)) return false;

    config_ = std::make_unique<Config>();
    if (!config_->load(options.resourcesDir, error)) return false;

    db_ = SqliteDatabase::open((fs::path(dataDir) / "sprout.db").string(), error);
    if (!db_) return false;
    if (!migrate(*db_)) {
        error = "the database schema could not be brought up to date";
        return false;
    }

    login_ = makeListener(options);
    game_ = makeListener(options);
    if (!bindListener(*login_, options.host, options.loginPort, loginPort_)) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.loginPort);
        return false;
    }
    if (!bindListener(*game_, options.host, options.gamePort, gamePort_)) {
        error = "cannot listen on " + options.host + ":" + std::to_string(options.gamePort);
        login_.reset();
        return false;
    }

    Router router;
    registerAllHandlers(
        router,
        SignInSettings{secret, options.publicHost.empty() ? options.host : options.publicHost,
                       gamePort_});
    service_ = std::make_unique<Service>(*db_, *config_, std::move(router), options.limits);

    std::function<int64_t()> clock = options.clockMs ? options.clockMs : wallClockMs;
    auto route = [this, clock](httplib::Server& listener, Port port) {
        listener.Post(
            "/", [this, clock, port](const httplib::Request& req, httplib::Response& res) {
                HttpReply reply = service_->handle(port, req.body, req.remote_addr, clock());
                res.status = reply.status;
                if (!reply.body.empty())
                    res.set_content(reply.body, "application/json; charset=utf-8");
            });
    };
    route(*login_, Port::Login);
    route(*game_, Port::Game);

    loginThread_ = std::thread([this] { login_->listen_after_bind(); });
    gameThread_ = std::thread([this] { game_->listen_after_bind(); });
    // A stop() that came before the accept loops were running would be lost.
    for (int i = 0; i < 5000 && !(login_->is_running() && game_->is_running()); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HttpServer::stop() {
    if (login_) login_->stop();
    if (game_) game_->stop();
    if (loginThread_.joinable()) loginThread_.join();
    if (gameThread_.joinable()) gameThread_.join();
}

}  // namespace server
