// Purchases with fruit (3000): the item codes of the game, prices from the configuration, a
// conditional update that never takes the balance below zero, and a ledger row in the same
// transaction.
#include <optional>
#include <string>

#include "Config.h"
#include "Handlers.h"
#include "Roles.h"
#include "db/Database.h"
#include "protocol/Contract.h"
#include "rules/Characters.h"

namespace server {

namespace {

// Together these bound the world character ids to 1 through 500, in blocks of 100 per region.
constexpr int kRegions = 5;
constexpr int kCharactersPerRegion = 100;

// Extra time of a drill: its file and key, whose second-to-last item is the price.
struct TimeItem {
    const char* code;
    const char* file;
    const char* key;
};
constexpr TimeItem kTimeItems[] = {
    {"4001", "kuangchang.xml", "BP1"},  // game 1001
    {"4002", "kuangchang.xml", "BP3"},  // game 1002
    {"4003", "shuerte.xml", "BP1"},     // game 1003, the Schulte table
    {"5001", "kuangchang.xml", "BP2"},  // game 2001
    {"5002", "kuangchang.xml", "BP4"},  // game 2002
};

// Counts from the end of the list, so fromEnd 2 on {10, 20, 30} gives 20. A list that is too short
// gives no price, and the purchase is then refused.
std::optional<int> configuredPrice(const Config& config, const char* file, const char* key,
                                   size_t fromEnd) {
    std::vector<int> items = config.intList(file, key);
    if (items.size() < fromEnd) return std::nullopt;
    return items[items.size() - fromEnd];
}

Json::Value purchase(RequestContext& ctx) {
    const std::string item = ctx.member("p2");
    std::optional<int> price;
    int64_t detail = 0;
    bool refill = false;

    if (item == std::to_string(protocol::kItemHappiness)) {
        refill = true;
        price = ctx.config.serverInt("refillPrice", protocol::kRefillPrice);
        std::optional<RoleRecord> role = loadRole(ctx.tx, ctx.config, ctx.roleId, ctx.now);
        if (!role) return ctx.refuse("no role");
        if (role->kaixinzhi >= role->kaixinzhiMax) return ctx.refuse("happiness is full");
    } else if (item == std::to_string(protocol::kItemClearAll)) {
        price = ctx.config.serverInt("clearAllPrice", protocol::kClearAllPrice);
    } else if (item == std::to_string(protocol::kItemWorldChar)) {
        std::optional<long long> id;
        const std::string text = ctx.member("p3");
        if (!text.empty() && text.size() <= 4 &&
            text.find_first_not_of("0123456789") == std::string::npos) {
            id = std::stoll(text);
        }
        if (!id || *id < 1 || *id > kRegions * kCharactersPerRegion) {
            return ctx.refuse("no world character " + text);
        }
        detail = *id;
        int region = static_cast<int>((*id - 1) / kCharactersPerRegion);
        // "shijietiaojian.xml": name, start checkpoint, level, price in fruit.
        std::vector<int> row =
            ctx.config.intList("shijietiaojian.xml", "PINTU" + std::to_string(region + 1));
        if (row.size() >= 4) price = row[3];
        // Owned already, whether bought or won in a checkpoint: never sold twice.
        if (rules::characterState(ctx.tx, ctx.roleId, static_cast<int>(detail)) >= rules::kOwned) {
            return ctx.refuse("world character " + text + " is owned already");
        }
    } else {
        for (const TimeItem& t : kTimeItems) {
            if (item == t.code) price = configuredPrice(ctx.config, t.file, t.key, 2);
        }
    }
    if (!price) return ctx.refuse("no price for item '" + item + "'");
    if (*price < 0) return ctx.refuse("a negative price for item " + item);
    std::optional<int64_t> fruit = spendFruit(ctx.tx, ctx.roleId, *price);
    if (!fruit) return ctx.refuse("fruit short for item " + item);
    if (refill) fillHappiness(ctx.tx, ctx.roleId, ctx.now);
    if (item == std::to_string(protocol::kItemWorldChar))
        rules::raiseCharacter(ctx.tx, ctx.roleId, static_cast<int>(detail), rules::kOwned);

    // Nothing reads the ledger row back: it goes with the commit.
    ctx.tx.execBeforeCommit(
        "INSERT INTO purchases (role_id, item, detail, price, fruit_after, client_tt, created_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        {ctx.roleId, item, detail, int64_t{*price}, *fruit, ctx.member("tt"), ctx.now});
    return ok(ctx.code(), {{"p4", std::to_string(*fruit)}});
}

}  // namespace

void registerPurchaseHandlers(Router& router) {
    router.add(protocol::request::kPurchase, purchase);
    // Clear-all and extra time are a spend that checks its own balance and a ledger row: the
    // price comes from the configuration and nothing read before the spend can change under
    // it. A refill reads the happiness and a world character its owner first, so they are not.
    router.exactByRow(protocol::request::kPurchase.code, [](const Json::Value& request) {
        const std::string item = request["p2"].asString();
        if (item == std::to_string(protocol::kItemClearAll)) return true;
        for (const TimeItem& t : kTimeItems) {
            if (item == t.code) return true;
        }
        return false;
    });
}

}  // namespace server
