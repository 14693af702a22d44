/*
 * Issues and checks signed account tokens that expire, and loads the secret that signs them. A
 * token has four parts joined by dots: version, account, expiry, and the hex HMAC-SHA256 of the
 * first three with their dots. Verification checks the form of the parts, recomputes the MAC and
 * only then compares the expiry with the caller's time. Both sides need the same secret;
 * loadPlatformSecret reads it from a file, which it first creates from random bytes if there is
 * none.
 */
#include "PlatformToken.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {
constexpr const char* kVersion = "v1";
constexpr size_t kMacHexLength = 64;
// Eighteen nines are below INT64_MAX (about 9.2e18), so parseExpiry needs no overflow test.
constexpr size_t kMaxExpiryDigits = 18;  // stays inside int64_t
constexpr size_t kSecretBytes = 32;

std::string toHex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xf]);
    }
    return out;
}

// An empty result means HMAC failed; the maker then returns no token, and the verifier's length
// check refuses.
std::string macHex(const std::string& message, const std::string& secret) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac, &length))
        return "";
    return toHex(mac, length);
}

// Upper case is refused, so a MAC has one accepted spelling. An empty string passes; the caller
// checks the length first.
bool isLowerHex(const std::string& s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool parseExpiry(const std::string& s, int64_t& out) {
    if (s.empty() || s.size() > kMaxExpiryDigits) return false;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    out = v;
    return true;
}

std::vector<std::string> splitDots(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        // Empty parts are kept: "a..b" gives "a", "" and "b". For the last part dot is npos, and
        // substr cuts the oversized count at the end of the text.
        parts.push_back(text.substr(start, dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

bool makeDirectories(const std::string& dir) {
    if (dir.empty()) return true;
    struct stat st;
    if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    // Parents are made first. The slash > 0 test ends the recursion at a top folder such as "/a",
    // whose parent is the root.
    if (slash != std::string::npos && slash > 0 && !makeDirectories(dir.substr(0, slash)))
        return false;
    // EEXIST counts as success because another process may make the folder between stat and mkdir.
    return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool randomBytes(unsigned char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from what it has.
        ssize_t r = getrandom(out + got, n - got, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        got += static_cast<size_t>(r);
    }
    return true;
}

// Creates the file only when it does not exist yet, so two starts at once keep one secret.
bool createSecretFile(const std::string& path, std::string& error) {
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && !makeDirectories(path.substr(0, slash))) {
        error = "cannot create the folder of \"" + path + "\": " + strerror(errno);
        return false;
    }
    unsigned char bytes[kSecretBytes];
    if (!randomBytes(bytes, sizeof bytes)) {
        error = std::string("no random bytes from the system: ") + strerror(errno);
        return false;
    }
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Another start created the file first; true sends the caller on to read that one.
        if (errno == EEXIST) return true;
        error = "cannot create \"" + path + "\": " + strerror(errno);
        return false;
    }
    std::string text = toHex(bytes, sizeof bytes) + "\n";
    OPENSSL_cleanse(bytes, sizeof bytes);
    // The umask can strip bits from the mode given to open; fchmod sets exactly 0600. A short
    // write counts as failure.
    bool ok = fchmod(fd, 0600) == 0 &&
              write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (!ok) error = "cannot write \"" + path + "\": " + strerror(errno);
    OPENSSL_cleanse(text.data(), text.size());
    // close can report a late write error; an earlier message is kept.
    if (close(fd) != 0 && ok) {
        error = "cannot write \"" + path + "\": " + strerror(errno);
        ok = false;
    }
    // A partial file left behind would be loaded as the secret by the next start.
    if (!ok) unlink(path.c_str());
    return ok;
}
}  // namespace

// Dots are excluded because they separate the parts of a token.
bool isPlatformAccountName(const std::string& account) {
    if (account.empty() || account.size() > 31) return false;
    for (char c : account)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

std::string makePlatformToken(const std::string& account, int64_t expiresAt,
                              const std::string& secret) {
    if (!isPlatformAccountName(account) || expiresAt < 0 || secret.empty()) return "";
    std::string expiry = std::to_string(expiresAt);
    // Refuses 19-digit values, which parseExpiry would not accept back.
    if (expiry.size() > kMaxExpiryDigits) return "";
    std::string message = std::string(kVersion) + "." + account + "." + expiry;
    std::string mac = macHex(message, secret);
    if (mac.empty()) return "";
    return message + "." + mac;
}

bool verifyPlatformToken(const std::string& text, const std::string& secret, int64_t now,
                         std::string& account) {
    if (secret.empty()) return false;
    std::vector<std::string> parts = splitDots(text);
    if (parts.size() != 4 || parts[0] != kVersion || !isPlatformAccountName(parts[1])) return false;
    int64_t expiry = 0;
    if (!parseExpiry(parts[2], expiry)) return false;
    if (parts[3].size() != kMacHexLength || !isLowerHex(parts[3])) return false;
    std::string expected = macHex(parts[0] + "." + parts[1] + "." + parts[2], secret);
    // The length test keeps the comparison inside both strings. CRYPTO_memcmp takes the same time
    // wherever they differ, so timing does not tell how much matched.
    if (expected.size() != kMacHexLength ||
        CRYPTO_memcmp(expected.data(), parts[3].data(), kMacHexLength) != 0)
        return false;
    // The expiry value itself is already too late: with expiry 1000, 999 passes and 1000 does not.
    if (now >= expiry) return false;
    account = parts[1];
    return true;
}

std::string defaultPlatformSecretPath() {
    const char* xdg = getenv("XDG_DATA_HOME");
    std::string base;
    // A relative XDG_DATA_HOME is ignored, and the path falls back to HOME, then to the current
    // folder.
    if (xdg && *xdg == '/') {
        base = xdg;
    } else {
        const char* home = getenv("HOME");
        base = std::string(home && *home ? home : ".") + "/.local/share";
    }
    return base + "/sprout/platform-secret";
}

bool loadPlatformSecret(const std::string& path, std::string& secret, std::string& error) {
    if (path.empty()) {
        error = "no platform secret file named";
        return false;
    }
    if (access(path.c_str(), F_OK) != 0 && !createSecretFile(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read \"" + path + "\": " + strerror(errno);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // Drops the line feed that createSecretFile writes. The HMAC key is thus the 64 hex characters
    // themselves, not the 32 bytes they encode.
    while (!s.empty() &&
           (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    if (s.empty()) {
        error = "\"" + path + "\" holds no secret";
        return false;
    }
    secret = std::move(s);
    return true;
}
