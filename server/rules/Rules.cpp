/*
 * Connects the request codes of play to their handlers, all under the same access level, and holds
 * two text helpers for building and reading their fields.
 */
#include "rules/Rules.h"

#include <cstring>

#include "Handlers.h"
#include "rules/RulesConfig.h"

namespace server::rules {

void registerRulesHandlers(Router& router) {
    router.add("2100", startCheckpoint, Access::GameKeyAndRole);
    router.add("2101", settleCheckpoint, Access::GameKeyAndRole);
    router.add("2110", startGame, Access::GameKeyAndRole);
    router.add("2111", settleGame, Access::GameKeyAndRole);
    router.add("2120", enterRegion, Access::GameKeyAndRole);
    router.add("2052", regionCharacters, Access::GameKeyAndRole, true);
    router.add("2121", finishJigsaw, Access::GameKeyAndRole);
}

std::string roleUpdateList(const RoleRecord& r) {
    std::string out;
    for (int v : {r.level, r.exp, r.expMax, r.kaixinzhi, r.kaixinzhiMax, r.fruit}) {
        out += std::to_string(v);
        out += ',';
    }
    return out + std::to_string(r.checkPointId);
}

// Since exactInt does the reading, "ZGK01003" and "ZGK1003x" give nothing, as does the bare
// prefix; "ZGK0" gives 0, and numbers above 99999 are refused.
std::optional<int> numberAfter(const std::string& text, const char* prefix) {
    size_t length = std::strlen(prefix);
    if (text.compare(0, length, prefix) != 0 || text.size() == length) return std::nullopt;
    std::optional<long long> n = exactInt(text.substr(length));
    if (!n || *n < 0 || *n > 99999) return std::nullopt;
    return static_cast<int>(*n);
}

}  // namespace server::rules
