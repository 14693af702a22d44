// Request handlers and the table that routes codes to them.
//
// One request is one transaction: the framework begins it, checks access, runs the handler in
// it and commits only when the reply's "p1" is "1"; any other reply, a failed statement or a
// failed commit rolls everything back (and a failed commit turns the reply into a refusal).
#pragma once

#include <json/json.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "protocol/Catalogue.h"

namespace server {

class Config;
class Transaction;

// The catalogue's access: Login is served on the login port, the others on the game port.
using protocol::Access;

struct RequestContext {
    const Json::Value& request;  // the envelope's object; every member is a string
    Transaction& tx;
    const Config& config;
    int64_t now;         // server clock, Unix seconds (never the client's "tt")
    int64_t accountId;   // the key's account (0 for Access::Login)
    int64_t roleId;      // "p1" as a checked role id (Access::GameKeyAndRole), else 0
    std::string client;  // the peer address, for log lines
    // Why the handler refused, for the framework's one log line; set through refuse().
    std::string reason;

    // A member of the request as text, "" when absent.
    std::string member(const char* name) const;
    // The request code ("id").
    std::string code() const { return member("id"); }
    // A refusal of this request, remembering why.
    Json::Value refuse(const std::string& why,
                       std::initializer_list<std::pair<const char*, std::string>> members = {});
};

// The reply object; every value must be a string.
using Handler = std::function<Json::Value(RequestContext&)>;

// {"id": code, "p1": "1", members...}
Json::Value ok(const std::string& code,
               std::initializer_list<std::pair<const char*, std::string>> members = {});
// {"id": code, "p1": "0", members...}
Json::Value refuse(const std::string& code,
                   std::initializer_list<std::pair<const char*, std::string>> members = {});
// True when the reply's "p1" is the string "1".
bool succeeded(const Json::Value& reply);

struct Route {
    Handler handler;
    Access access;
    // Tried first in a read transaction beside other reads; redone as a write when it turns
    // out to write.
    bool readsFirst = false;
    // True for a request whose writes are each a guarded update of one row (a spend that checks
    // the balance it changes) or an insert, after reads that no concurrent change can make
    // wrong: exact without serializable isolation.
    std::function<bool(const Json::Value& request)> exactByRow;
};

class Router {
  public:
    // The route of a catalogue entry: its code, access and readsFirst as the entry declares.
    void add(const protocol::Request& request, Handler handler);
    // A route outside the catalogue (tests). A second add of the same code replaces the first.
    void add(const std::string& code, Handler handler, Access access, bool readsFirst = false);
    const Route* find(const std::string& code) const;
    // Marks which requests of a route added before are exact by their rows (Route::exactByRow).
    void exactByRow(const std::string& code, std::function<bool(const Json::Value&)> which);
    // Every routed code, in ascending order.
    std::vector<std::string> codes() const;

  private:
    std::map<std::string, Route> routes_;
};

// What the sign-in needs beyond the configuration: the secret that signs the platform's text
// and the game-server address handed to the client.
struct SignInSettings {
    std::string platformSecret;
    std::string gameHost;
    int gamePort = 0;
};

// Every handler of the server, registered in one place (Routes.cpp).
void registerAllHandlers(Router& router, const SignInSettings& signIn);

// The core's own handlers: sign-in and role (1004, 2000, 2001), purchases (3000).
void registerAccountHandlers(Router& router, const SignInSettings& signIn);
void registerPurchaseHandlers(Router& router);

}  // namespace server
