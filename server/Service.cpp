#include "Service.h"

#include <algorithm>
#include <exception>
#include <future>
#include <memory>
#include <sstream>
#include <string_view>

#include "Log.h"
#include "Sessions.h"
#include "db/Database.h"

namespace server {

namespace {

constexpr size_t kMostBuckets = 10000;

}  // namespace

std::string writeReply(const Json::Value& reply) {
    // Readers and writers are made once per thread: making one builds its settings anew, which
    // costs more than the small documents they handle.
    thread_local std::unique_ptr<Json::StreamWriter> writer = [] {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        builder["emitUTF8"] = true;
        return std::unique_ptr<Json::StreamWriter>(builder.newStreamWriter());
    }();
    thread_local std::ostringstream out;
    out.str("");
    out.clear();
    writer->write(reply, &out);
    return out.str();
}

namespace {

HttpReply badRequest(const std::string& client, const std::string& why) {
    log::line("bad request from " + client + ": " + why);
    return {400, ""};
}

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool validUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        size_t length = b < 0x80         ? 1
                        : (b >> 5) == 6  ? 2
                        : (b >> 4) == 14 ? 3
                        : (b >> 3) == 30 ? 4
                                         : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t cp = length == 1 ? b : b & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k) {
            unsigned char c = static_cast<unsigned char>(text[i + k]);
            if ((c >> 6) != 2) return false;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// What the JSON reader would let through but the envelope never holds: a raw control byte,
// a comment, or nesting beyond the envelope's two levels. Checked before parsing, so a
// deep body costs one pass and no recursion.
bool plainShape(const std::string& body, std::string& why) {
    bool inString = false;
    bool escaping = false;
    int depth = 0;
    for (unsigned char b : body) {
        if (inString) {
            if (escaping) {
                escaping = false;
            } else if (b == '\\') {
                escaping = true;
            } else if (b == '"') {
                inString = false;
            } else if (b < 0x20) {
                why = "a raw control byte in a string";
                return false;
            }
            continue;
        }
        if (b == '"') {
            inString = true;
        } else if (b == '[' || b == '{') {
            if (++depth > kMostEnvelopeDepth) {
                why = "nested deeper than the envelope";
                return false;
            }
        } else if (b == ']' || b == '}') {
            --depth;
        } else if (b < 0x20 && b != ' ' && b != '\t' && b != '\n' && b != '\r') {
            why = "a raw control byte";
            return false;
        } else if (b == '/') {
            // The JSON reader lets a comment through after a value whatever it is told.
            why = "a comment";
            return false;
        }
    }
    return true;
}

// The envelope's object by the JSON library, in its strict mode.
bool readByLibrary(const std::string& body, Json::Value& object, std::string& why) {
    thread_local std::unique_ptr<Json::CharReader> reader = [] {
        Json::CharReaderBuilder builder;
        Json::CharReaderBuilder::strictMode(&builder.settings_);
        builder["stackLimit"] = kMostEnvelopeDepth + 1;
        builder["collectComments"] = false;
        return std::unique_ptr<Json::CharReader>(builder.newCharReader());
    }();
    Json::Value root;
    std::string errors;
    bool parsed = false;
    try {
        parsed = reader->parse(body.data(), body.data() + body.size(), &root, &errors);
    } catch (const std::exception&) {
        parsed = false;
    }
    if (!parsed) {
        why = "not JSON";
        return false;
    }
    if (!root.isArray() || root.size() != 1 || !root[0].isObject()) {
        why = "not an array of one object";
        return false;
    }
    object.swap(root[0]);
    return true;
}

}  // namespace

bool readRequestEnvelope(const std::string& body, Json::Value& object, std::string& why) {
    if (!validUtf8(body)) {
        why = "not UTF-8";
        return false;
    }
    if (!plainShape(body, why)) return false;
    Json::Value request;
    if (!readByLibrary(body, request, why)) return false;
    for (auto it = request.begin(); it != request.end(); ++it) {
        const char* begin = nullptr;
        const char* end = nullptr;
        if (!it->getString(&begin, &end)) {
            why = "member " + log::field(it.name(), 16) + " is not a string";
            return false;
        }
        // "\udc00" decodes to bytes that are not UTF-8.
        if (!validUtf8(it.name()) ||
            !validUtf8(std::string_view(begin, static_cast<size_t>(end - begin)))) {
            why = "a member that is not UTF-8";
            return false;
        }
    }
    static const char kId[] = "id";
    const Json::Value* id = request.find(kId, kId + 2);
    if (!id) {
        why = "no id";
        return false;
    }
    if (id->asString().size() > kMostIdBytes) {
        why = "an id longer than " + std::to_string(kMostIdBytes) + " bytes";
        return false;
    }
    object.swap(request);
    return true;
}

namespace {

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

// A request's reply, whether its changes are to be kept, and its log line (written once the
// request is settled, so that a read redone as a write logs once).
struct Service::Outcome {
    Json::Value reply;  // written out once the request is settled, off the store's writer
    bool kept = false;
    std::string logLine;
};

Service::Service(Database& db, const Config& config, Router router, ServiceLimits limits)
    : db_(db), config_(config), router_(std::move(router)), limits_(limits) {}

bool Service::admit(const std::string& bucketName, const std::string& who, int64_t nowMs) {
    if (limits_.ratePerSecond <= 0) return true;
    std::lock_guard<std::mutex> guard(bucketsLock_);
    auto refilled = [this, nowMs](const Bucket& b) {
        return std::min(limits_.burst, b.tokens + static_cast<double>(nowMs - b.atMs) *
                                                      limits_.ratePerSecond / 1000.0);
    };
    if (buckets_.size() >= kMostBuckets && !buckets_.count(bucketName)) {
        // Buckets that have refilled carry no information; forget them.
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            if (refilled(it->second) < limits_.burst) {
                ++it;
                continue;
            }
            if (it->second.limited) {
                log::line("rate limit lifted for a client (" + std::to_string(it->second.refused) +
                          " requests turned away)");
            }
            it = buckets_.erase(it);
        }
    }
    auto [it, fresh] = buckets_.try_emplace(bucketName, Bucket{limits_.burst, nowMs, false, 0});
    Bucket& b = it->second;
    if (!fresh && nowMs > b.atMs) {
        b.tokens = refilled(b);
        b.atMs = nowMs;
    }
    // A limited client counts as limited until it has been quiet long enough to refill its
    // whole burst: one line when it starts being turned away and one when it stops.
    if (b.limited && b.tokens >= limits_.burst) {
        log::line("rate limit lifted for " + who + " (" + std::to_string(b.refused) +
                  " requests turned away)");
        b.limited = false;
        b.refused = 0;
    }
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    if (!b.limited) log::line("rate limit reached by " + who);
    b.limited = true;
    ++b.refused;
    return false;
}

HttpReply Service::handle(Port port, const std::string& body, const std::string& client,
                          int64_t nowMs) {
    std::promise<HttpReply> answer;
    std::future<HttpReply> reply = answer.get_future();
    handle(port, body, client, nowMs, [&answer](HttpReply r) { answer.set_value(std::move(r)); });
    return reply.get();
}

void Service::handle(Port port, const std::string& body, const std::string& client, int64_t nowMs,
                     Done done) {
    const std::string addressBucket = "a " + client;
    if (body.size() > limits_.bodyLimit) {
        if (!admit(addressBucket, client, nowMs)) return done({429, ""});
        log::line("bad request from " + client + ": a body of " + std::to_string(body.size()) +
                  " bytes");
        return done({413, ""});
    }
    if (port == Port::Login && !admit(addressBucket, client, nowMs)) return done({429, ""});
    auto request = std::make_shared<Json::Value>();
    std::string why;
    if (!readRequestEnvelope(body, *request, why)) {
        if (port == Port::Game && !admit(addressBucket, client, nowMs)) return done({429, ""});
        return done(badRequest(client, why));
    }
    if (port == Port::Game) {
        // Game requests count against their key, so that players behind one address do not
        // share one budget; a request without a key counts against its address.
        const Json::Value& key = (*request)["key"];
        bool keyed = key.isString() && !key.asString().empty();
        if (!admit(keyed ? "k " + key.asString() : addressBucket,
                   keyed ? "a key used from " + client : client, nowMs)) {
            return done({429, ""});
        }
    }

    const int64_t now = nowMs / 1000;
    const Route* route = router_.find((*request)["id"].asString());
    if (route && route->readsFirst)
        return read(port, std::move(request), client, now, std::move(done));
    write(port, std::move(request), client, now, std::move(done));
}

void Service::read(Port port, std::shared_ptr<Json::Value> request, const std::string& client,
                   int64_t now, Done done) {
    std::unique_ptr<Transaction> tx = db_.beginRead();
    if (!tx) return done({503, ""});
    Outcome outcome = run(*tx, port, *request, client, now);
    if (!tx->wantsWrite()) {
        tx.reset();  // the snapshot ends before the reply waits for what it saw to be synced
        if (!outcome.logLine.empty()) log::line(outcome.logLine);
        return db_.afterDurable(
            [done = std::move(done), reply = writeReply(outcome.reply)]() mutable {
                done({200, std::move(reply)});
            });
    }
    // It needs a write after all (a key's last use, a happiness refill): run it again on the
    // writer, from the start, so that it judges what it writes on the latest state.
    tx.reset();
    write(port, std::move(request), client, now, std::move(done));
}

void Service::write(Port port, std::shared_ptr<Json::Value> request, const std::string& client,
                    int64_t now, Done done) {
    const std::string code = (*request)["id"].asString();
    struct Pending {
        Outcome outcome;
        bool ran = false;
    };
    auto pending = std::make_shared<Pending>();
    WriteJob job;
    job.work = [this, pending, port, request, client, now](Transaction& tx) {
        pending->ran = true;
        pending->outcome = run(tx, port, *request, client, now);
        return pending->outcome.kept;
    };
    job.done = [pending, code, client, done = std::move(done)](bool durable) {
        Outcome& outcome = pending->outcome;
        if (!pending->ran) {
            log::line("refused " + code + " from " + client + ": the store is unavailable");
            return done({503, ""});
        }
        if (outcome.kept && !durable) {
            outcome.reply = refuse(code);
            outcome.logLine =
                "refused " + code + " from " + client + ": the transaction did not reach the disk";
        }
        if (!outcome.logLine.empty()) log::line(outcome.logLine);
        done({200, writeReply(outcome.reply)});
    };
    const Route* route = router_.find(code);
    job.exactByRow = route && route->exactByRow && route->exactByRow(*request);
    db_.write(std::move(job));
}

Service::Outcome Service::run(Transaction& tx, Port port, const Json::Value& request,
                              const std::string& client, int64_t now) {
    const std::string code = request["id"].asString();
    auto refusal = [&](const std::string& why) {
        return Outcome{refuse(code), false, "refused " + code + " from " + client + ": " + why};
    };
    const Route* route = router_.find(code);
    if (!route || (route->access == Access::Login) != (port == Port::Login)) {
        return refusal("no such request on this port");
    }
    RequestContext ctx{request, tx, config_, now, 0, 0, client, {}};
    const bool aboutRole = route->access == Access::GameKeyAndRole;
    std::optional<int64_t> roleId = aboutRole ? roleIdText(ctx.member("p1")) : std::nullopt;
    bool roleIsTheirs = false;
    if (route->access != Access::Login) {
        std::optional<int64_t> account =
            roleId ? sessionAccount(tx, config_, ctx.member("key"), now, *roleId, roleIsTheirs)
                   : sessionAccount(tx, config_, ctx.member("key"), now);
        if (!account) {
            return refusal(request.isMember("key") ? "the key is unknown or timed out" : "no key");
        }
        ctx.accountId = *account;
    }
    if (aboutRole) {
        if (!roleId || !roleIsTheirs) {
            return refusal("role " + log::field(ctx.member("p1"), 20) +
                           " is not the key's account's");
        }
        ctx.roleId = *roleId;
    }

    Json::Value reply;
    try {
        reply = route->handler(ctx);
    } catch (const std::exception& e) {
        return refusal(std::string("the handler failed: ") + e.what());
    }
    if (!allStrings(reply)) return refusal("the handler's reply is not all strings");
    if (!succeeded(reply)) {
        return Outcome{reply, false,
                       "refused " + code + " from " + client + ": " +
                           (ctx.reason.empty() ? std::string("by the handler") : ctx.reason)};
    }
    if (tx.readOnly()) {
        // Nothing to commit; ending the read is enough, and a read that wanted a write is
        // redone by the caller.
        if (tx.failed()) return refusal("a read failed");
        return Outcome{reply, true, ""};
    }
    if (!tx.commit()) return refusal("the transaction did not commit");
    return Outcome{reply, true, ""};
}

}  // namespace server
