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

// Spaces, and characters that show nothing: a name of only these looks empty.
bool isBlank(int32_t cp) {
    return cp == ' ' || cp == 0x3000 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200D) ||  // spaces of all widths, zero-width marks
           cp == 0x202F || cp == 0x205F ||    // narrow and mathematical spaces
           (cp >= 0x2060 && cp <= 0x2064) ||  // word joiner, invisible operators
           cp == 0xFEFF || cp == 0x00AD || cp == 0x034F ||  // byte order mark, soft hyphen, CGJ
           cp == 0x180E || cp == 0x115F || cp == 0x1160 || cp == 0x3164 || cp == 0xFFA0 ||
           (cp >= 0xFE00 && cp <= 0xFE0F) ||  // variation selectors
           (cp >= 0xE0000 && cp <= 0xE007F);  // tags
}

// Marks that change the direction of the text around them, which can make a name read as
// another one.
bool isDirectionControl(int32_t cp) {
    return cp == 0x061C || cp == 0x200E || cp == 0x200F || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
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
        if (isDirectionControl(cp)) return "a direction control";
        if (!isBlank(cp)) onlySpaces = false;
        ++count;
    }
    if (count > kNicknameMostCharacters) return "more than 10 characters";
    if (onlySpaces) return "only spaces or invisible characters";
    return "";
}

}  // namespace server
