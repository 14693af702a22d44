/*
 * Checks HttpClient over real loopback sockets with CurlTransport, and without a network through
 * FakeTransport. A request goes out through post(), the transport finishes it, and the reply waits
 * until the main-thread queue is run; only then does the callback fill in the test's Outcome.
 * Tests against a server that answers therefore post, call waitIdle, run the queue and then look
 * at the results. The client and the Director are shared by the whole process, so the fixture sets
 * them up afresh around each test. An Outcome must stay alive until its callback has run.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/net/Http.h"

using namespace engine;

namespace {
// A one-connection HTTP server on 127.0.0.1 with an ephemeral port. It records what arrives
// and answers with `status` and `reply`, or, when silent, never answers and waits for the
// client to hang up.
class LoopbackServer {
  public:
    LoopbackServer(int status, std::string reply, bool silent = false)
        : status_(status), reply_(std::move(reply)), silent_(silent) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, which asks the system for a free one; getsockname then reads back
        // which one it gave.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        // Listening starts before the constructor returns, so a client can connect at once even if
        // the thread has not reached accept() yet.
        listen(fd_, 1);
        thread_ = std::thread([this] { serve(); });
    }
    ~LoopbackServer() {
        shutdown(fd_, SHUT_RDWR);  // wakes accept() when no client came
        // The descriptor is closed only after the join, so its number cannot be reused while the
        // thread may still be in accept(). With a silent server the join lasts until the client
        // hangs up.
        thread_.join();
        close(fd_);
    }
    std::string url() const { return "127.0.0.1:" + std::to_string(port_); }
    // Read only after the exchange is over (the client's waitIdle returned).
    const std::string& head() const { return head_; }
    const std::string& body() const { return body_; }

  private:
    void serve() {
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        std::string in;
        char buf[4096];
        size_t end = std::string::npos;
        ssize_t n;
        while (end == std::string::npos && (n = recv(c, buf, sizeof buf, 0)) > 0) {
            in.append(buf, n);
            // Searches all that has arrived so far, since the blank line ending the headers may be
            // split between two reads.
            end = in.find("\r\n\r\n");
        }
        if (end != std::string::npos) {
            head_ = in.substr(0, end);
            size_t want = 0;
            size_t at = head_.find("Content-Length: ");
            // 16 is the length of "Content-Length: ", and stoul stops at the line end. Without the
            // header want stays 0 and no more body is waited for.
            if (at != std::string::npos) want = std::stoul(head_.substr(at + 16));
            // The read that completed the headers may already hold part of the body. If 100 of
            // 1500 bytes came along, the loop below fetches the other 1400.
            body_ = in.substr(end + 4);
            while (body_.size() < want && (n = recv(c, buf, sizeof buf, 0)) > 0)
                body_.append(buf, n);
        }
        if (silent_) {
            // Ends when the client closes the connection or it breaks.
            while (recv(c, buf, sizeof buf, 0) > 0) {
            }
        } else {
            std::string out = "HTTP/1.1 " + std::to_string(status_) +
                              " X\r\nContent-Length: " + std::to_string(reply_.size()) +
                              "\r\nConnection: close\r\n\r\n" + reply_;
            // MSG_NOSIGNAL turns a client that has already gone into a send error instead of a
            // signal that would end the test process.
            send(c, out.data(), out.size(), MSG_NOSIGNAL);
        }
        close(c);
    }

    int status_;
    std::string reply_;
    bool silent_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::string head_;
    std::string body_;
};

struct Outcome {
    // A count, not a flag, so that a callback run twice shows up.
    int calls = 0;
    HttpResponse response;
    std::thread::id thread;
};

// Sends a request whose callback writes into out. The callback keeps a reference, so out must not
// move or go away before the queue has delivered the reply.
HttpRequest* post(const std::string& url, const std::string& body, Outcome& out) {
    HttpRequest* r = HttpRequest::create();
    r->setUrl(url);
    r->setBody(body);
    r->setLabel("POST test1");
    r->setCallback([&out](HttpResponse* response) {
        ++out.calls;
        // Copied, so the checks can read it after the callback has returned.
        out.response = *response;
        out.thread = std::this_thread::get_id();
    });
    HttpClient::getInstance()->send(r);
    return r;
}

// Runs the waiting callbacks on the calling thread, which in these tests is the test's own.
void runMainThreadQueue() {
    Director::getInstance()->getScheduler()->runMainThreadQueue();
}
}  // namespace

class HttpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::getInstance()->reset();
        client->setTransport(std::make_unique<CurlTransport>());
        client->setTimeouts(5, 15);
        client->clearHistory();
    }
    // Dropping the transport fails what is still open, and running the queue delivers those
    // failures. The test body's locals are gone by now, so a test that leaves requests open must
    // drain them itself before it returns.
    void TearDown() override {
        client->setTransport(nullptr);
        runMainThreadQueue();
        Director::getInstance()->reset();
    }
    HttpClient* client = HttpClient::getInstance();
};

TEST_F(HttpTest, PostsExactBytesAndDeliversOnTheMainThreadWhenTheQueueRuns) {
    // Past 1 KiB, so a client waiting for "100 Continue" would stall; NUL and UTF-8 included.
    std::string body = std::string("[{\"id\":\"1004\",\"p1\":\"\xe5\xb0\x8f\xe8\x8a\xbd\"}]\n") +
                       std::string(1500, 'x') + std::string(1, '\0') + "tail";
    LoopbackServer server(200, "{\"id\":\"1004\",\"p1\":\"1\"}");
    Outcome out;
    post(server.url(), body, out);
    EXPECT_EQ(client->openRequests(), 1u);

    ASSERT_TRUE(client->waitIdle(10));
    EXPECT_EQ(out.calls, 0) << "delivered before the main-thread queue ran";
    runMainThreadQueue();
    // The second run would reveal a callback that stayed in the queue.
    runMainThreadQueue();
    ASSERT_EQ(out.calls, 1);
    EXPECT_EQ(out.thread, std::this_thread::get_id());
    EXPECT_TRUE(out.response.succeed);
    EXPECT_EQ(out.response.status, 200);
    EXPECT_EQ(out.response.body, "{\"id\":\"1004\",\"p1\":\"1\"}");
    EXPECT_EQ(out.response.url, server.url());
    EXPECT_EQ(out.response.label, "POST test1");
    EXPECT_EQ(client->openRequests(), 0u);

    EXPECT_EQ(server.body(), body);
    // rfind from position 0 can match only at the very start, so this is a starts-with check.
    EXPECT_EQ(server.head().rfind("POST / HTTP/1.1\r\n", 0), 0u) << server.head();
    EXPECT_EQ(server.head().find("Expect:"), std::string::npos) << server.head();
    ASSERT_EQ(client->history().size(), 1u);
    EXPECT_EQ(client->history()[0].body, body);
    EXPECT_FALSE(client->history()[0].open);
}

TEST_F(HttpTest, EveryFailureReachesTheCallbackOnce) {
    enum Kind { Status500, Refused, Silent };
    struct Case {
        const char* name;
        Kind kind;
        long status;
    };
    const Case cases[] = {
        {"status 500", Status500, 500},
        {"connection refused", Refused, 0},
        {"server never answers", Silent, 0},
    };
    // The silent server is given up on after 0.3 seconds, well within the 10 that waitIdle allows.
    client->setTimeouts(1, 0.3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LoopbackServer> server;
        std::string url;
        int closedFd = -1;
        if (c.kind == Refused) {
            // Bound but not listening: a connection to it is refused.
            closedFd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            // The socket stays bound until the end of the round, so no other program can take the
            // port and start listening on it.
            bind(closedFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
            socklen_t len = sizeof addr;
            getsockname(closedFd, reinterpret_cast<sockaddr*>(&addr), &len);
            url = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
        } else {
            // The silent server gets the same 500 and "oops" but never sends them, which is why
            // its expected status is 0.
            server = std::make_unique<LoopbackServer>(500, "oops", c.kind == Silent);
            url = server->url();
        }
        Outcome out;
        post(url, "[{}]\n", out);
        ASSERT_TRUE(client->waitIdle(10));
        runMainThreadQueue();
        EXPECT_EQ(out.calls, 1);
        EXPECT_FALSE(out.response.succeed);
        EXPECT_EQ(out.response.status, c.status);
        EXPECT_FALSE(out.response.error.empty());
        // A reply with an error status counts as failed, yet its body still reaches the callback.
        if (c.kind == Status500) {
            EXPECT_EQ(out.response.body, "oops");
        }
        if (closedFd >= 0) close(closedFd);
    }
}

TEST_F(HttpTest, ReplacingTheTransportFailsWhatIsOpenOnce) {
    LoopbackServer server(200, "", true);
    Outcome first, second;
    post(server.url(), "a", first);
    post(server.url(), "b", second);  // queued behind the first on the one worker
    // The server never answers, so both requests are still open here. One run of the queue must
    // then deliver both failures.
    client->setTransport(std::make_unique<FakeTransport>());
    runMainThreadQueue();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(first.response.succeed);
    EXPECT_EQ(second.response.error, "cancelled");
    EXPECT_EQ(client->openRequests(), 0u);
}

TEST_F(HttpTest, FakeTransportHoldsRequestsInOrderUntilAnswered) {
    auto owned = std::make_unique<FakeTransport>();
    // Kept because the client takes ownership on the next line. It is valid as long as this
    // transport stays installed, here to the end of the test.
    FakeTransport* fake = owned.get();
    client->setTransport(std::move(owned));
    Outcome a, b, c;
    post("h:1", "one", a);
    post("h:2", "two", b);
    post("h:3", "three", c);
    // With no time to wait this only asks whether anything is open.
    EXPECT_FALSE(client->waitIdle(0));
    ASSERT_EQ(fake->openCount(), 3u);

    EXPECT_TRUE(fake->replyOldest("{\"p1\":\"1\"}"));
    EXPECT_TRUE(fake->replyOldestStatus(404, "missing"));
    // Both answers are in, but the callbacks wait for the queue.
    EXPECT_EQ(a.calls + b.calls, 0);
    runMainThreadQueue();
    EXPECT_TRUE(a.response.succeed);
    EXPECT_EQ(a.response.body, "{\"p1\":\"1\"}");
    EXPECT_FALSE(b.response.succeed);
    EXPECT_EQ(b.response.status, 404);

    EXPECT_TRUE(fake->failOldest());
    // All three have been answered, so there is nothing left to reply to.
    EXPECT_FALSE(fake->replyOldest("late"));
    runMainThreadQueue();
    EXPECT_EQ(c.calls, 1);
    EXPECT_FALSE(c.response.succeed);
    EXPECT_EQ(c.response.status, 0);
    EXPECT_EQ(a.calls + b.calls, 2);

    // Answered requests stay in the list in the order they were sent, now marked as closed.
    ASSERT_EQ(fake->sent().size(), 3u);
    EXPECT_EQ(fake->sent()[2].url, "h:3");
    EXPECT_EQ(fake->sent()[2].body, "three");
    EXPECT_FALSE(fake->sent()[2].open);
}

TEST_F(HttpTest, HistoryKeepsTheLatestRequestsAndOldOnesStillGetTheirReply) {
    auto owned = std::make_unique<FakeTransport>();
    FakeTransport* fake = owned.get();
    client->setTransport(std::move(owned));
    Outcome first;
    post("h:1", "first", first);
    // Sized once and never grown, because the callbacks hold references to its elements.
    std::vector<Outcome> rest(HttpClient::kHistoryLimit);
    // Together with the first this makes one request more than the history holds, so the oldest
    // record drops out and "body 0" moves to the front.
    for (size_t i = 0; i < rest.size(); ++i) post("h:1", "body " + std::to_string(i), rest[i]);
    ASSERT_EQ(client->history().size(), HttpClient::kHistoryLimit);
    EXPECT_EQ(client->history().front().body, "body 0");
    EXPECT_EQ(client->history().back().body, "body " + std::to_string(rest.size() - 1));

    // The first request's record is gone; its reply still reaches it, and the next one's record
    // closes with its own reply.
    ASSERT_TRUE(fake->replyOldest("{}"));
    ASSERT_TRUE(fake->replyOldest("{}"));
    runMainThreadQueue();
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(rest[0].calls, 1);
    // The two replies went to first and rest[0]. Since first has no record any more, rest[0] is at
    // index 0 and closed, while rest[1] at index 1 is still open.
    EXPECT_FALSE(client->history()[0].open);
    EXPECT_TRUE(client->history()[1].open);
    // The rest fail here, while their outcomes still exist.
    client->setTransport(nullptr);
    runMainThreadQueue();
    EXPECT_EQ(rest.back().calls, 1);
}

TEST_F(HttpTest, TimeOutsMustBePositive) {
    client->setTimeouts(2, 7);
    // A pair is refused as a whole: keeping its valid half would leave a total of 3 here, or a
    // connect time of 3 after the next call.
    client->setTimeouts(0, 3);
    client->setTimeouts(3, -1);
    EXPECT_EQ(client->getConnectTimeout(), 2);
    EXPECT_EQ(client->getTotalTimeout(), 7);
}
