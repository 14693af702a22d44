/*
 * Writes log lines to standard error and keeps the newest 512 in memory so they can be searched. A
 * line first goes through an escaping pass that walks the text one UTF-8 sequence at a time and
 * caps the length. It is then printed and stored under one mutex, so lines from different threads
 * stay whole and are kept in the order they were printed. The search functions take the same mutex
 * and see the escaped, cut text, not what the caller passed.
 */
#include "Log.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>

namespace server::log {

namespace {

constexpr size_t kKept = 512;

std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::deque<std::string>& kept() {
    static std::deque<std::string> lines;
    return lines;
}
std::atomic<bool> quiet{false};

// The length of the well-formed UTF-8 sequence at `i`, 0 when there is none.
size_t sequenceLength(const std::string& s, size_t i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > s.size()) return 0;
    // Keeps only the lead byte's payload bits: for length 3 the mask is 0x7F >> 3 = 0x0F, so 0xE4
    // gives 4.
    uint32_t cp = length == 1 ? b : b & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 2) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    // The smallest code point each length may carry, indexed by length. It refuses overlong forms:
    // C0 AF decodes to 0x2F, below 0x80.
    static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    // C1 controls and the line and paragraph separators break lines in some viewers.
    if ((cp >= 0x80 && cp < 0xA0) || cp == 0x2028 || cp == 0x2029) return 0;
    return length;
}

std::string escaped(const std::string& text, size_t most) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t length = sequenceLength(text, i);
        unsigned char b = static_cast<unsigned char>(text[i]);
        std::string piece;
        if (length == 0 || (length == 1 && (b < 0x20 || b == 0x7F))) {
            static const char hex[] = "0123456789abcdef";
            piece = std::string("\\x") + hex[b >> 4] + hex[b & 15];
            // A malformed sequence gives up one byte only, so the bytes after it are looked at
            // afresh.
            length = length == 0 ? 1 : length;
        } else {
            piece = text.substr(i, length);
        }
        // Pieces go in whole or not at all, so a cut never splits a character or an escape.
        if (out.size() + piece.size() > most) {
            out += "...";
            break;
        }
        out += piece;
        i += length;
    }
    return out;
}

}  // namespace

std::string field(const std::string& text, size_t most) {
    return "'" + escaped(text, most) + "'";
}

void line(const std::string& raw) {
    std::string text = escaped(raw, kMostLineBytes);
    std::lock_guard<std::mutex> guard(lock());
    if (!quiet) std::fprintf(stderr, "sprout-server: %s\n", text.c_str());
    kept().push_back(text);
    if (kept().size() > kKept) kept().pop_front();
}

bool contains(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock());
    for (const std::string& l : kept()) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

size_t count(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock());
    size_t n = 0;
    for (const std::string& l : kept()) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

size_t lineCount() {
    std::lock_guard<std::mutex> guard(lock());
    return kept().size();
}

void clear() {
    std::lock_guard<std::mutex> guard(lock());
    kept().clear();
}

void setQuiet(bool q) {
    quiet = q;
}

}  // namespace server::log
