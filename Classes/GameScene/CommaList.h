#pragma once
#include <cctype>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

// Configuration values and reply members are lists of items each followed by a comma. They are
// read front to back, so an item without its comma is never read.

// Moves the text before the first comma into `item` and erases it with its comma from `list`;
// false (both unchanged) when no comma is left.
inline bool takeCommaItem(std::string& list, std::string& item) {
    size_t comma = list.find(',');
    if (comma == std::string::npos) return false;
    item = list.substr(0, comma);
    list.erase(0, comma + 1);
    return true;
}

// Every item of `list` that is followed by a comma, in order.
inline std::vector<std::string> commaItems(std::string list) {
    std::vector<std::string> items;
    std::string item;
    while (takeCommaItem(list, item)) items.push_back(item);
    return items;
}

// Decimal text to integer as the C library reads it: leading blanks, an optional sign, then
// digits up to the first non-digit; no digits reads as 0. Out-of-range values saturate.
inline int textToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) break;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

// The integer items of `list` (see commaItems and textToInt).
inline std::vector<int> commaInts(std::string list) {
    std::vector<int> values;
    std::string item;
    while (takeCommaItem(list, item)) values.push_back(textToInt(item));
    return values;
}
