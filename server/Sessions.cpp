#include "Sessions.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>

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
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) return "";
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

int sessionIdleSeconds(const Config& config) {
    return std::max(1, config.serverInt("sessionIdleSeconds", kDefaultIdleSeconds));
}

std::string createSession(Transaction& tx, const Config& config, int64_t accountId, int64_t now) {
    std::string key = newSessionKey();
    if (key.empty()) return "";
    int64_t idle = sessionIdleSeconds(config);
    tx.exec("DELETE FROM sessions WHERE last_used <= ?", {now - idle});
    if (tx.exec("INSERT INTO sessions (key_hash, account_id, created_at, last_used) "
                "VALUES (?, ?, ?, ?)",
                {sha256Hex(key), accountId, now, now}) != 1) {
        return "";
    }
    return key;
}

std::optional<int64_t> sessionAccount(Transaction& tx, const Config& config, const std::string& key,
                                      int64_t now) {
    if (key.empty()) return std::nullopt;
    int64_t idle = sessionIdleSeconds(config);
    std::string hash = sha256Hex(key);
    std::optional<Row> row = tx.queryOne(
        "SELECT account_id, last_used FROM sessions WHERE key_hash = ? AND last_used > ?",
        {hash, now - idle});
    if (!row) return std::nullopt;
    // Most requests then write nothing (and can run as reads): the use is recorded only once it
    // is a tenth of the time-out (at most a minute) old, which shortens the idle time by no more
    // than that.
    int64_t step = std::min<int64_t>(60, idle / 10);
    if (row->getInt(size_t{1}) < now - step) {
        tx.exec("UPDATE sessions SET last_used = ? WHERE key_hash = ? AND last_used < ?",
                {now, hash, now - step});
    }
    return row->getInt(size_t{0});
}

}  // namespace server
