/*
 * Checks where breakLines() cuts a text, using a made-up measure of ten units a character so that
 * every expected break can be counted by hand. The table mixes Chinese text, where a break may
 * fall between characters, with Latin words, which break at spaces unless a word is too long for
 * the line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/LineBreaker.h"

using namespace engine;

namespace {

// Ten units a character, whatever the character.
int tenEach(const std::string& s) {
    int n = 0;
    // Counts the bytes that don't continue a UTF-8 character, so a Chinese character of three
    // bytes counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n * 10;
}

TEST(LineBreaker, BreaksByTheUnicodeRules) {
    struct Case {
        const char* name;
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    // Divide the width by ten for the characters a line can hold. In the comma case 12 characters
    // meet a line of ten, which would leave two over; breaking after the comma gives seven and
    // five. In the next case nine would fit, but the full stop can't start a line, so the ninth
    // moves down with it.
    const Case cases[] = {
        {"fits on one line", "请重新下载", 100, {"请重新下载"}},
        {"empty", "", 100, {""}},
        // Greedy filling would leave "下载" alone on the second line.
        {"an orphan pulls the break back to the comma",
         "游戏版本过低，请重新下载",
         100,
         {"游戏版本过低，", "请重新下载"}},
        {"closing punctuation stays with the character before it",
         "一二三四五六七八九。十",
         90,
         {"一二三四五六七八", "九。十"}},
        {"no line starts with a closing bracket or a colon",
         "小朋友（五岁）：好",
         50,
         {"小朋友（五", "岁）：好"}},
        {"words break at spaces, which are dropped",
         "hello world again",
         110,
         {"hello world", "again"}},
        {"a word too long is cut between letters", "abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        {"a cut word keeps its closing bracket", "abcd)ef", 40, {"abcd)", "ef"}},
        {"an orphan with no comma before it stays",
         "一二三四五六七八九十下载",
         100,
         {"一二三四五六七八九十", "下载"}},
        {"the orphan rule never overfills the last line",
         "一二三，四五六七八九十下载",
         100,
         {"一二三，四五六七八九", "十下载"}},
        // The search for a comma before the orphan stops at the line's start, not before it.
        {"a line of spaces and one word before an orphan",
         "                abcdefghij xy",
         260,
         {"                abcdefghij", "xy"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(breakLines(c.text, c.width, tenEach), c.lines);
    }
}

}  // namespace
