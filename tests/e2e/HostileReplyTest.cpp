// Replies that anyone on the path could send, over a real socket to the real binary.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/GameRun.h"

namespace {

// Answers every request on a loopback port with one fixed body, as a server or anyone on the
// path could.
class HostileLoginServer {
  public:
    explicit HostileLoginServer(std::string body) : body_(std::move(body)) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ADD_FAILURE() << "no loopback port";
            return;
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~HostileLoginServer() {
        shutdown(listener_, SHUT_RDWR);
        close(listener_);
        if (thread_.joinable()) thread_.join();
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    void serve() {
        for (;;) {
            int c = accept(listener_, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buf[4096];
            // The request's head and its announced body, then the one answer.
            for (;;) {
                size_t head = request.find("\r\n\r\n");
                if (head != std::string::npos) {
                    size_t at = request.find("Content-Length:");
                    size_t length =
                        at == std::string::npos ? 0 : std::stoul(request.substr(at + 15));
                    if (request.size() >= head + 4 + length) break;
                }
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            std::string answer =
                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                "Connection: close\r\nContent-Length: " +
                std::to_string(body_.size()) + "\r\n\r\n" + body_;
            for (size_t sent = 0; sent < answer.size();) {
                ssize_t n = send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(c);
        }
    }

    std::string body_;
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace

// A sign-in reply nested 100,000 deep is read like any body that is not a reply object: the
// game keeps running on the sign-in screen and takes nothing from it.
TEST(HostileReply, DeeplyNestedReplyOverTheNetworkLeavesTheGameRunning) {
    HostileLoginServer server("{\"p1\":\"1\",\"p3\":" + std::string(100000, '[') +
                              std::string(100000, ']') + "}");
    GameRun r = runGame(
        "advance 3.1\ntap go\njava-login t\nadvance 1.05\nwait-net 10\nadvance 0.1\nscreen\n"
        "state\n",
        "--manual-platform --login-server " + server.address());
    ASSERT_EQ(r.status, 0) << r.last();
    ASSERT_GE(r.lines.size(), 2u);
    const Json::Value& screen = r.lines[r.lines.size() - 2];
    EXPECT_EQ(screen["screen"].asString(), "GameLogins") << r.raw[r.raw.size() - 2];
    EXPECT_EQ(r.lines.back()["AccountData"]["serverKey"].asString(), "");
}
