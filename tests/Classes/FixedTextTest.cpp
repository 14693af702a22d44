#include <gtest/gtest.h>

#include <string>

#include "GameScene/FixedText.h"

namespace {

TEST(FixedText, CutsAtCharacterBoundaryAndZeroFills) {
    struct Case {
        std::string src;
        std::string kept;
    };
    // Into an 8-byte field: at most 7 bytes of text.
    const Case cases[] = {
        {"", ""},
        {"abc", "abc"},
        {"1234567", "1234567"},
        {"12345678", "1234567"},
        {"你好世界", "你好"},  // 3-byte characters: the third would end at byte 9
        {"ab你好", "ab你"},    // 2 + 3 = 5 bytes fit, the next character does not
        {"abcd\xc3\xa9xy", "abcd\xc3\xa9x"},
        {"\x80\x80\x80\x80\x80\x80\x80\x80\x80", "\x80\x80\x80\x80\x80\x80\x80"},
    };
    for (const Case& c : cases) {
        char field[8];
        std::memset(field, 'X', sizeof field);
        copyFixed(field, c.src);
        EXPECT_EQ(std::string(field), c.kept) << c.src;
        for (size_t i = c.kept.size(); i < sizeof field; ++i) EXPECT_EQ(field[i], 0) << c.src;
    }
}

TEST(FixedText, LongChineseNicknameKeepsWholeCharacters) {
    std::string name;
    for (int i = 0; i < 20; ++i) name += "小";
    char nick[32];
    copyFixed(nick, name);
    EXPECT_EQ(std::string(nick), name.substr(0, 30));
    EXPECT_EQ(nick[30], 0);
    EXPECT_EQ(nick[31], 0);
}

}  // namespace
