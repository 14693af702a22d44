/*
 * Checks how LabelAtlas turns characters into cells of a bitmap map, first through its reported
 * sizes and cell numbers, then through drawn pixels. Cell sizes are given in points, so at content
 * scale 2 the 2 x 3 passed to create() matches the map's 4 x 6 pixel cells. Each cell's own red
 * level shows which one was drawn.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/LabelAtlas.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

// digits.png: 4 columns x 2 rows of 4x6-pixel cells; cell i is red at level 10 * (i + 1).
class LabelAtlasTest : public RenderTest {};

TEST_F(LabelAtlasTest, CharactersPickCellsFromTheStartCharacterOn) {
    LabelAtlas* label = LabelAtlas::create("0123", "digits.png", 2, 3, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(8, 3));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(label->describeText(), "0123");

    label->setString("57/9");
    EXPECT_EQ(label->getString(), "57/9");
    EXPECT_EQ(label->getContentSize(), Size(8, 3));
    struct Case {
        size_t index;
        int cell;
    };
    // '5' and '7' lie 5 and 7 after the start character. '/' comes just before '0', '9' would need
    // cell 9 of a map that ends at 7, and index 4 is past the text. Characters without a cell
    // still take up width, so the size above stays 8 x 3.
    const Case cases[] = {{0, 5}, {1, 7}, {2, -1}, {3, -1}, {4, -1}};
    for (const Case& c : cases) EXPECT_EQ(label->cellForCharacter(c.index), c.cell) << c.index;
    // Cell 5 is column 1 of row 1, four cells to a row.
    EXPECT_EQ(label->cellRectInPixels(5), Rect(4, 6, 4, 6));
}

TEST_F(LabelAtlasTest, DrawsEachCharactersCellLeftToRight) {
    LabelAtlas* label = LabelAtlas::create("570", "digits.png", 2, 3, '0');
    label->setPosition(10, 10);
    show(label);
    frame();
    // Character i covers pixels x 20 + 4i .. 23 + 4i, rows 934..939.
    const uint8_t expected[] = {60, 80, 10};
    for (int i = 0; i < 3; ++i) {
        Color4B c = renderer.pixel(21 + 4 * i, 936);
        EXPECT_EQ(c.r, expected[i]) << i;
        EXPECT_EQ(c.g, 0) << i;
    }
    // ':' follows '9' and would be cell 10, so its place keeps the black clear colour.
    label->setString("5:");
    frame();
    EXPECT_EQ(renderer.pixel(21, 936).r, 60);
    EXPECT_EQ(renderer.pixel(25, 936).r, 0);
}

TEST_F(LabelAtlasTest, MissingMapOrBadCellSizeGivesNothingAndOneLogLine) {
    struct Case {
        const char* map;
        int w, h;
    };
    // A cell 20 points wide is 40 pixels, more than the whole 16-pixel map.
    const Case cases[] = {{"nowhere.png", 2, 3}, {"digits.png", 0, 3}, {"digits.png", 20, 3}};
    for (const Case& c : cases) {
        Log::clearRecent();
        EXPECT_EQ(LabelAtlas::create("1", c.map, c.w, c.h, '0'), nullptr) << c.map << c.w;
        EXPECT_EQ(Log::recent().size(), 1u) << c.map << c.w;
    }
}

}  // namespace
