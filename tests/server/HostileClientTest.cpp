// The built server binary against clients that do not play fair, over loopback sockets: slow,
// idle and half-sent connections, floods of headers and bodies, forged log lines and malformed
// requests. Every loop here is bounded and ends by itself.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <thread>

#include "ServerHarness.h"
#include "protocol/Envelope.h"
#include "protocol/PlatformToken.h"

using namespace server_test;

namespace {

using Clock = std::chrono::steady_clock;

// A raw connection to a loopback port from a chosen loopback source address, so that tests can
// play several clients (127.0.0.N) against the per-address limits.
class Raw {
  public:
    Raw(int port, const std::string& from = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, from.c_str(), &local.sin_addr);
        bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in remote{};
        remote.sin_family = AF_INET;
        remote.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    }
    ~Raw() { close(fd_); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;

    bool connected() const { return connected_; }

    // Sends all of `data` unless the peer stops taking it for `stallMs` or closes.
    bool send(const std::string& data, int stallMs = 3000) {
        size_t sent = 0;
        while (sent < data.size()) {
            ssize_t n = ::send(fd_, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n > 0) {
                sent += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return false;
            pollfd p{fd_, POLLOUT, 0};
            if (poll(&p, 1, stallMs) <= 0 || (p.revents & (POLLERR | POLLHUP))) return false;
        }
        return true;
    }

    // What arrives within `waitMs`, until the peer closes or one whole reply (headers and as
    // many body bytes as Content-Length says) is in.
    std::string reply(int waitMs) {
        std::string in;
        auto end = Clock::now() + std::chrono::milliseconds(waitMs);
        while (Clock::now() < end) {
            size_t head = in.find("\r\n\r\n");
            if (head != std::string::npos) {
                size_t length = in.find("Content-Length: ");
                size_t want = length == std::string::npos
                                  ? 0
                                  : std::strtoul(in.c_str() + length + 16, nullptr, 10);
                if (in.size() >= head + 4 + want) break;
            }
            pollfd p{fd_, POLLIN, 0};
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count());
            if (poll(&p, 1, std::max(1, left)) <= 0) continue;
            char buf[16384];
            ssize_t n = recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closed_ = true;
                break;
            }
            in.append(buf, static_cast<size_t>(n));
        }
        return in;
    }

    // True when the server closes the connection within `waitMs` (what it sends is dropped).
    bool closedWithin(int waitMs) {
        auto end = Clock::now() + std::chrono::milliseconds(waitMs);
        while (!closed_ && Clock::now() < end) reply(50);
        return closed_;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

std::string post(const std::string& body, const std::string& path = "/") {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string statusLine(const std::string& reply) {
    return reply.substr(0, reply.find("\r\n"));
}

long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Waits (bounded) until the log has at least `count` lines; the lines then.
std::vector<std::string> logLines(const ServerProcess& server, size_t count, int waitMs = 3000) {
    auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    std::vector<std::string> lines = fileLines(server.logPath);
    while (lines.size() < count && Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lines = fileLines(server.logPath);
    }
    return lines;
}

// Waits (bounded) until `count` log lines hold `text`; how many do then.
size_t linesWith(const ServerProcess& server, const std::string& text, size_t count) {
    auto end = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        size_t found = 0;
        for (const std::string& line : fileLines(server.logPath)) {
            found += line.find(text) != std::string::npos;
        }
        if (found >= count || Clock::now() >= end) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

class Hostile : public ::testing::Test {
  protected:
    void start(const std::vector<std::string>& options) {
        server = startServerProcess(dir.path(), options);
        ASSERT_GT(server.gamePort, 0);
    }
    void TearDown() override {
        if (server.pid > 0) {
            kill(server.pid, SIGTERM);
            int status = waitForExit(server.pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
    }
    // A signed-in key for `account`.
    std::string signIn(const std::string& account) {
        std::string secret, error;
        EXPECT_TRUE(loadPlatformSecret(dir.path() + "/platform-secret", secret, error)) << error;
        Answer a = postTo(
            server.loginPort,
            writeEnvelope({{"id", "1004"},
                           {"p1", makePlatformToken(account, std::time(nullptr) + 600, secret)},
                           {"tt", "1"}}));
        return a["p5"];
    }

    TempDir dir;
    ServerProcess server;
};

const std::string kRefused = post(R"([{"id":"9999","tt":"1"}])");

}  // namespace

TEST_F(Hostile, SlowIdleAndHalfSentConnectionsDoNotKeepANormalClientWaiting) {
    start({"--max-connections", "48", "--per-address", "16", "--request-seconds", "4",
           "--idle-seconds", "60", "--threads", "2"});
    // One address sends headers a line at a time and never finishes; past its cap of 16 it is
    // turned away at once. Which of its 17 connections is the one past the cap depends on the
    // order the server accepts them in, so exactly one of them must close.
    std::vector<std::unique_ptr<Raw>> slow;
    for (int i = 0; i < 17; ++i) {
        slow.push_back(std::make_unique<Raw>(server.gamePort, "127.0.0.2"));
        slow.back()->send("POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    }
    auto turnedAway = [&] {
        return std::count_if(slow.begin(), slow.end(), [](auto& c) { return c->closedWithin(1); });
    };
    auto until = Clock::now() + std::chrono::seconds(3);
    while (turnedAway() == 0 && Clock::now() < until) {
    }
    EXPECT_EQ(turnedAway(), 1);
    // Another sends half a body.
    std::vector<std::unique_ptr<Raw>> halfSent;
    for (int i = 0; i < 8; ++i) {
        halfSent.push_back(std::make_unique<Raw>(server.gamePort, "127.0.0.3"));
        ASSERT_TRUE(halfSent.back()->send(
            "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n[{"));
    }
    // Three more keep 36 connections alive after one request each: more than the port holds
    // beside the others, so the longest idle make room for the newest.
    std::vector<std::unique_ptr<Raw>> idle;
    for (int a = 4; a <= 6; ++a) {
        for (int i = 0; i < 12; ++i) {
            idle.push_back(std::make_unique<Raw>(server.gamePort, "127.0.0." + std::to_string(a)));
            ASSERT_TRUE(idle.back()->send(kRefused));
            EXPECT_EQ(statusLine(idle.back()->reply(2000)), "HTTP/1.1 200 OK") << a << " " << i;
        }
    }
    // A normal client is answered well before the slow ones run out of time.
    Raw normal(server.gamePort);
    ASSERT_TRUE(normal.send(kRefused));
    std::string answer = normal.reply(2000);
    EXPECT_EQ(statusLine(answer), "HTTP/1.1 200 OK");
    EXPECT_NE(answer.find(R"({"id":"9999","p1":"0"})"), std::string::npos);
    EXPECT_TRUE(idle.front()->closedWithin(100)) << "the oldest idle connection made room";

    // The slow and the half-sent meet their deadline, with a line each.
    EXPECT_TRUE(slow.front()->closedWithin(8000));
    EXPECT_TRUE(halfSent.front()->closedWithin(3000));
    EXPECT_GE(linesWith(server, "no whole request in time", 24), 24u);
}

// A thousand kept-alive connections, well inside the default limits, hold no thread: a new
// client is answered at once, and none of them is closed to make room.
TEST_F(Hostile, AThousandKeptAliveConnectionsLeaveANewClientAnsweredAtOnce) {
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    files.rlim_cur = std::max(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
    setrlimit(RLIMIT_NOFILE, &files);
    if (files.rlim_cur < 1100) GTEST_SKIP() << "this test needs 1100 open files";
    start({"--threads", "2"});
    std::vector<std::unique_ptr<Raw>> kept;
    for (int a = 1; a <= 4; ++a) {
        for (int i = 0; i < 250; ++i) {
            kept.push_back(std::make_unique<Raw>(server.gamePort, "127.0.1." + std::to_string(a)));
            ASSERT_TRUE(kept.back()->send(kRefused));
            ASSERT_EQ(statusLine(kept.back()->reply(2000)), "HTTP/1.1 200 OK") << a << " " << i;
        }
    }
    Raw normal(server.gamePort);
    ASSERT_TRUE(normal.send(kRefused));
    EXPECT_EQ(statusLine(normal.reply(2000)), "HTTP/1.1 200 OK");
    // Every hundredth of them, the oldest first, is still open and answered.
    for (size_t i = 0; i < kept.size(); i += 100) {
        ASSERT_TRUE(kept[i]->send(kRefused)) << i;
        EXPECT_EQ(statusLine(kept[i]->reply(2000)), "HTTP/1.1 200 OK") << i;
    }
}

TEST_F(Hostile, FloodsOfHeadersAndChunkedBodiesStopAtTheirLimits) {
    start({"--threads", "2"});
    Raw warm(server.gamePort);
    ASSERT_TRUE(warm.send(kRefused));
    ASSERT_EQ(statusLine(warm.reply(2000)), "HTTP/1.1 200 OK");
    const long resting = residentKiB(server.pid);
    ASSERT_GT(resting, 0);

    // Eight of each flood at once, each trying to send 32 MB; the server must stop every one
    // near its limit instead of keeping what it is sent.
    constexpr size_t kFlood = 32u << 20;
    std::atomic<int> stopped{0};
    std::vector<std::thread> floods;
    for (int i = 0; i < 16; ++i) {
        floods.emplace_back([&, chunked = i % 2 == 1] {
            Raw flood(server.gamePort, "127.0.0." + std::to_string(10 + (chunked ? 1 : 0)));
            std::string start = "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            if (chunked) start += "Transfer-Encoding: chunked\r\n\r\n";
            if (!flood.send(start)) return;
            const std::string piece = chunked ? "4000\r\n" + std::string(0x4000, 'a') + "\r\n"
                                              : "X-Flood: " + std::string(1000, 'b') + "\r\n";
            size_t sent = 0;
            while (sent < kFlood && flood.send(piece, 2000)) sent += piece.size();
            if (sent < kFlood || flood.closedWithin(3000)) ++stopped;
        });
    }
    for (std::thread& t : floods) t.join();
    EXPECT_EQ(stopped, 16);
    EXPECT_LT(residentKiB(server.pid) - resting, 48 * 1024) << "resting " << resting << " KiB";

    Raw after(server.gamePort);
    ASSERT_TRUE(after.send(kRefused));
    EXPECT_EQ(statusLine(after.reply(2000)), "HTTP/1.1 200 OK");
}

TEST_F(Hostile, MalformedRequestsGetTheirStatusAndOneLogLineEach) {
    start({"--request-seconds", "3"});
    struct Case {
        const char* why;
        std::string request;
        const char* status;  // "" when the server just closes
        const char* log;
    };
    const std::string deep(60000, '[');
    const Case cases[] = {
        {"nested far too deep", post(deep), "HTTP/1.1 400 Bad Request", "nested deeper"},
        {"nested one level too deep", post(R"([{"id":"2000","p1":{"a":"b"}}])"),
         "HTTP/1.1 400 Bad Request", "nested deeper"},
        {"a comment", post(R"([{"id":"2000"/* hi */}])"), "HTTP/1.1 400 Bad Request", "a comment"},
        {"a raw control byte in a string", post("[{\"id\":\"20\x01\"}]"),
         "HTTP/1.1 400 Bad Request", "raw control byte"},
        {"a raw control byte outside", post("[{\"id\":\"2000\"}]\x01"), "HTTP/1.1 400 Bad Request",
         "raw control byte"},
        {"invalid UTF-8", post("[{\"id\":\"2000\",\"p1\":\"\xff\xfe\"}]"),
         "HTTP/1.1 400 Bad Request", "not UTF-8"},
        {"an escaped lone surrogate", post(R"([{"id":"2000","p1":"\udc00"}])"),
         "HTTP/1.1 400 Bad Request", "not UTF-8"},
        {"an over-long id", post(R"([{"id":"200000000"}])"), "HTTP/1.1 400 Bad Request",
         "an id longer than"},
        {"another method", "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
         "HTTP/1.1 405 Method Not Allowed", "method 'GET'"},
        {"another path", post(R"([{"id":"2000"}])", "/admin"), "HTTP/1.1 404 Not Found",
         "path '/admin'"},
        {"a body announced over the limit",
         "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1000000\r\n\r\n",
         "HTTP/1.1 413 Content Too Large", "a body of '1000000' bytes"},
        {"too many headers",
         "POST / HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
             [] {
                 std::string h;
                 for (int i = 0; i < 100; ++i) h += "X-" + std::to_string(i) + ": 1\r\n";
                 return h;
             }() +
             "Content-Length: 0\r\n\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large", "headers over the limit"},
        {"not HTTP", "GARBAGE\r\n\r\n", "", "not a whole HTTP request"},
    };
    size_t lines = fileLines(server.logPath).size();
    for (const Case& c : cases) {
        Raw client(server.gamePort);
        ASSERT_TRUE(client.send(c.request)) << c.why;
        std::string reply = client.reply(2000);
        EXPECT_EQ(statusLine(reply), c.status) << c.why;
        // Refused without waiting for the request deadline.
        EXPECT_TRUE(client.closedWithin(1000)) << c.why;
        std::vector<std::string> log = logLines(server, lines + 1);
        ASSERT_EQ(log.size(), lines + 1) << c.why;
        EXPECT_NE(log.back().find("bad request from 127.0.0.1: "), std::string::npos) << c.why;
        EXPECT_NE(log.back().find(c.log), std::string::npos) << c.why << ": " << log.back();
        lines = log.size();
    }
}

// A client that keeps sending what is refused before its body is read fills the log no more
// than one with bad bodies: its lines stop at its burst, one more says it is limited, and the
// rest are answered 429.
TEST_F(Hostile, RefusalsBeforeTheBodyAreLoggedWithinTheClientsRate) {
    start({"--rate", "1", "--burst", "5"});
    const std::string requests[] = {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
                                    post(R"([{"id":"2000"}])", "/admin"), "GARBAGE\r\n\r\n"};
    size_t before = fileLines(server.logPath).size();
    int limited = 0;
    for (int i = 0; i < 30; ++i) {
        Raw client(server.gamePort, "127.0.0.9");
        ASSERT_TRUE(client.send(requests[i % 3]));
        limited += statusLine(client.reply(2000)) == "HTTP/1.1 429 Too Many Requests";
        EXPECT_TRUE(client.closedWithin(1000));
    }
    EXPECT_GE(limited, 15);
    EXPECT_EQ(linesWith(server, "rate limit reached by 127.0.0.9", 1), 1u);
    // Five refusals, the limit's line, and at most a few refusals more as the rate refills.
    EXPECT_LE(fileLines(server.logPath).size(), before + 10);
}

TEST_F(Hostile, RequestTextIsEscapedAndCutInTheLogAndKeysNeverAppear) {
    start({});
    const std::string key = signIn("desktop-eve");
    ASSERT_FALSE(key.empty());
    const std::string forged = "sprout-server: refused 3000 from 10.9.8.7: forged";
    const std::vector<Members> requests = {
        {{"id", "3000"}, {"key", key}, {"p1", "1\n" + forged}, {"p2", "2001"}},
        {{"id", "2000"}, {"key", key}, {"p1", "desktop-eve"}, {"p2", std::string(60000, 'v')}},
        {{"id", "2000"}, {"key", key}, {"p1", "desktop-eve"}, {"p2", "1\r\n" + forged}},
        {{"id", "1\n" + forged.substr(0, 5)}, {"key", key}},
        {{"id", "3000"}, {"key", key + "\n" + forged}, {"p1", "1"}},
    };
    for (const Members& m : requests) {
        Members request = m;
        request["tt"] = "1";
        EXPECT_EQ(postTo(server.gamePort, writeEnvelope(request)).status, 200);
    }
    std::vector<std::string> log = logLines(server, 5);
    ASSERT_GE(log.size(), 5u);
    bool escaped = false;
    for (const std::string& line : log) {
        EXPECT_EQ(line.rfind("sprout-server: ", 0), 0u) << line.substr(0, 80);
        EXPECT_LE(line.size(), 450u) << line.substr(0, 80);
        EXPECT_EQ(line.find(key), std::string::npos) << line;
        escaped = escaped || line.find("\\x0a") != std::string::npos;
    }
    EXPECT_TRUE(escaped);
}
