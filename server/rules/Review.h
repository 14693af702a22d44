// Glue between the requests and the memory store: answer lists read from a request member and
// id lists written into a reply.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/Answers.h"
#include "rules/Memory.h"

namespace server::rules {

// "a,b,c," as the game reads id lists.
std::string idList(const std::vector<int>& ids);

// A request's answer list; nothing when it is malformed.
std::optional<std::vector<Answer>> answersOf(const std::string& text);

}  // namespace server::rules
