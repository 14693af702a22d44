/*
 * Brings the server up in one fixed order and takes it down again. start() prepares the data
 * folder, secret, configuration and store, then binds the sockets, builds the service on top of
 * them and starts the listeners. A watchdog thread then has the listeners enforce their deadlines
 * until stop() ends it. The listeners call into the service and the parent corner, which work on
 * the store and configuration, so those must outlive the listeners; stop() therefore drops the
 * listeners alone.
 */
#include "HttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "Config.h"
#include "Listener.h"
#include "Log.h"
#include "Parent.h"
#include "db/Migrations.h"
#include "db/PostgresDatabase.h"
#include "db/SqliteDatabase.h"
#include "protocol/PlatformToken.h"

namespace server {

namespace {

// The default for options.clockMs. It follows the system time, so it can jump when that is set.
int64_t wallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A listening TCP socket on host:port (0 picks a free port), with the system's longest queue
// so that a burst of clients waits rather than being dropped.
bool bindSocket(const std::string& host, int port, int& fd, int& bound, std::string& error) {
    // Filled in ahead so that every failure below has its text; it means something only when the
    // result is false.
    error = "cannot listen on " + host + ":" + std::to_string(port);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1) {
        error += ": not an IPv4 address";
        return false;
    }
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int on = 1;
    // Lets a restarted server bind again while connections of the previous run linger in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t length = sizeof address;
    // getsockname overwrites the address with what was really bound, which is how a requested port
    // 0 turns into the actual number read below.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, SOMAXCONN) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is read before close(), which could change it.
        error += std::string(": ") + std::strerror(errno);
        close(fd);
        fd = -1;
        return false;
    }
    bound = ntohs(address.sin_port);
    return true;
}

}  // namespace

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset, here and for HOME; with neither, the path
    // starts at the working directory.
    if (xdg && *xdg) return std::string(xdg) + "/sprout-server";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/sprout-server";
}

HttpServer::HttpServer() = default;

// A std::thread destroyed while still joinable ends the process, so the watchdog has to be joined
// here if nobody called stop().
HttpServer::~HttpServer() {
    stop();
}

bool HttpServer::start(const ServerOptions& options, std::string& error) {
    namespace fs = std::filesystem;
    std::string dataDir = options.dataDir.empty() ? defaultDataDir() : options.dataDir;
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    // This check decides, not the error code of the call before it: a folder that already exists
    // is fine.
    if (!fs::is_directory(dataDir, ec)) {
        error = "cannot make the data folder " + dataDir;
        return false;
    }
    // Mode 0700, applied to a folder that was there before as well.
    fs::permissions(dataDir, fs::perms::owner_all, fs::perm_options::replace, ec);

    std::string secretPath = options.platformSecretPath.empty() ? defaultPlatformSecretPath()
                                                                : options.platformSecretPath;
    std::string secret;
    if (!loadPlatformSecret(secretPath, secret, error)) return false;

    config_ = std::make_unique<Config>();
    if (!config_->load(options.resourcesDir, error)) return false;

    if (options.database.empty()) {
        const std::string dbPath = (fs::path(dataDir) / "sprout.db").string();
        if (!SqliteDatabase::checkExisting(dbPath, options.newDatabase, error)) return false;
        db_ = SqliteDatabase::open(dbPath, error);
    } else if (PostgresDatabase::isUrl(options.database)) {
        db_ =
            PostgresDatabase::open(options.database,
                                   options.databaseWriters > 0 ? options.databaseWriters
                                                               : PostgresDatabase::kDefaultWriters,
                                   error);
    } else {
        error = "--database takes a postgresql:// URL";
        return false;
    }
    // The common check for both stores: either open leaves db_ null on failure.
    if (!db_) return false;
    if (!migrate(*db_)) {
        error = "the database schema could not be brought up to date";
        return false;
    }

    // Both sockets are bound first: the sign-in hands out the game port, so the handlers can
    // be made only once it is known, and no request may come before they are.
    int loginFd = -1, gameFd = -1;
    // bindSocket() already listens, so clients may connect from here on; they wait in the kernel's
    // queue until a listener starts serving the socket.
    if (!bindSocket(options.host, options.gamePort, gameFd, gamePort_, error)) return false;
    if (!bindSocket(options.host, options.loginPort, loginFd, loginPort_, error)) {
        close(gameFd);
        return false;
    }
    Router router;
    // The public values win over the bound ones. With gamePort 0 bound as 40123, sign-in hands out
    // 40123, or 443 if publicGamePort is 443.
    registerAllHandlers(
        router,
        SignInSettings{secret, options.publicHost.empty() ? options.host : options.publicHost,
                       options.publicGamePort > 0 ? options.publicGamePort : gamePort_});
    // The router is moved into the service, so routes have to be registered before this line.
    service_ = std::make_unique<Service>(*db_, *config_, std::move(router), options.limits);
    ParentOptions parent;
    parent.webDir = options.parentWebDir;
    parent.secureCookies = options.parentSecureCookies;
    parentCorner_ = std::make_unique<ParentCorner>(*db_, *config_, parent);
    int parentFd = -1;
    std::string pageError;
    if (!options.parentWebDir.empty() && !parentCorner_->load(pageError)) {
        // The server still serves the game; the page's own requests work without it.
        log::line("parent corner: " + pageError);
    }
    // With a negative parentPort nothing is bound and parentFd stays -1, which the code below
    // reads as "no port of its own".
    if ((options.parentPort >= 0 &&
         !bindSocket(options.host, options.parentPort, parentFd, parentPort_, error))) {
        close(gameFd);
        close(loginFd);
        return false;
    }
    if (options.parentPort < 0) parentPort_ = loginPort_;
    std::function<int64_t()> clock = options.clockMs ? options.clockMs : wallClockMs;
    game_ = std::make_unique<Listener>(*service_, Port::Game, options.http,
                                       options.limits.bodyLimit, clock);
    // The corner is served in one place: on the login port, or on its own port, in which case the
    // login listener gets null and treats /parent like any other path.
    ParentCorner* onLogin = parentFd < 0 ? parentCorner_.get() : nullptr;
    login_ = std::make_unique<Listener>(*service_, Port::Login, options.http,
                                        options.limits.bodyLimit, clock, onLogin);
    // The final true makes this listener parent-only, so it answers 404 to paths outside /parent,
    // the game's "/" included.
    if (parentFd >= 0) {
        parent_ =
            std::make_unique<Listener>(*service_, Port::Login, options.http,
                                       options.limits.bodyLimit, clock, parentCorner_.get(), true);
    }
    // hardware_concurrency() may return 0 when the count is unknown, which the clamp lifts to 1;
    // 128 cores give 64. A number set in the options is not clamped.
    int threads = options.threads > 0
                      ? options.threads
                      : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
    // The game port is served before the login port that sends clients to it. After a failure the
    // later listeners are not started.
    bool started = game_->start(gameFd, threads, error);
    started = started && login_->start(loginFd, threads, error);
    started = started && (!parent_ || parent_->start(parentFd, threads, error));
    if (!started) {
        parent_.reset();
        login_.reset();
        game_.reset();
        if (parentFd >= 0) close(parentFd);
        close(gameFd);
        close(loginFd);
        return false;
    }
    // Set before the thread exists, or watch() could find it false and return at once.
    watching_ = true;
    watchdog_ = std::thread([this] { watch(); });
    return true;
}

// Runs on the watchdog thread and reads the listener pointers without a lock, so they may change
// only while it is not running. A deadline is noticed up to about 100 ms late: 5 seconds may
// become 5.1.
void HttpServer::watch() {
    while (watching_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto now = Listener::Clock::now();
        if (login_) login_->enforceDeadlines(now);
        if (game_) game_->enforceDeadlines(now);
        if (parent_) parent_->enforceDeadlines(now);
    }
}

void HttpServer::stop() {
    watching_ = false;
    // Joined before the listeners are reset, since watch() may still be using them; this can take
    // one sleep of 100 ms.
    if (watchdog_.joinable()) watchdog_.join();
    // Listener::stop() waits for replies still due from the store's writer, so the service has to
    // be alive here. On a second call the pointers are null and nothing happens.
    if (login_) login_->stop();
    if (game_) game_->stop();
    if (parent_) parent_->stop();
    login_.reset();
    game_.reset();
    parent_.reset();
}

}  // namespace server
