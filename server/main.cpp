// sprout-server: the reference login and game server.
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "HttpServer.h"
#include "Log.h"
#include "protocol/PlatformToken.h"

namespace {

// Reads the command line into a ServerOptions, starts one HttpServer with it and keeps the main
// thread waiting until SIGTERM or SIGINT asks for a stop. The order of the steps matters: signals
// are blocked and the allocator tuned before the server starts, and the connection limit is fitted
// to the open-file limit before the options are handed over. Once the server has started, one line
// with its real ports goes to standard output. The exit status is 2 for a bad command line, 1 when
// the server cannot start, and 0 after a requested stop or the help text.
const char* kUsage =
    "usage: sprout-server [options]\n"
    "  --host ADDR              address to listen on (127.0.0.1)\n"
    "  --public-host HOST       game-server host handed out at sign-in (the listening address)\n"
    "  --public-game-port N     game port handed out at sign-in (the listening one)\n"
    "  --login-port N           login service port (28004; 0 picks one)\n"
    "  --game-port N            game service port (28005; 0 picks one)\n"
    "  --data DIR               database folder (~/.local/share/sprout-server)\n"
    "  --new-database           take an empty sprout.db as a new database (else refused)\n"
    "  --database URL           keep everything in PostgreSQL (postgresql://...) instead\n"
    "  --database-writers N     PostgreSQL connections that run the writes, at most (64)\n"
    "  --resources DIR          the game's Resources folder (" SPROUT_DEFAULT_RESOURCES
    ")\n"
    "  --platform-secret FILE   secret of the platform's sign-in text, made when missing\n"
    "                           (the game's default, ~/.local/share/sprout/platform-secret)\n"
    "  --threads N              event threads per port (one per core)\n"
    "  --rate R --burst B       per-client limit: R requests a second, bursts of B (50, 100);\n"
    "                           --rate 0 turns it off\n"
    "  --max-connections N      open connections per port (2000)\n"
    "  --per-address N          open connections per port from one address (256)\n"
    "  --request-seconds N      deadline of a whole request, headers and body (5)\n"
    "  --idle-seconds N         a kept-alive connection closes after this long idle (30)\n"
    "  --parent-web DIR         the parent corner's built page (" SPROUT_DEFAULT_PARENT_WEB
    ")\n"
    "  --parent-port N          the parent corner on a port of its own (under /parent/ on the\n"
    "                           login port without it; 0 picks one)\n"
    "  --parent-secure-cookies  the parent corner's cookies carry Secure (a TLS front)\n";

// Plain decimal within [low, high]; no sign, no padding, no tail.
bool parseInt(const char* text, int& out, int low, int high) {
    // Nine digits at most keep the value at or below 999999999, which fits an int, so strtol
    // cannot overflow here. "0" passes, while "007" and an empty text are refused; `out` is
    // written only on success.
    size_t length = std::strlen(text);
    if (length == 0 || length > 9 || (text[0] == '0' && length > 1)) return false;
    // strtol alone would take leading spaces, a sign or trailing letters; requiring digits over
    // the whole length refuses " 5", "+5" and "5x".
    if (std::strspn(text, "0123456789") != length) return false;
    long v = std::strtol(text, nullptr, 10);
    if (v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Two ports of open connections, the store's files and a margin, as far as the system allows;
// fewer connections than asked when it does not.
void fitConnectionsToDescriptors(server::ServerOptions& options) {
    rlimit files{};
    // When the limit cannot be read, the options stay as they were asked for.
    if (getrlimit(RLIMIT_NOFILE, &files) != 0) return;
    // The default of 2000 connections asks for 2000 * 2 + 256 = 4256 descriptors.
    rlim_t wanted = static_cast<rlim_t>(options.http.maxConnections) * 2 + 256;
    if (files.rlim_cur < wanted) {
        // The soft limit may not go above the hard one: setrlimit refuses such a request outright,
        // so the wish is cut to rlim_max to gain at least what is allowed.
        files.rlim_cur = std::min(wanted, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
        // Read again because rlim_cur now holds the wish, and setrlimit may have failed; what
        // follows must count with the limit in force.
        getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < wanted) {
        // The sum above turned round: with a limit of 1024, (1024 - 256) / 2 leaves 384
        // connections per port.
        int fit = static_cast<int>((files.rlim_cur - 256) / 2);
        server::log::line("only " + std::to_string(fit) +
                          " connections per port fit the open-file limit");
        // The floor of 16 is also the lowest value --max-connections accepts.
        options.http.maxConnections = std::max(16, fit);
    }
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerOptions options;
    options.resourcesDir = SPROUT_DEFAULT_RESOURCES;
    options.parentWebDir = SPROUT_DEFAULT_PARENT_WEB;
    // Options are taken from left to right: a repeated one overwrites its earlier value, and a bad
    // one ends the program before a later --help is seen.
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (flag == "--help" || flag == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (flag == "--parent-secure-cookies") {
            options.parentSecureCookies = true;
            continue;
        }
        if (flag == "--new-database") {
            options.newDatabase = true;
            continue;
        }
        // Options that take a value. A new one needs both an entry here and a branch in the chain
        // below: without the entry it is refused as unknown, and without the branch its value is
        // swallowed with no effect, since `good` starts out true.
        static const char* const kFlags[] = {"--host",
                                             "--public-host",
                                             "--public-game-port",
                                             "--login-port",
                                             "--game-port",
                                             "--data",
                                             "--database",
                                             "--database-writers",
                                             "--resources",
                                             "--platform-secret",
                                             "--threads",
                                             "--rate",
                                             "--burst",
                                             "--max-connections",
                                             "--per-address",
                                             "--request-seconds",
                                             "--idle-seconds",
                                             "--parent-web",
                                             "--parent-port"};
        // Checked before looking for a value, so a mistyped last option is reported as unknown
        // rather than as lacking a value.
        if (std::find(std::begin(kFlags), std::end(kFlags), flag) == std::end(kFlags)) {
            std::fprintf(stderr, "sprout-server: unknown option %s\n%s", flag.c_str(), kUsage);
            return 2;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "sprout-server: %s needs a value\n%s", flag.c_str(), kUsage);
            return 2;
        }
        // Advancing `i` here makes the loop skip the value, which would otherwise be read as the
        // next option.
        const char* value = argv[++i];
        int n = 0;
        bool good = true;
        if (flag == "--host") {
            options.host = value;
        } else if (flag == "--public-host") {
            options.publicHost = value;
        } else if (flag == "--public-game-port") {
            good = parseInt(value, options.publicGamePort, 1, 65535);
        } else if (flag == "--login-port") {
            good = parseInt(value, options.loginPort, 0, 65535);
        } else if (flag == "--game-port") {
            good = parseInt(value, options.gamePort, 0, 65535);
        } else if (flag == "--data") {
            options.dataDir = value;
        } else if (flag == "--database") {
            options.database = value;
        } else if (flag == "--database-writers") {
            good = parseInt(value, options.databaseWriters, 1, 1000);
        } else if (flag == "--resources") {
            options.resourcesDir = value;
        } else if (flag == "--platform-secret") {
            options.platformSecretPath = value;
        } else if (flag == "--threads") {
            good = parseInt(value, options.threads, 1, 1024);
        } else if (flag == "--rate") {
            good = parseInt(value, n, 0, 1000000);
            // Copied before `good` is tested; a refused value leaves `n` at 0, but the program
            // then exits below, so that 0 never reaches the server.
            options.limits.ratePerSecond = n;
        } else if (flag == "--burst") {
            good = parseInt(value, n, 1, 1000000);
            options.limits.burst = n;
        } else if (flag == "--max-connections") {
            good = parseInt(value, options.http.maxConnections, 16, 100000);
        } else if (flag == "--per-address") {
            good = parseInt(value, options.http.perAddress, 1, 100000);
        } else if (flag == "--request-seconds") {
            good = parseInt(value, options.http.requestSeconds, 1, 3600);
        } else if (flag == "--parent-web") {
            options.parentWebDir = value;
        } else if (flag == "--parent-port") {
            good = parseInt(value, options.parentPort, 0, 65535);
        } else if (flag == "--idle-seconds") {
            good = parseInt(value, options.http.idleSeconds, 1, 86400);
        }
        if (!good) {
            std::fprintf(stderr, "sprout-server: bad value for %s: %s\n", flag.c_str(), value);
            return 2;
        }
    }

    // Every thread started from here on inherits the blocked signals, so only sigwait sees
    // them and the shutdown runs on this thread.
    sigset_t stopSignals;
    // The set serves twice: it is blocked here and waited for at the end of main. sigwait needs
    // its signals blocked beforehand, or their default action would end the process.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed raises SIGPIPE, which by default kills the
    // process; ignored, it leaves the write to fail with EPIPE.
    signal(SIGPIPE, SIG_IGN);

    // The store's writer frees and takes back a few pages at the top of its heap around every
    // request's savepoint; giving them back to the system each time flushed the address
    // translations of every core running one of the server's threads, about half of the
    // writer's time. Freed memory stays in the process until 64 MB of it is free, and blocks
    // up to 4 MB come from the heap rather than a mapping of their own.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    // Setting either threshold also turns off glibc's own adjusting of both at run time, so these
    // values stay as set.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);

    // Has to come before start, which receives the options with the connection limit already
    // lowered.
    fitConnectionsToDescriptors(options);
    server::HttpServer httpServer;
    std::string error;
    if (!httpServer.start(options, error)) {
        server::log::line("cannot start: " + error);
        return 1;
    }
    // One line on standard output for whoever started us (scripts, tests) to read the ports.
    std::printf("listening login %s:%d game %s:%d", options.host.c_str(), httpServer.loginPort(),
                options.host.c_str(), httpServer.gamePort());
    // The parser accepts only 0 and up for --parent-port, so a negative value can only be one that
    // was there before parsing. With 0 the port printed is the one picked, as httpServer is asked
    // for it.
    if (options.parentPort >= 0) {
        std::printf(" parent %s:%d", options.host.c_str(), httpServer.parentPort());
    }
    std::printf("\n");
    // Standard output is buffered in full when it is a pipe or a file; without the flush the
    // reader would wait for the ports until the process ends.
    std::fflush(stdout);

    int received = 0;
    // A stop signal that arrived during start-up has stayed pending and is taken here at once.
    sigwait(&stopSignals, &received);
    server::log::line(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
    // Runs as ordinary code on the main thread, not in a signal handler, so it may lock, allocate
    // and join. The signals are still blocked, so a second Ctrl+C does not cut it short.
    httpServer.stop();
    return 0;
}
