#include "Nickname.h"

#include <cstdint>

namespace server {

namespace {

// The next code point, or -1 for a malformed, overlong or surrogate sequence.
int32_t nextCodePoint(const std::string& s, size_t& i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + static_cast<size_t>(length) > s.size()) return -1;
    int32_t cp = length == 1 ? b : b & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((c >> 6) != 2) return -1;
        cp = (cp << 6) | (c & 0x3F);
    }
    static const int32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return -1;
    i += static_cast<size_t>(length);
    return cp;
}

bool isSpace(int32_t cp) {
    return cp == ' ' || cp == 0x3000 || cp == 0xA0;
}
bool isControl(int32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string nicknameProblem(const std::string& nickname) {
    if (nickname.empty()) return "empty";
    if (nickname.size() > kNicknameMostBytes) return "longer than 31 bytes";
    int count = 0;
    bool onlySpaces = true;
    for (size_t i = 0; i < nickname.size();) {
        int32_t cp = nextCodePoint(nickname, i);
        if (cp < 0) return "not UTF-8";
        if (isControl(cp)) return "a control character";
        if (cp == ',') return "a comma";
        if (!isSpace(cp)) onlySpaces = false;
        ++count;
    }
    if (count > kNicknameMostCharacters) return "more than 10 characters";
    if (onlySpaces) return "only spaces";
    return "";
}

}  // namespace server
