#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The two readers every reply member and configuration value goes through, on both sides.

// Decimal text to integer as the C library reads it: leading blanks, an optional sign, then
// digits up to the first non-digit; no digits reads as 0. Out-of-range values saturate. So
// "01" is 1, "12abc" is 12 and "" is 0.
int64_t textToInt64(std::string_view text);
int textToInt(std::string_view text);

// Lists are items each followed by a comma; they are read front to back, so an item without
// its comma (the text after the last comma) is never read.

// Moves the text before the first comma into `item` and erases it with its comma from `list`;
// false (both unchanged) when no comma is left.
bool takeCommaItem(std::string& list, std::string& item);
// Every item of `list` that is followed by a comma, in order.
std::vector<std::string> commaItems(std::string_view list);
// The same items read as integers.
std::vector<int> commaInts(std::string_view list);
