/*
 * Checks text drawing at two levels: Label, from string to texture, content size and drawn frame,
 * and below it FontChain, which picks glyphs and draws a line in a tinted and a coloured part.
 * Most checks look at pixels or sizes with wide margins, so they don't hang on the exact shapes of
 * a font. The default font path and the opened fonts are shared between labels and tests, so a
 * test that changes the path puts it back.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"
#include "engine/render/FontChain.h"
#include "engine/render/Label.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

class LabelTest : public RenderTest {};

// Columns of the texture that hold any ink, as [first, last]; {-1, -1} when none.
std::pair<int, int> inkedColumns(const Texture2D* t) {
    const Image& img = t->image();
    int first = -1, last = -1;
    // Walks the columns from left to right and leaves each at its first inked pixel. The first hit
    // fixes the left end, and later hits only move the right end. The top byte of a pixel is its
    // alpha.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) >> 24) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST_F(LabelTest, ChineseTextIsRasterisedForEveryFontNameTheGameUses) {
    // The list mixes Latin names, a Chinese one and an empty one. The log must stay empty at the
    // end, so an unknown name isn't treated as a missing font.
    for (const char* font : {"Helvetica", "Arial", "黑体", "Marker Felt", ""}) {
        Label* label = Label::create("你好，小朋友", font, 20);
        ASSERT_NE(label, nullptr);
        Texture2D* t = label->getTexture();
        ASSERT_NE(t, nullptr) << font;
        // Twenty points are 40 pixels here, so six full-width characters come to about 240. The
        // limit of 160 leaves room for the font's own metrics.
        EXPECT_GT(t->getPixelsWide(), 40 * 4) << font;
        EXPECT_GE(inkedColumns(t).first, 0) << font;
        EXPECT_FLOAT_EQ(label->getContentSize().width, t->getPixelsWide() / 2.0f) << font;
        EXPECT_EQ(label->describeText(), "你好，小朋友");
    }
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(LabelTest, NewTextResizesAndEmptyTextDrawsNothing) {
    Label* label = Label::create("1", "Helvetica", 20);
    float narrow = label->getContentSize().width;
    label->setString("100/100");
    EXPECT_EQ(label->getString(), "100/100");
    // Seven characters against one: three times the width is a loose lower limit.
    EXPECT_GT(label->getContentSize().width, narrow * 3);
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size());
}

TEST_F(LabelTest, DimensionsFixTheSizeAlignTheTextAndWrapLines) {
    // In points, so the texture is 200 pixels wide. The ink must begin in the first 20 columns
    // when aligned left and end in the last 20 when aligned right.
    Size box{100, 40};
    Label* left = Label::create("12", "", 16, box, TextHAlignment::Left);
    Label* right = Label::create("12", "", 16, box, TextHAlignment::Right);
    EXPECT_EQ(left->getContentSize(), box);
    ASSERT_NE(left->getTexture(), nullptr);
    EXPECT_EQ(left->getTexture()->getPixelsWide(), 200);
    EXPECT_LT(inkedColumns(left->getTexture()).first, 20);
    EXPECT_GT(inkedColumns(right->getTexture()).second, 180);

    Label* oneLine = Label::create("小朋友们好", "", 16);
    // A height of 0 leaves the height to the text. Five characters of 16 points need about 80
    // points, so a width of 40 takes at least two lines.
    Label* wrapped = Label::create("小朋友们好", "", 16, Size(40, 0));
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 40);
    EXPECT_GE(wrapped->getContentSize().height, oneLine->getContentSize().height * 2);
}

TEST_F(LabelTest, TintedTextDrawsInItsColour) {
    Label* label = Label::create("国国国", "", 30);
    label->setColor({255, 0, 0});
    label->setPosition(160, 240);
    show(label);
    frame();
    int red = 0, other = 0;
    // Point (160, 240) is pixel (320, 480), and this window lies around it. Blending red over
    // black changes only the red channel, so even soft glyph edges must have no green or blue.
    for (int y = 440; y < 520; ++y)
        for (int x = 200; x < 440; ++x) {
            Color4B c = renderer.pixel(x, y);
            if (c.r > 128) ++red;
            if (c.g > 0 || c.b > 0) ++other;
        }
    EXPECT_GT(red, 200);
    EXPECT_EQ(other, 0);
}

TEST_F(LabelTest, MissingFontLogsOnceAndDrawsNothing) {
    std::string saved = Label::defaultFontPath();
    Label::setDefaultFont("/nonexistent/font.ttc", 0);
    Label* a = Label::create("你好", "Helvetica", 20);
    Label* b = Label::create("再见", "Arial", 20);
    EXPECT_EQ(a->getTexture(), nullptr);
    EXPECT_EQ(b->getTexture(), nullptr);
    // Two labels with different font names share the one failure, so the second adds no log entry.
    EXPECT_EQ(Log::recent().size(), 1u);
    show(a);
    frame();
    EXPECT_EQ(renderer.trianglesDrawn(), 0u);
    // The checks above don't end the test when they fail, so the shared font path is put back even
    // then.
    Label::setDefaultFont(saved, 2);
}

}  // namespace

namespace {

// Pixels of the frame that are clearly yellow, the colour of a smiling face.
int yellowPixels(const SoftwareRenderer& r, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Color4B c = r.pixel(x, y);
            // Adds one for each match. The low limit on blue keeps white and grey text out of the
            // count.
            n += c.r > 200 && c.g > 140 && c.b < 90;
        }
    return n;
}

TEST_F(LabelTest, NicknamesTheServerAcceptsHaveAGlyphForEveryCharacter) {
    // Covers right-to-left scripts, half-width and full-width characters, and emoji built from
    // several code points, whose joiners and modifiers must count as covered too.
    for (const char* name : {"😀😀😀", "小明😀", "Zoë", "Ana María", "Привет", "한글", "مريم", "שלום",
                             "ﾐｸ", "❤️", "👨‍👩‍👧", "👍🏽", "★☆♪", "　小　"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(FontChain("", 40).covers(name));
    }
    EXPECT_FALSE(FontChain("", 40).covers("\xEE\x80\x80"));  // a private-use character
}

TEST_F(LabelTest, EmojiKeepTheirColoursInATintedLabel) {
    Label* label = Label::create("小明😀😀", "", 20);
    // A dark tint: if it reached the emoji, no channel could exceed 40 and yellowPixels() would
    // find nothing.
    label->setColor({40, 40, 40});
    label->setPosition(160, 240);
    ASSERT_NE(label->getTexture(), nullptr);
    ASSERT_NE(label->getColourTexture(), nullptr);
    // The emoji are as tall as the text, not drawn at the emoji font's own large size.
    EXPECT_LT(label->getContentSize().height, 40);
    EXPECT_GT(label->getContentSize().width, 60);
    show(label);
    frame();
    EXPECT_GT(yellowPixels(renderer, 160, 440, 480, 520), 100);
    // Text without emoji gets no second texture.
    EXPECT_EQ(Label::create("小明", "", 20)->getColourTexture(), nullptr);
}

// The bytes of a drawn line, both parts, for comparing two drawings.
std::string drawnBytes(const FontChain::Drawn& d) {
    // Uses up the drawing: both surfaces are freed on the way, so the caller must not touch them
    // again. Rows are copied one at a time because the pitch may be wider than four bytes a pixel.
    std::string out = std::to_string(d.width) + ":";
    for (SDL_Surface* s : {d.tinted, d.coloured}) {
        out += s ? std::to_string(s->w) + "x" + std::to_string(s->h) + ":" : "-:";
        if (s)
            for (int y = 0; y < s->h; ++y)
                out.append(static_cast<const char*>(s->pixels) + y * s->pitch,
                           static_cast<size_t>(s->w) * 4);
        SDL_FreeSurface(s);
    }
    return out;
}

TEST_F(LabelTest, ChainsOfEverySizeShareTheFontsAndDrawAsIfEachWereAlone) {
    // Chinese (the CJK font), Armenian (DejaVu) and an emoji: every face of the chain.
    const std::string text = "小明 Բարև 😀";
    // Purging before each size makes the reference drawings come from freshly opened fonts,
    // untouched by the other size.
    FontChain::purgeFonts();
    const std::string alone20 = drawnBytes(FontChain("", 20).render(text));
    FontChain::purgeFonts();
    const std::string alone33 = drawnBytes(FontChain("", 33).render(text));
    // If the two sizes drew the same bytes, the comparisons below couldn't tell one from the
    // other.
    ASSERT_NE(alone20, alone33);
    // Both sizes in turn on the same open fonts, each measured and drawn after the other.
    FontChain small("", 20), large("", 33);
    // In the second round the small chain also draws after the large one has used the shared
    // fonts.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(drawnBytes(small.render(text)), alone20) << round;
        EXPECT_EQ(drawnBytes(large.render(text)), alone33) << round;
        EXPECT_LT(small.width(text), large.width(text));
        EXPECT_LT(small.lineSkip(), large.lineSkip());
    }
    EXPECT_TRUE(Log::recent().empty());
}

}  // namespace
