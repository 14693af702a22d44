#include <gtest/gtest.h>

#include "Nickname.h"

TEST(Nickname, AcceptsAndRefuses) {
    struct Case {
        std::string name;
        const char* problem;  // "" when accepted
    };
    const Case cases[] = {
        {"小明", ""},
        {"A", ""},
        {"一二三四五六七八九十", ""},  // 10 characters, 30 bytes
        {" 小 明 ", ""},
        {"", "empty"},
        {"一二三四五六七八九十一", "longer than 31 bytes"},
        {"abcdefghijk", "more than 10 characters"},
        {"a,b", "a comma"},
        {"a\nb", "a control character"},
        {std::string("a\0b", 3), "a control character"},
        {"a\x7f", "a control character"},
        {"   ", "only spaces"},
        {"\xe3\x80\x80\xe3\x80\x80", "only spaces"},  // ideographic spaces
        {"\xff\xfe", "not UTF-8"},
        {"\xe4\xb8", "not UTF-8"},      // cut in the middle of a character
        {"\xc0\xaf", "not UTF-8"},      // an overlong '/'
        {"\xed\xa0\x80", "not UTF-8"},  // a surrogate
        {"😀😀😀😀😀😀😀😀", "longer than 31 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(server::nicknameProblem(c.name), c.problem) << c.name;
}
