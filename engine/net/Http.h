#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// What a finished exchange hands to the request's callback. `succeed` only for a completed
// exchange with status 200; `status` is 0 when no reply came at all; `timedOut` when the
// exchange was given up at one of the client's time limits.
struct HttpResponse {
    bool succeed = false;
    bool timedOut = false;
    long status = 0;
    std::string body;
    std::string error;
    std::string url;
    std::string label;
};

// One POST of `body` to "host:port" (plain HTTP, the root path). The label only names the
// request in log lines.
class HttpRequest : public Ref {
  public:
    using Callback = std::function<void(HttpResponse*)>;
    static HttpRequest* create();

    void setUrl(const std::string& url) { url_ = url; }
    const std::string& getUrl() const { return url_; }
    void setBody(const std::string& bytes) { body_ = bytes; }
    const std::string& getBody() const { return body_; }
    void setLabel(const std::string& label) { label_ = label; }
    const std::string& getLabel() const { return label_; }
    void setCallback(Callback cb) { callback_ = std::move(cb); }
    const Callback& getCallback() const { return callback_; }

    HttpRequest() = default;

  private:
    std::string url_;
    std::string body_;
    std::string label_;
    Callback callback_;
};

// What a transport is given for one exchange: plain copies, so that a worker thread never
// touches reference counts.
struct HttpExchange {
    uint64_t id = 0;
    std::string url;  // "host:port"
    std::string body;
    double connectTimeout = 0;
    double totalTimeout = 0;
};

// Carries exchanges out. `done` is called exactly once for each started exchange, from any
// thread, also when the transport is destroyed with the exchange still open.
class HttpTransport {
  public:
    using Done = std::function<void(uint64_t id, HttpResponse response)>;
    virtual ~HttpTransport() = default;
    virtual void start(HttpExchange exchange, Done done) = 0;
    // Exchanges started and not yet done.
    virtual size_t openCount() const = 0;
    // Blocks until nothing is open or `seconds` have passed; true when nothing is open.
    virtual bool waitIdle(double seconds) = 0;
};

// Real HTTP through libcurl, one exchange at a time on one worker thread. Only status 200 is a
// success. Proxy settings of the environment are ignored: the servers are reached directly.
class CurlTransport : public HttpTransport {
  public:
    // Replies larger than this are cut off and reported as failures.
    static constexpr size_t kMaxReplyBytes = 4u << 20;

    CurlTransport();
    // Aborts the running exchange and fails the queued ones, then joins the worker.
    ~CurlTransport() override;
    void start(HttpExchange exchange, Done done) override;
    size_t openCount() const override;
    bool waitIdle(double seconds) override;

  private:
    struct Job {
        HttpExchange exchange;
        Done done;
    };
    void run();
    HttpResponse perform(const HttpExchange& exchange);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    size_t open_ = 0;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};
    std::thread worker_;
};

// Holds every exchange open, in order, until a test or script answers the oldest. Main thread
// only; the answer is handed on at once.
class FakeTransport : public HttpTransport {
  public:
    struct Sent {
        std::string url;
        std::string body;
        bool open = true;
    };
    // Fails what is still open.
    ~FakeTransport() override;
    void start(HttpExchange exchange, Done done) override;
    size_t openCount() const override;
    // Nobody else answers, so there is nothing to wait for.
    bool waitIdle(double seconds) override { return openCount() == 0; }

    // False when nothing is open.
    bool replyOldest(const std::string& body);
    bool replyOldestStatus(long status, const std::string& body = "");
    bool failOldest(const std::string& error = "connection failed");
    // As if the time limit had passed with no reply.
    bool timeOutOldest();
    // Every exchange started, in order.
    const std::vector<Sent>& sent() const { return sent_; }

  private:
    struct Open {
        uint64_t id;
        size_t index;  // into sent_
        Done done;
    };
    bool answer(HttpResponse response);

    std::vector<Sent> sent_;
    std::deque<Open> open_;
};

// Sends requests through the installed transport (libcurl unless another is set) and runs each
// request's callback exactly once, on the main thread: a finished exchange is queued with the
// director's scheduler (performInMainThread) and its callback runs when that queue next runs.
class HttpClient {
  public:
    static HttpClient* getInstance();

    // The previous transport is destroyed, which fails its open exchanges. Nothing puts the
    // default back.
    void setTransport(std::unique_ptr<HttpTransport> transport);
    HttpTransport* getTransport();

    // Retains the request until its callback has run.
    void send(HttpRequest* request);

    // Ignored (one log line) unless both are positive.
    void setTimeouts(double connectSeconds, double totalSeconds);
    double getConnectTimeout() const { return connectTimeout_; }
    double getTotalTimeout() const { return totalTimeout_; }

    // Requests whose callback has not run yet.
    size_t openRequests() const { return pending_.size(); }
    // Exchanges the transport has not finished; their callbacks are not queued yet.
    size_t transportOpen() const { return transport_ ? transport_->openCount() : 0; }
    // Blocks until the transport has finished every exchange (their callbacks queued) or
    // `seconds` have passed; true when nothing is left.
    bool waitIdle(double seconds);

    struct Record {
        std::string url;
        std::string body;
        std::string label;
        bool open = true;  // the callback has not run yet
    };
    // The requests sent, in order: the last kHistoryLimit of them, so a long session does not
    // keep every body it ever sent.
    static constexpr size_t kHistoryLimit = 1000;
    const std::deque<Record>& history() const { return history_; }
    // Forgets the records; requests still open keep their callbacks.
    void clearHistory();

  private:
    HttpClient() = default;
    void deliver(uint64_t id, HttpResponse response);

    struct Pending {
        RefPtr<HttpRequest> request;
        size_t record;  // counted from the first request ever sent
    };
    std::unique_ptr<HttpTransport> transport_;
    std::map<uint64_t, Pending> pending_;
    std::deque<Record> history_;
    size_t historyBase_ = 0;  // records forgotten (clearHistory, or past the limit)
    uint64_t nextId_ = 1;
    double connectTimeout_ = 5;
    double totalTimeout_ = 15;
};

}  // namespace engine
