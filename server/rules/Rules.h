// The game rules of play: checkpoint starts and settlements (2100, 2101), arena and duel starts
// and results (2110, 2111), the world (2120, 2052, 2121) and spaced review (2130, 2131, 2132).
#pragma once

#include <json/json.h>

#include <optional>
#include <string>

#include "Roles.h"

namespace server {
class Router;
struct RequestContext;
}  // namespace server

namespace server::rules {

void registerRulesHandlers(Router& router);

Json::Value startCheckpoint(RequestContext& ctx);
Json::Value settleCheckpoint(RequestContext& ctx);
Json::Value startGame(RequestContext& ctx);
Json::Value settleGame(RequestContext& ctx);
Json::Value enterRegion(RequestContext& ctx);
Json::Value regionCharacters(RequestContext& ctx);
Json::Value finishJigsaw(RequestContext& ctx);
Json::Value dueCharacters(RequestContext& ctx);
Json::Value memoryReport(RequestContext& ctx);
Json::Value tracedCharacters(RequestContext& ctx);

// The role update list of a settlement: level, exp, expMax, kaixinzhi, kaixinzhiMax, fruit and
// checkPointId, commas between and none after the last.
std::string roleUpdateList(const RoleRecord& role);

// The number after a fixed prefix ("ZGK1003" → 1003), or nothing when the text is not exactly
// the prefix and a number.
std::optional<int> numberAfter(const std::string& text, const char* prefix);

}  // namespace server::rules
