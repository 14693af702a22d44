#include "Sessions.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <string_view>

#include "Config.h"
#include "db/Database.h"

namespace server {

namespace {

constexpr int kDefaultIdleSeconds = 1800;
constexpr size_t kKeyBytes = 16;

}  // namespace

std::string newSessionKey() {
    unsigned char bytes[kKeyBytes];
    if (RAND_bytes(bytes, sizeof bytes) != 1) return "";
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string key;
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char b : bytes) {
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            key += alphabet[(acc >> bits) & 63];
        }
    }
    if (bits > 0) key += alphabet[(acc << (6 - bits)) & 63];
    return key;
}

std::string sha256Hex(const std::string& text) {
    // Every game request hashes its key: the digest is looked up once and each thread keeps
    // its context, where a lookup and a context per call cost more than the hash itself.
    static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    thread_local const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(),
                                                                                  EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!sha256 || !context || EVP_DigestInit_ex2(context.get(), sha256, nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &size) != 1) {
        return "";
    }
    static const char hex[] = "0123456789abcdef";
    std::string out(size_t{size} * 2, '0');
    for (unsigned int i = 0; i < size; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 15];
    }
    return out;
}

int sessionIdleSeconds(const Config& config) {
    return std::max(1, config.serverInt("sessionIdleSeconds", kDefaultIdleSeconds));
}

namespace {

// The next number after the highest in use; once the numbers have reached the most a key can
// carry, the next after the highest in use in the lower half, while the high ones time out.
std::optional<int64_t> nextSessionNumber(Transaction& tx) {
    std::optional<Row> row = tx.queryOne("SELECT MAX(session_id) FROM sessions");
    if (!row) return std::nullopt;
    if (int64_t last = row->getInt(size_t{0}); last < kMostSessionNumber) return last + 1;
    row = tx.queryOne("SELECT MAX(session_id) FROM sessions WHERE session_id <= ?",
                      {kMostSessionNumber / 2});
    if (!row) return std::nullopt;
    int64_t next = row->getInt(size_t{0}) + 1;
    // The lower half is full too: fifty million live keys, far beyond any idle time-out's
    // worth of sign-ins. Refused rather than taking a number in use.
    if (next > kMostSessionNumber / 2) return std::nullopt;
    return next;
}

// The number of a numbered key exactly as this server writes it: digits, no sign, no leading
// zero, within range.
std::optional<int64_t> sessionNumberText(std::string_view text) {
    if (text.empty() || text.size() > 8 || text[0] == '0') return std::nullopt;
    if (text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    int64_t number = 0;
    for (char c : text) number = number * 10 + (c - '0');
    if (number > kMostSessionNumber) return std::nullopt;
    return number;
}

bool sameHash(const std::string& a, const std::string& b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::string createSession(Transaction& tx, const Config& config, int64_t accountId, int64_t now) {
    std::string random = newSessionKey();
    if (random.empty()) return "";
    int64_t idle = sessionIdleSeconds(config);
    tx.exec("DELETE FROM sessions WHERE last_used <= ?", {now - idle});
    tx.exec("DELETE FROM sessions_unnumbered WHERE last_used <= ?", {now - idle});
    std::optional<int64_t> number = nextSessionNumber(tx);
    if (!number) return "";
    std::string key = std::to_string(*number) + "." + random;
    if (tx.exec("INSERT INTO sessions (session_id, key_hash, account_id, created_at, last_used) "
                "VALUES (?, ?, ?, ?, ?)",
                {*number, sha256Hex(key), accountId, now, now}) != 1) {
        return "";
    }
    return key;
}

namespace {

// The key's account, and with a role to look for (`roleIsTheirs` given), whether it is that
// account's.
std::optional<int64_t> keyAccount(Transaction& tx, const Config& config, const std::string& key,
                                  int64_t now, int64_t roleId, bool* roleIsTheirs) {
    if (key.empty()) return std::nullopt;
    int64_t idle = sessionIdleSeconds(config);
    // Most requests then write nothing (and can run as reads): the use is recorded only once it
    // is a tenth of the time-out (at most a minute) old, which shortens the idle time by no more
    // than that.
    int64_t step = std::min<int64_t>(60, idle / 10);
    std::string hash = sha256Hex(key);
    size_t dot = key.find('.');
    if (dot == std::string::npos) {
        // A key from before numbers (base64url has no dot).
        std::optional<Row> row = tx.queryOne(
            "SELECT account_id, last_used FROM sessions_unnumbered "
            "WHERE key_hash = ? AND last_used > ?",
            {hash, now - idle});
        if (!row) return std::nullopt;
        if (row->getInt(size_t{1}) < now - step) {
            tx.exec(
                "UPDATE sessions_unnumbered SET last_used = ? WHERE key_hash = ? AND last_used < ?",
                {now, hash, now - step});
        }
        if (roleIsTheirs) {
            *roleIsTheirs = tx.queryOne("SELECT 1 FROM roles WHERE role_id = ? AND account_id = ?",
                                        {roleId, row->getInt(size_t{0})})
                                .has_value();
        }
        return row->getInt(size_t{0});
    }
    std::optional<int64_t> number = sessionNumberText(std::string_view(key).substr(0, dot));
    if (!number) return std::nullopt;
    // The role's owner is looked for in the same statement: one trip to the store fewer for
    // every request about a role.
    std::optional<Row> row =
        roleIsTheirs ? tx.queryOne(
                           "SELECT s.key_hash, s.account_id, s.last_used, EXISTS (SELECT 1 FROM "
                           "roles r WHERE r.role_id = ? AND r.account_id = s.account_id) "
                           "FROM sessions s WHERE s.session_id = ? AND s.last_used > ?",
                           {roleId, *number, now - idle})
                     : tx.queryOne(
                           "SELECT key_hash, account_id, last_used FROM sessions "
                           "WHERE session_id = ? AND last_used > ?",
                           {*number, now - idle});
    if (!row || !sameHash(row->getText(size_t{0}), hash)) return std::nullopt;
    if (row->getInt(size_t{2}) < now - step) {
        tx.exec("UPDATE sessions SET last_used = ? WHERE session_id = ? AND last_used < ?",
                {now, *number, now - step});
    }
    if (roleIsTheirs) *roleIsTheirs = row->getInt(size_t{3}) != 0;
    return row->getInt(size_t{1});
}

}  // namespace

std::optional<int64_t> sessionAccount(Transaction& tx, const Config& config, const std::string& key,
                                      int64_t now) {
    return keyAccount(tx, config, key, now, 0, nullptr);
}

std::optional<int64_t> sessionAccount(Transaction& tx, const Config& config, const std::string& key,
                                      int64_t now, int64_t roleId, bool& roleIsTheirs) {
    roleIsTheirs = false;
    return keyAccount(tx, config, key, now, roleId, &roleIsTheirs);
}

}  // namespace server
