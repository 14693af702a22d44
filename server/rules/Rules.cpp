/*
 * Connects the play requests to their handlers and holds two small text helpers. The three
 * requests that settle something are wrapped in answeredOnce, which answers a repeat from the
 * stored reply; the others go straight to their handlers.
 */
#include "rules/Rules.h"

#include <cstring>

#include "Handlers.h"
#include "protocol/Catalogue.h"
#include "rules/PlayTime.h"
#include "rules/RulesConfig.h"
#include "rules/Settlements.h"

namespace server::rules {

void registerRulesHandlers(Router& router) {
    namespace request = protocol::request;
    router.add(request::kStartCheckPoint, startCheckpoint);
    router.add(request::kEndCheckPoint, answeredOnce(settleCheckpoint, Settles::Play));
    router.add(request::kStartGame, startGame);
    router.add(request::kEndGame, answeredOnce(settleGame, Settles::Play));
    router.add(request::kEnterRegion, enterRegion);
    router.add(request::kRegionCharacters, regionCharacters);
    router.add(request::kFinishJigsaw, answeredOnce(finishJigsaw, Settles::Jigsaw));
    router.add(request::kDueCharacters, dueCharacters);
    router.add(request::kMemoryReport, memoryReport);
    router.add(request::kTracedCharacters, tracedCharacters);
    router.add(request::kPlayTimeLeft, playTimeLeft);
}

std::string roleUpdateList(const RoleRecord& r) {
    std::string out;
    for (int v : {r.level, r.exp, r.expMax, r.kaixinzhi, r.kaixinzhiMax, r.fruit}) {
        out += std::to_string(v);
        out += ',';
    }
    return out + std::to_string(r.checkPointId);
}

std::optional<int> numberAfter(const std::string& text, const char* prefix) {
    size_t length = std::strlen(prefix);
    // A text shorter than the prefix already fails the compare, so the substr below starts inside
    // the text.
    if (text.compare(0, length, prefix) != 0 || text.size() == length) return std::nullopt;
    std::optional<long long> n = exactInt(text.substr(length));
    // exactInt lets through a minus sign and nine digits, so the range is cut here: with prefix
    // "pt", "pt1003" gives 1003, while "pt-5", "pt100000" and "pt01" give nothing.
    if (!n || *n < 0 || *n > 99999) return std::nullopt;
    return static_cast<int>(*n);
}

}  // namespace server::rules
