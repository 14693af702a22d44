// Sign-in (1004), game sign-in (2000) and role creation (2001).
#include <optional>
#include <string>

#include "Config.h"
#include "Handlers.h"
#include "Log.h"
#include "Nickname.h"
#include "Roles.h"
#include "Sessions.h"
#include "db/Database.h"
#include "protocol/Contract.h"
#include "protocol/PlatformToken.h"
#include "rules/Memory.h"
#include "rules/PlayTime.h"

namespace server {

namespace {

// The client keeps its account number, which is also its role id, in a signed 32-bit field.
constexpr int64_t kMostAccountNumber = 2147483647;

// Empty when the account has no role yet: game sign-in then answers with placeholders, and role
// creation may go ahead.
std::optional<int64_t> roleOfAccount(Transaction& tx, int64_t accountId) {
    std::optional<Row> row =
        tx.queryOne("SELECT role_id FROM roles WHERE account_id = ?", {accountId});
    if (!row) return std::nullopt;
    return row->getInt(size_t{0});
}

// Trades a verified platform text for a session key and the game server's address. The text is
// verified before the first query, and the account name used from then on is the one
// verifyPlatformToken filled in.
Json::Value platformSignIn(RequestContext& ctx, const SignInSettings& settings) {
    std::string account;
    if (!verifyPlatformToken(ctx.member("p1"), settings.platformSecret, ctx.now, account)) {
        return ctx.refuse("the platform text is not signed, malformed or expired");
    }
    // Only a new account takes a number (an insert that meets an existing name would use one
    // up all the same), and numbers stop where the client's 32-bit account id does.
    std::optional<Row> row =
        ctx.tx.queryOne("SELECT account_id FROM accounts WHERE name = ?", {account});
    if (!row) {
        ctx.tx.exec("INSERT INTO accounts (name, created_at) VALUES (?, ?)", {account, ctx.now});
        // Read back with the same query, so the steps below treat a new account and an old one
        // alike.
        row = ctx.tx.queryOne("SELECT account_id FROM accounts WHERE name = ?", {account});
        if (row && row->getInt(size_t{0}) > kMostAccountNumber) {
            return ctx.refuse("no account numbers left");
        }
    }
    if (!row) return ctx.refuse("no account row");
    std::string key = createSession(ctx.tx, ctx.config, row->getInt(size_t{0}), ctx.now);
    if (key.empty()) return ctx.refuse("no session key");
    return ok(ctx.code(), {{"p3", settings.gameHost},
                           {"p4", std::to_string(settings.gamePort)},
                           {"p5", key},
                           {"p6", account}});
}

// Matches p1 with the name stored for the key's account, then the client version, and only then
// reads the role.
Json::Value gameSignIn(RequestContext& ctx) {
    std::optional<Row> account =
        ctx.tx.queryOne("SELECT name FROM accounts WHERE account_id = ?", {ctx.accountId});
    if (!account || account->getText(size_t{0}) != ctx.member("p1")) {
        return ctx.refuse("the account name is not the key's");
    }
    // Versions are compared as text, without any order: with "1.2" served, "1.1", "1.3" and "1.20"
    // are all refused. This is the one refusal here that is given a "p2", so the client can tell
    // it from the others.
    if (ctx.member("p2") != protocol::kClientVersion) {
        return ctx.refuse("client version " + log::field(ctx.member("p2"), 12) + " is not served",
                          {{"p2", std::to_string(protocol::kVersionTooOld)}});
    }
    // An account without a role still signs in, with these placeholders. The "0" for the list
    // holds no comma, so readRoleList takes no item from it and returns 0.
    std::string list = "0";
    std::string due = "0";
    std::string left;
    if (std::optional<int64_t> roleId = roleOfAccount(ctx.tx, ctx.accountId)) {
        std::optional<RoleRecord> role = loadRole(ctx.tx, ctx.config, *roleId, ctx.now);
        // A role that exists but cannot be loaded must not fall through to the "0" list, which
        // stands for an account that has none.
        if (!role) return ctx.refuse("the role cannot be read");
        list = roleList(*role);
        // The reviews waiting today, for the hub's badge.
        due = std::to_string(rules::dueTodayCount(ctx.tx, ctx.config, *roleId, ctx.now));
        // The minutes of play left today under a parent's limit, for the hub.
        left = rules::minutesLeftText(ctx.tx, ctx.accountId, *roleId, ctx.now);
    }
    return ok(ctx.code(),
              {{"p2", std::to_string(ctx.accountId)}, {"p3", list}, {"p4", due}, {"p5", left}});
}

// Starting values of a new role, from server.xml.
struct StartValues {
    int level, exp, expMax, kaixinzhi, kaixinzhiMax, fruit, checkPointId, shiziliang;
    int zuonao, younao, shuli, wenyi, jiaoliu, jiyi;
    std::string puzzleProgress;
};

// The number beside each key is its fallback, so a server.xml that lacks some keys still gives a
// full set of values.
StartValues startValues(const Config& c) {
    StartValues v{};
    v.level = c.serverInt("startLevel", 1);
    v.exp = c.serverInt("startExp", 0);
    v.expMax = c.serverInt("startExpMax", 30);
    v.kaixinzhi = c.serverInt("startKaixinzhi", 10);
    v.kaixinzhiMax = c.serverInt("startKaixinzhiMax", 10);
    v.fruit = c.serverInt("startFruit", 20);
    v.checkPointId = c.serverInt("startCheckPointId", 0);
    v.shiziliang = c.serverInt("startShiziliang", 0);
    std::vector<int> attributes = c.intList(Config::kServerFile, "startAttributes");
    // The indexes below need exactly six values: a short or missing list is filled up with 0, a
    // longer one is cut. "5,4," gives 5, 4, 0, 0, 0, 0, while "5,4" gives 5 and five zeros, as an
    // item without its comma is not read.
    attributes.resize(6, 0);
    v.zuonao = attributes[0];
    v.younao = attributes[1];
    v.shuli = attributes[2];
    v.wenyi = attributes[3];
    v.jiaoliu = attributes[4];
    v.jiyi = attributes[5];
    // loadText stores no empty elements, so an empty startPuzzleProgress gives "pt1000" just as a
    // missing one does.
    v.puzzleProgress = c.has(Config::kServerFile, "startPuzzleProgress")
                           ? c.get(Config::kServerFile, "startPuzzleProgress")
                           : "pt1000";
    return v;
}

// Each check on the members and on an existing role comes before the insert. The reply carries
// "p2" and "p3" in the same form as a game sign-in with a role.
Json::Value createRole(RequestContext& ctx) {
    // Compared as text, so for account 57 only "57" passes, not "057" or " 57".
    if (ctx.member("p1") != std::to_string(ctx.accountId)) {
        return ctx.refuse("the account number is not the key's");
    }
    std::string nickname = ctx.member("p2");
    if (std::string why = nicknameProblem(nickname); !why.empty()) {
        return ctx.refuse("nickname refused: " + why);
    }
    std::string sex = ctx.member("p3");
    if (sex != "0" && sex != "1") return ctx.refuse("sex is neither 0 nor 1");
    // The role id is the account number, so a second role of the account would need an id already
    // in use.
    if (roleOfAccount(ctx.tx, ctx.accountId)) return ctx.refuse("the account has a role already");

    // The insert binds its values by number, so their order must follow ?1 to ?19 and not the
    // column list. Two are used twice: ?1 is both role_id and account_id, and ?8, the current
    // time, both kaixin_at and created_at.
    StartValues v = startValues(ctx.config);
    // The client takes the role id to be its account number.
    ctx.tx.exec(
        "INSERT INTO roles (role_id, account_id, nickname, sex, exp, kaixinzhi, exp_max, "
        "kaixinzhi_max, kaixin_at, level, zuonao, younao, shuli, wenyi, jiaoliu, jiyi, "
        "shiziliang, fruit, check_point_id, puzzle_progress, created_at) "
        "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, "
        "?18, ?19, ?8)",
        {ctx.accountId, nickname, int64_t{sex == "1"}, int64_t{v.exp}, int64_t{v.kaixinzhi},
         int64_t{v.expMax}, int64_t{v.kaixinzhiMax}, ctx.now, int64_t{v.level}, int64_t{v.zuonao},
         int64_t{v.younao}, int64_t{v.shuli}, int64_t{v.wenyi}, int64_t{v.jiaoliu}, int64_t{v.jiyi},
         int64_t{v.shiziliang}, int64_t{v.fruit}, int64_t{v.checkPointId}, v.puzzleProgress});
    // Loaded again and not built from v, so the client gets the role through the same path as at a
    // later sign-in.
    std::optional<RoleRecord> role = loadRole(ctx.tx, ctx.config, ctx.accountId, ctx.now);
    if (!role) return ctx.refuse("the new role cannot be read");
    return ok(ctx.code(), {{"p2", std::to_string(ctx.accountId)}, {"p3", roleList(*role)}});
}

}  // namespace

// The settings are captured by value, so the handler does not depend on the caller's object
// staying alive. By the catalogue 1004 carries no key, which is why platformSignIn takes the
// account number from its own query; the other two work from ctx.accountId.
void registerAccountHandlers(Router& router, const SignInSettings& signIn) {
    namespace request = protocol::request;
    router.add(request::kPlatformSignIn,
               [signIn](RequestContext& ctx) { return platformSignIn(ctx, signIn); });
    router.add(request::kGameSignIn, gameSignIn);
    router.add(request::kCreateRole, createRole);
}

}  // namespace server
