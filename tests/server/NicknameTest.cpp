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
        {"   ", "only spaces or invisible characters"},
        {"\xe3\x80\x80\xe3\x80\x80", "only spaces or invisible characters"},   // ideographic
        {"\xe2\x80\x8b", "only spaces or invisible characters"},               // U+200B
        {"\xef\xbb\xbf\xe2\x80\x8b ", "only spaces or invisible characters"},  // U+FEFF
        {"\xe2\x81\xa0\xc2\xad", "only spaces or invisible characters"},       // U+2060, U+00AD
        {"\xe3\x85\xa4", "only spaces or invisible characters"},               // Hangul filler
        {"\xe2\x80\x8b小明", ""},  // an invisible character beside a visible name
        {"\xe2\x80\xae明小", "a direction control"},  // U+202E
        {"小\xe2\x81\xa6明", "a direction control"},  // U+2066
        {"\xe2\x80\x8f", "a direction control"},      // U+200F
        {"\xff\xfe", "not UTF-8"},
        {"\xe4\xb8", "not UTF-8"},      // cut in the middle of a character
        {"\xc0\xaf", "not UTF-8"},      // an overlong '/'
        {"\xed\xa0\x80", "not UTF-8"},  // a surrogate
        {"😀😀😀😀😀😀😀😀", "longer than 31 bytes"},
    };
    for (const Case& c : cases) EXPECT_EQ(server::nicknameProblem(c.name), c.problem) << c.name;
}
