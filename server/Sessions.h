// Session keys: random, handed to the client once, stored only as their SHA-256, valid while
// used at least once per idle time-out. Kept in the database so that any server process sharing
// it accepts them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

class Config;
class Transaction;

// 128 random bits from the operating system as 22 characters of base64url; "" when the
// operating system has no randomness to give.
std::string newSessionKey();
// Lower-case hex SHA-256.
std::string sha256Hex(const std::string& text);

// Seconds a key stays valid without use ("sessionIdleSeconds" in server.xml).
int sessionIdleSeconds(const Config& config);

// Stores a new key for the account and returns it; "" on failure. Also drops keys that have
// timed out, so the table does not grow without bound.
std::string createSession(Transaction& tx, const Config& config, int64_t accountId, int64_t now);
// The key's account when the key is live at `now`, which then counts as its last use (recorded
// when the stored one is more than a tenth of the time-out, at most a minute, old).
std::optional<int64_t> sessionAccount(Transaction& tx, const Config& config, const std::string& key,
                                      int64_t now);

}  // namespace server
