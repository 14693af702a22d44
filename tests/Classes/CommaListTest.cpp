/*
 * Checks how comma-terminated text is split into items and how items are read as integers. One
 * table drives both splitters: the all-at-once one is judged by the items it returns, the
 * one-at-a-time one by the text it leaves behind.
 */
#include <gtest/gtest.h>

#include <climits>

#include "protocol/CommaList.h"

namespace {

TEST(CommaList, TakesOnlyItemsFollowedByAComma) {
    struct Case {
        std::string list;
        std::vector<std::string> items;
        std::string rest;
    };
    const Case cases[] = {
        {"5,10,15,20,", {"5", "10", "15", "20"}, ""},
        {"5,10,15,20", {"5", "10", "15"}, "20"},
        {"", {}, ""},
        {"alone", {}, "alone"},
        {",,", {"", ""}, ""},
        {"a,,b,", {"a", "", "b"}, ""},
        {"小明,1001,", {"小明", "1001"}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(commaItems(c.list), c.items) << c.list;
        std::string list = c.list, item = "untouched";
        // Each successful take shortens list, so what remains at the end is the tail without a
        // comma.
        while (takeCommaItem(list, item)) {
        }
        EXPECT_EQ(list, c.rest) << c.list;
    }
    std::string list = "x", item = "kept";
    EXPECT_FALSE(takeCommaItem(list, item));
    EXPECT_EQ(item, "kept");
}

TEST(CommaList, ReadsNumbersLikeTheCLibrary) {
    const std::pair<const char*, int> cases[] = {
        {"12", 12},
        {" 7", 7},
        {"-3", -3},
        {"+4", 4},
        {"abc", 0},
        {"12abc", 12},
        {"", 0},
        {"- 5", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (auto [text, value] : cases) EXPECT_EQ(textToInt(text), value) << text;
    // The 4 has no comma after it and is dropped, while x keeps its place as 0.
    EXPECT_EQ(commaInts("1,x,3,4"), (std::vector<int>{1, 0, 3}));
}

}  // namespace
