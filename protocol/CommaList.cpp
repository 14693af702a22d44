/*
 * Reads saturating integers and comma-terminated items from text; "3,5" yields only the item 3,
 * and ",," yields two empty items, which commaInts reads as zeros.
 */
#include "protocol/CommaList.h"

#include <climits>

int64_t textToInt64(std::string_view text) {
    size_t i = 0;
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        // Tested before the multiplication, so that value * 10 + digit cannot overflow:
        // 922337203685477580 may still take a 7 but not an 8. For a negative number that 8 gives
        // INT64_MIN, which is also the exact result.
        if (value > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

int textToInt(std::string_view text) {
    int64_t value = textToInt64(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool takeCommaItem(std::string& list, std::string& item) {
    size_t comma = list.find(',');
    if (comma == std::string::npos) return false;
    item = list.substr(0, comma);
    list.erase(0, comma + 1);
    return true;
}

std::vector<std::string> commaItems(std::string_view list) {
    std::vector<std::string> items;
    for (size_t comma = list.find(','); comma != std::string_view::npos; comma = list.find(',')) {
        items.emplace_back(list.substr(0, comma));
        // Only the view moves forward; the caller's text is untouched, unlike in takeCommaItem.
        list.remove_prefix(comma + 1);
    }
    return items;
}

std::vector<int> commaInts(std::string_view list) {
    std::vector<int> values;
    for (const std::string& item : commaItems(list)) values.push_back(textToInt(item));
    return values;
}
