// Session keys, handed to the client once, stored only as their SHA-256, valid while used at
// least once per idle time-out. Kept in the database so that any server process sharing it
// accepts them.
//
// A key is "<session number>.<22 random base64url characters>". Numbers are given out in
// order, so a sign-in appends to the sessions table rather than inserting a random hash into an
// index (a page written to the log for every sign-in); a lookup fetches the row by number and
// compares the stored hash of the whole key. Keys given out before numbers (22 characters, no
// dot) are looked up by hash in the table kept for them until they time out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

class Config;
class Transaction;

// The client keeps 31 bytes of key: eight digits, the dot and the random part. Past this the
// numbers start again from 1 (a number is taken again only once its session has gone).
constexpr int64_t kMostSessionNumber = 99'999'999;

// 128 random bits from the operating system as 22 characters of base64url (the random part of
// a key); "" when the operating system has no randomness to give.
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
// As sessionAccount, and in the same look-up whether role `roleId` is that account's.
std::optional<int64_t> sessionAccount(Transaction& tx, const Config& config, const std::string& key,
                                      int64_t now, int64_t roleId, bool& roleIsTheirs);

}  // namespace server
