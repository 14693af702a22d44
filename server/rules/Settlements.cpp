/*
 * Wraps a settling handler so that a request sent twice is settled once and gets the same reply
 * both times. For each role and request code one row keeps the last successful settlement: its
 * content, the state it left behind and its reply. A request counts as a repeat only when its
 * content matches and that state still holds; otherwise the handler runs and its success replaces
 * the row.
 */
#include "rules/Settlements.h"

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "db/Database.h"
#include "rules/Rules.h"

namespace server::rules {

namespace {

// The members that make a settlement's content: all of them but the time stamp and the key,
// which a client may send again unchanged or not.
std::string contentOf(const Json::Value& request) {
    std::string out;
    // JsonCpp lists members sorted by name, so the order in which the client wrote them makes no
    // difference.
    for (const std::string& name : request.getMemberNames()) {
        if (name == "tt" || name == "key") continue;
        const Json::Value& v = request[name];
        out += name;
        out += '=';
        // asString throws on an array or object, so a member that is not a string adds only its
        // name.
        out += v.isString() ? v.asString() : std::string();
        out += '\n';
    }
    return out;
}

// The state of what a settlement settles, "" when it cannot be read.
std::string stateOf(RequestContext& ctx, Settles what) {
    if (what == Settles::Play) {
        // The newest play counts whether open or settled, so a later play or a change of its state
        // gives a different text.
        std::optional<Row> row = ctx.tx.queryOne(
            "SELECT play_id, state FROM plays WHERE role_id = ?1 ORDER BY play_id DESC LIMIT 1",
            {ctx.roleId});
        if (!row) return "";
        return "play " + row->getText(size_t{0}) + " " + row->getText(size_t{1});
    }
    std::optional<int> code = numberAfter(ctx.member("p2"), "pt");
    if (!code) return "";
    std::optional<Row> row = ctx.tx.queryOne(
        "SELECT sets_done, reviews, current_set FROM world_regions "
        "WHERE role_id = ?1 AND region = ?2",
        {ctx.roleId, int64_t{*code - 1001}});
    if (!row) return "";
    return "region " + std::to_string(*code) + " " + row->getText(size_t{0}) + " " +
           row->getText(size_t{1}) + " " + row->getText(size_t{2});
}

std::string written(const Json::Value& reply) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, reply);
}

std::optional<Json::Value> parsed(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value out;
    std::string errors;
    // A kept reply that is not a JSON object counts as unreadable, and the caller then settles as
    // if nothing were kept.
    if (!reader->parse(text.data(), text.data() + text.size(), &out, &errors) || !out.isObject()) {
        return std::nullopt;
    }
    return out;
}

}  // namespace

Handler answeredOnce(Handler settle, Settles what) {
    return [settle = std::move(settle), what](RequestContext& ctx) -> Json::Value {
        const std::string code = ctx.code();
        const std::string content = contentOf(ctx.request);
        std::optional<Row> kept = ctx.tx.queryOne(
            "SELECT content, state, reply FROM settlements WHERE role_id = ?1 AND code = ?2",
            {ctx.roleId, code});
        // The content is compared first, so the state is queried only for a likely repeat. The
        // same content after a new play has started is a new settlement, because the state
        // differs.
        if (kept && kept->getText(size_t{0}) == content &&
            kept->getText(size_t{1}) == stateOf(ctx, what)) {
            if (std::optional<Json::Value> reply = parsed(kept->getText(size_t{2}))) {
                ctx.reason = "a repeat, answered as before";
                return *reply;
            }
        }
        Json::Value reply = settle(ctx);
        // A refusal is not kept: the earlier row stays, and the same request can be tried again.
        if (!succeeded(reply)) return reply;
        // stateOf is read again here, after the handler has run, because a repeat will meet the
        // state the settlement left; the state from before would not match it.
        if (ctx.tx.exec("INSERT INTO settlements (role_id, code, content, state, reply) "
                        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (role_id, code) DO UPDATE SET "
                        "content = excluded.content, state = excluded.state, "
                        "reply = excluded.reply",
                        {ctx.roleId, code, content, stateOf(ctx, what), written(reply)}) != 1) {
            // Without the row a repeat could not be recognised, so the reply is withheld.
            return ctx.refuse("settlement not kept");
        }
        return reply;
    };
}

}  // namespace server::rules
