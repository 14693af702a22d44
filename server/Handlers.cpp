/*
 * Builds the JSON replies of the request handlers and keeps the table that leads from a request
 * code to its handler. ok() and both refuse() forms share one helper that sets "p1", the member
 * succeeded() later reads. A route must be added before exactByRow() can mark it, and find() then
 * hands it out.
 */
#include "Handlers.h"

namespace server {

namespace {

Json::Value reply(const std::string& code, const char* result,
                  std::initializer_list<std::pair<const char*, std::string>> members) {
    Json::Value r(Json::objectValue);
    r["id"] = code;
    r["p1"] = result;
    // Written last, so a member named "id" or "p1" would overwrite the value set above.
    for (const auto& [name, value] : members) r[name] = value;
    return r;
}

}  // namespace

std::string RequestContext::member(const char* name) const {
    // A const lookup of an absent name gives null without adding it, so absent and non-string
    // members both end as "".
    const Json::Value& v = request[name];
    return v.isString() ? v.asString() : std::string();
}

Json::Value RequestContext::refuse(
    const std::string& why, std::initializer_list<std::pair<const char*, std::string>> members) {
    reason = why;
    return reply(code(), "0", members);
}

Json::Value ok(const std::string& code,
               std::initializer_list<std::pair<const char*, std::string>> members) {
    return reply(code, "1", members);
}

Json::Value refuse(const std::string& code,
                   std::initializer_list<std::pair<const char*, std::string>> members) {
    return reply(code, "0", members);
}

bool succeeded(const Json::Value& reply) {
    const Json::Value& p1 = reply["p1"];
    return reply.isObject() && p1.isString() && p1.asString() == "1";
}

void Router::add(const std::string& code, Handler handler, Access access, bool readsFirst) {
    // The whole entry is replaced, so adding a code again also drops its exactByRow mark.
    routes_[code] = Route{std::move(handler), access, readsFirst, {}};
}

void Router::add(const protocol::Request& request, Handler handler) {
    add(request.code, std::move(handler), request.access, request.readsFirst);
}

std::vector<std::string> Router::codes() const {
    std::vector<std::string> out;
    out.reserve(routes_.size());
    for (const auto& entry : routes_) out.push_back(entry.first);
    return out;
}

void Router::exactByRow(const std::string& code, std::function<bool(const Json::Value&)> which) {
    auto found = routes_.find(code);
    // A code with no route is ignored silently.
    if (found != routes_.end()) found->second.exactByRow = std::move(which);
}

const Route* Router::find(const std::string& code) const {
    auto found = routes_.find(code);
    return found == routes_.end() ? nullptr : &found->second;
}

}  // namespace server
