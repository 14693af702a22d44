// The parent corner: a web page under /parent/ where a parent pairs with the six-digit code the
// game shows (request 2140), sees the child's play time, characters, drills and purchases, sets
// a daily limit and quiet hours, exports the child's records and deletes them.
//
// Security: the code is good once and for ten minutes, kept only as a hash; wrong codes are
// limited per address and over all addresses (a guess is tried against every live code, so the
// second limit guards each account). A pairing gives a session cookie (HttpOnly,
// SameSite=Strict, Secure behind TLS) for 30 days, kept as a hash; every session has its own
// CSRF token, and every POST must carry it (the pairing itself carries the token of a
// pre-session cookie). Nothing in a request names an account: everything is the session's.
// Every answer carries a strict Content-Security-Policy. Every refusal is one log line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Service.h"

namespace server {

class Config;
class Database;
class Router;

// The 2140 handler: a fresh code for the role's account, replacing any earlier one.
void registerParentHandlers(Router& router);

struct WebRequest {
    std::string method;  // GET, HEAD or POST
    std::string path;    // without the query
    std::string body;
    std::string client;  // the peer address
    // Lower-case names: cookie, content-type, origin, host, x-forwarded-proto.
    std::map<std::string, std::string> headers;
    std::string header(const std::string& name) const {
        auto found = headers.find(name);
        return found == headers.end() ? std::string() : found->second;
    }
};

struct ParentOptions {
    std::string webDir;  // the built page (index.html, app.js, app.css)
    // Cookies carry Secure: the page is served over TLS by a front (also when the front says
    // X-Forwarded-Proto: https).
    bool secureCookies = false;
    int sessionDays = 30;
    int wrongCodesPerAddress = 5;  // within kWrongCodeWindow, then 429 until it has passed
    int wrongCodesInAll = 50;
};

// Turns a form body (application/x-www-form-urlencoded) into its fields; a name given twice
// keeps the first. False when it is not one.
bool readForm(const std::string& body, std::map<std::string, std::string>& fields);

class ParentCorner {
  public:
    static constexpr int64_t kWrongCodeWindow = 900;  // seconds

    ParentCorner(Database& db, const Config& config, ParentOptions options);
    // Reads the page's files into memory; false, with the reason, when the folder has no
    // index.html.
    bool load(std::string& error);
    // `done` is called once, on this thread or on the store's writer.
    void handle(const WebRequest& request, int64_t nowMs, std::function<void(HttpReply)> done);

    struct Outcome;

  private:
    struct Session {
        int64_t id = 0;
        int64_t accountId = 0;
        std::string csrf;
    };
    struct Bucket {
        int64_t windowStart = 0;
        int wrong = 0;
        bool logged = false;
    };

    void read(const WebRequest& request, int64_t now, std::function<Outcome(Transaction&)> work,
              std::function<void(HttpReply)> done);
    void write(const WebRequest& request, int64_t now, std::function<Outcome(Transaction&)> work,
               std::function<void(HttpReply)> done);
    Outcome pair(Transaction& tx, const WebRequest& request,
                 const std::map<std::string, std::string>& form, int64_t now);
    std::optional<Session> session(Transaction& tx, const WebRequest& request, int64_t now,
                                   std::string& why);
    Outcome data(Transaction& tx, const Session& s, int64_t now);
    Outcome exportData(Transaction& tx, const Session& s, int64_t now, bool csv);
    Outcome change(Transaction& tx, const WebRequest& request,
                   const std::map<std::string, std::string>& form, int64_t now);
    HttpReply file(const std::string& path) const;
    HttpReply finish(const WebRequest& request, HttpReply reply) const;

    // Wrong codes: false when the address, or everyone, is over the limit.
    bool pairingOpen(const std::string& client, int64_t now);
    void countWrongCode(const std::string& client, int64_t now);

    Database& db_;
    const Config& config_;
    ParentOptions options_;
    std::map<std::string, std::pair<std::string, std::string>> files_;  // name: type, bytes
    std::mutex bucketsLock_;
    std::map<std::string, Bucket> buckets_;
    Bucket all_;
};

}  // namespace server
