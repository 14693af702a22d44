// From a request body to a reply: rate limit, envelope checks, access, one transaction per
// request, the handler, and the one log line of a refusal. The HTTP layer only moves bytes.
//
// A request whose route reads first runs in a read transaction beside any others; when it turns
// out to need a write (or its route writes) it goes to the store's writer, which commits it
// together with the other writes waiting then, and it is answered only once that commit is on
// disk.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Handlers.h"

namespace server {

class Config;
class Database;

enum class Port { Login, Game };

struct HttpReply {
    HttpReply() = default;
    HttpReply(int s, std::string b) : status(s), body(std::move(b)) {}
    int status = 200;
    std::string body;
    // "application/json; charset=utf-8" when empty and there is a body.
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
};

struct ServiceLimits {
    size_t bodyLimit = 64 * 1024;
    // Token buckets: sign-ins and requests without a key per client address, game requests
    // per key. A rate of 0 turns the limit off.
    double ratePerSecond = 50;
    double burst = 100;
};

// The envelope's own bounds: [ { "id": ..., ... } ] is two deep, and codes are short.
constexpr int kMostEnvelopeDepth = 2;
constexpr size_t kMostIdBytes = 8;

// The request object when `body` is the envelope: an array of exactly one object whose members
// are all strings of valid UTF-8, "id" among them and at most kMostIdBytes long. False, with a
// short reason for the log, for anything else.
bool readRequestEnvelope(const std::string& body, Json::Value& object, std::string& why);
// A reply as it goes out: compact JSON, UTF-8 as it is.
std::string writeReply(const Json::Value& reply);

class Service {
  public:
    using Done = std::function<void(HttpReply)>;

    Service(Database& db, const Config& config, Router router, ServiceLimits limits);

    // `nowMs` is the server clock in milliseconds since 1970. `done` is called exactly once,
    // on this thread or on the store's writer.
    void handle(Port port, const std::string& body, const std::string& client, int64_t nowMs,
                Done done);
    // The same, waiting for the reply.
    HttpReply handle(Port port, const std::string& body, const std::string& client, int64_t nowMs);
    // Counts a refusal made before the body is read (a wrong method or path, headers over the
    // limit, bytes that are not HTTP) against the client's address, as a bad body counts: false
    // once the client is over its rate, and then the refusal is neither logged nor answered
    // with more than 429.
    bool admitRefusal(const std::string& client, int64_t nowMs) {
        return admit("a " + client, client, nowMs);
    }

  private:
    struct Bucket {
        double tokens = 0;
        int64_t atMs = 0;
        bool limited = false;
        int64_t refused = 0;
    };
    struct Outcome;
    bool admit(const std::string& bucket, const std::string& who, int64_t nowMs);
    Outcome run(Transaction& tx, Port port, const Json::Value& request, const std::string& client,
                int64_t now);
    // The request as a read, redone as a write when it wants one; or as a write.
    void read(Port port, std::shared_ptr<Json::Value> request, const std::string& client,
              int64_t now, Done done);
    void write(Port port, std::shared_ptr<Json::Value> request, const std::string& client,
               int64_t now, Done done);

    Database& db_;
    const Config& config_;
    Router router_;
    ServiceLimits limits_;
    std::mutex bucketsLock_;
    std::map<std::string, Bucket> buckets_;
};

}  // namespace server
