#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

// Fills a fixed-size text field: at most size - 1 bytes, cut back to the start of a UTF-8
// character when the cut would split one, always NUL-terminated, the rest zero so that a record
// image written to disk carries no stale bytes.
inline void copyFixed(char* dst, size_t size, std::string_view src) {
    if (size == 0) return;
    size_t len = src.size();
    if (len > size - 1) {
        len = size - 1;
        size_t cut = len;
        while (cut > 0 && (static_cast<unsigned char>(src[cut]) & 0xC0) == 0x80) --cut;
        // Text that is not UTF-8 at all is cut at the byte limit rather than emptied.
        if (cut > 0) len = cut;
    }
    std::memcpy(dst, src.data(), len);
    std::memset(dst + len, 0, size - len);
}

template <size_t N>
void copyFixed(char (&dst)[N], std::string_view src) {
    copyFixed(dst, N, src);
}
