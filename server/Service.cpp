#include "Service.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <sstream>

#include "Log.h"
#include "Sessions.h"
#include "db/Database.h"

namespace server {

namespace {

constexpr size_t kMostBuckets = 10000;

std::string writeReply(const Json::Value& reply) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, reply);
}

HttpReply refusal(const std::string& code, const std::string& client, const std::string& why) {
    log::line("refused " + (code.empty() ? std::string("?") : code) + " from " + client + ": " +
              why);
    return {200, writeReply(refuse(code))};
}

HttpReply badRequest(const std::string& client, const std::string& why) {
    log::line("bad request from " + client + ": " + why);
    return {400, ""};
}

// The request object when the body is the envelope: an array of exactly one object whose
// members are all strings, "id" among them.
bool readEnvelope(const std::string& body, Json::Value& object, std::string& why) {
    Json::CharReaderBuilder builder;
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = true;
    builder["allowSpecialFloats"] = false;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    if (!reader->parse(body.data(), body.data() + body.size(), &root, &errors)) {
        why = "not JSON";
        return false;
    }
    if (!root.isArray() || root.size() != 1 || !root[0].isObject()) {
        why = "not an array of one object";
        return false;
    }
    for (const std::string& name : root[0].getMemberNames()) {
        if (!root[0][name].isString()) {
            why = "member '" + name.substr(0, 16) + "' is not a string";
            return false;
        }
    }
    if (!root[0].isMember("id")) {
        why = "no id";
        return false;
    }
    object = root[0];
    return true;
}

bool allStrings(const Json::Value& reply) {
    if (!reply.isObject()) return false;
    for (const std::string& name : reply.getMemberNames()) {
        if (!reply[name].isString()) return false;
    }
    return true;
}

// A role id exactly as the client writes it: decimal digits, no sign, no padding.
std::optional<int64_t> roleIdText(const std::string& text) {
    if (text.empty() || text.size() > 18 || text[0] == '0') return std::nullopt;
    if (text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(text);
}

}  // namespace

Service::Service(Database& db, const Config& config, Router router, ServiceLimits limits)
    : db_(db), config_(config), router_(std::move(router)), limits_(limits) {}

bool Service::admit(const std::string& client, int64_t nowMs) {
    if (limits_.ratePerSecond <= 0) return true;
    std::lock_guard<std::mutex> guard(bucketsLock_);
    if (buckets_.size() >= kMostBuckets && !buckets_.count(client)) {
        // Buckets that have refilled carry no information; forget them.
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            double refilled =
                it->second.tokens + (nowMs - it->second.atMs) * limits_.ratePerSecond / 1000.0;
            it = refilled >= limits_.burst ? buckets_.erase(it) : std::next(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(client, Bucket{limits_.burst, nowMs, false});
    Bucket& b = it->second;
    if (!fresh && nowMs > b.atMs) {
        b.tokens =
            std::min(limits_.burst, b.tokens + (nowMs - b.atMs) * limits_.ratePerSecond / 1000.0);
        b.atMs = nowMs;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        b.limited = false;
        return true;
    }
    // One line when a client starts being turned away, not one per request of a flood.
    if (!b.limited) log::line("rate limit reached by " + client);
    b.limited = true;
    return false;
}

HttpReply Service::handle(Port port, const std::string& body, const std::string& client,
                          int64_t nowMs) {
    if (!admit(client, nowMs)) return {429, ""};
    if (body.size() > limits_.bodyLimit) {
        log::line("bad request from " + client + ": a body of " + std::to_string(body.size()) +
                  " bytes");
        return {413, ""};
    }
    Json::Value request;
    std::string why;
    if (!readEnvelope(body, request, why)) return badRequest(client, why);
    return run(port, request, client, nowMs / 1000);
}

HttpReply Service::run(Port port, const Json::Value& request, const std::string& client,
                       int64_t now) {
    const std::string code = request["id"].asString();
    const Route* route = router_.find(code);
    if (!route || (route->access == Access::Login) != (port == Port::Login)) {
        return refusal(code, client, "no such request on this port");
    }
    std::unique_ptr<Transaction> tx = db_.begin();
    if (!tx) {
        log::line("refused " + code + " from " + client + ": the store is unavailable");
        return {503, ""};
    }
    RequestContext ctx{request, *tx, config_, now, 0, 0, client, {}};
    if (route->access != Access::Login) {
        std::optional<int64_t> account = sessionAccount(*tx, config_, ctx.member("key"), now);
        if (!account) {
            return refusal(code, client,
                           request.isMember("key") ? "the key is unknown or timed out" : "no key");
        }
        ctx.accountId = *account;
    }
    if (route->access == Access::GameKeyAndRole) {
        std::optional<int64_t> roleId = roleIdText(ctx.member("p1"));
        if (!roleId || !tx->queryOne("SELECT 1 FROM roles WHERE role_id = ? AND account_id = ?",
                                     {*roleId, ctx.accountId})) {
            return refusal(
                code, client,
                "role '" + ctx.member("p1").substr(0, 20) + "' is not the key's account's");
        }
        ctx.roleId = *roleId;
    }

    Json::Value reply;
    try {
        reply = route->handler(ctx);
    } catch (const std::exception& e) {
        return refusal(code, client, std::string("the handler failed: ") + e.what());
    }
    if (!allStrings(reply)) return refusal(code, client, "the handler's reply is not all strings");
    if (!succeeded(reply)) {
        log::line("refused " + code + " from " + client + ": " +
                  (ctx.reason.empty() ? std::string("by the handler") : ctx.reason));
        return {200, writeReply(reply)};
    }
    if (!tx->commit()) return refusal(code, client, "the transaction did not commit");
    return {200, writeReply(reply)};
}

}  // namespace server
