// From a request body to a reply: rate limit, envelope checks, access, one transaction per
// request, the handler, and the one log line of a refusal. The HTTP layer only moves bytes.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "Handlers.h"

namespace server {

class Config;
class Database;

enum class Port { Login, Game };

struct HttpReply {
    int status = 200;
    std::string body;
};

struct ServiceLimits {
    size_t bodyLimit = 64 * 1024;
    // Token bucket per client address; a rate of 0 turns the limit off.
    double ratePerSecond = 50;
    double burst = 100;
};

class Service {
  public:
    Service(Database& db, const Config& config, Router router, ServiceLimits limits);

    // `nowMs` is the server clock in milliseconds since 1970.
    HttpReply handle(Port port, const std::string& body, const std::string& client, int64_t nowMs);

  private:
    struct Bucket {
        double tokens = 0;
        int64_t atMs = 0;
        bool limited = false;
    };
    bool admit(const std::string& client, int64_t nowMs);
    HttpReply run(Port port, const Json::Value& request, const std::string& client, int64_t now);

    Database& db_;
    const Config& config_;
    Router router_;
    ServiceLimits limits_;
    std::mutex bucketsLock_;
    std::map<std::string, Bucket> buckets_;
};

}  // namespace server
