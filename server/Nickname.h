// The rules a role's nickname must meet: it travels inside comma lists and into a 32-byte
// field of the client.
#pragma once

#include <string>

namespace server {

constexpr int kNicknameMostCharacters = 10;
constexpr size_t kNicknameMostBytes = 31;

// "" when the nickname is acceptable, else a short reason: not UTF-8, empty, more than 10
// characters or 31 bytes, a control character, a comma, a direction control (U+202E and its
// kind), or nothing but spaces and invisible characters (U+200B, U+FEFF and their kind).
std::string nicknameProblem(const std::string& nickname);

}  // namespace server
