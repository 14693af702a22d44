/*
 * Tests sprites from creation to the pixels they leave on the software renderer. The first tests
 * check sizes, names and failures without drawing. The later ones place a sprite, pass it to show,
 * call frame and probe the result, either by pixel and row through the renderer or by design point
 * through at. Content scale and screen scale are both 2, so a texture pixel fills one screen
 * pixel, and a design point (x, y) falls at pixel 2x and row 960 - 2y.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteBatchNode.h"

using namespace engine;
using rendertest::RenderTest;
using rendertest::sameColor;

namespace {

const Color4B kBlack{0, 0, 0, 255};
// In the fixture sheet a.png shows green, and b.png shows blue on its left and yellow on its right
// once it is upright.
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kYellow{255, 255, 0, 255};

class SpriteTest : public RenderTest {};

TEST_F(SpriteTest, FromAFileCentredWithItsSizeInPoints) {
    Sprite* s = Sprite::create("red_3x5.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // 3 x 5 pixels at content scale 2 are 1.5 x 2.5 points. The halves are kept and not rounded.
    EXPECT_EQ(s->getContentSize(), Size(1.5f, 2.5f));
    EXPECT_EQ(s->typeName(), "Sprite");
    EXPECT_EQ(s->describePicture(), "red_3x5.png");
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 3, 5));

    Log::clearRecent();
    // A failed load gives null and not an empty sprite, so callers have to check the result.
    EXPECT_EQ(Sprite::create("nowhere.png"), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
}

TEST_F(SpriteTest, FromAFrameNameOrNothingWithOneLogLine) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("a.png");
    ASSERT_NE(s, nullptr);
    // The content size comes from the untrimmed 12 x 10 pixels and not from the 8 x 8 rectangle,
    // so trimming a picture does not shift its layout.
    EXPECT_EQ(s->getContentSize(), Size(6, 5));
    EXPECT_EQ(s->describePicture(), "a.png");
    EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::getInstance()->spriteFrameByName("a.png")));

    s->setDisplayFrame(SpriteFrameCache::getInstance()->spriteFrameByName("b.png"));
    EXPECT_EQ(s->describePicture(), "b.png");
    // Changing the frame changes the size as well: b.png is 8 x 4 pixels upright, which is 4 x 2
    // points.
    EXPECT_EQ(s->getContentSize(), Size(4, 2));
    EXPECT_FALSE(s->isFrameDisplayed(SpriteFrameCache::getInstance()->spriteFrameByName("a.png")));

    Log::clearRecent();
    EXPECT_EQ(Sprite::createWithSpriteFrameName("zz.png"), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
}

TEST_F(SpriteTest, DrawsAtTheExpectedPixelsOfThe640x960Frame) {
    // 20x20 pixels at content scale 2: 10x10 points, centred on (100, 100).
    Sprite* s = Sprite::createWithTexture(solidTexture("green", 20, 20, kGreen));
    s->setPosition(100, 100);
    show(s);
    frame();
    // Design x 95..105 is pixels 190..209; design y 105..95 is rows 750..769 from the top.
    struct Probe {
        int x, y;
        Color4B expected;
    };
    // The first two probes are opposite corners of the square and the third is its middle. The
    // other four lie one pixel beyond each side, so a shift or a growth by a single pixel fails.
    const Probe probes[] = {{190, 750, kGreen}, {209, 769, kGreen}, {200, 760, kGreen},
                            {189, 760, kBlack}, {210, 760, kBlack}, {200, 749, kBlack},
                            {200, 770, kBlack}};
    for (const Probe& p : probes)
        EXPECT_TRUE(sameColor(renderer.pixel(p.x, p.y), p.expected)) << p.x << "," << p.y;
}

TEST_F(SpriteTest, TrimmedFrameIsPlacedByItsOffsetInsideTheOriginalSize) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("a.png");
    // The sprite's centre is pixel 200, row 560. The offset (2, -1) is counted from there with y
    // up, so the trimmed picture is centred on pixel 202, row 561. Half of its 8 pixels back from
    // that gives the first column, 198, and the first row, 557.
    s->setPosition(100, 200);
    show(s);
    frame();
    // The 12x10 box spans pixels x 194..206; the 8x8 rect sits 4 pixels in from its left and
    // on its bottom edge, so pixels x 198..205 and rows 557..564.
    EXPECT_TRUE(sameColor(renderer.pixel(198, 557), kGreen));
    EXPECT_TRUE(sameColor(renderer.pixel(205, 564), kGreen));
    EXPECT_TRUE(sameColor(renderer.pixel(197, 560), kBlack));
    EXPECT_TRUE(sameColor(renderer.pixel(206, 560), kBlack));
    EXPECT_TRUE(sameColor(renderer.pixel(200, 556), kBlack));
    EXPECT_TRUE(sameColor(renderer.pixel(200, 565), kBlack));
}

TEST_F(SpriteTest, RotatedFrameIsTurnedUprightAndFlipsMirrorIt) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    struct Case {
        bool flipX, flipY;
        Color4B left, right;
    };
    // Flipping in X swaps the two halves. Flipping in Y leaves them where they are, because blue
    // and yellow lie side by side. The flips apply to the upright picture and not to the turned
    // one in the sheet.
    const Case cases[] = {{false, false, kBlue, kYellow},
                          {true, false, kYellow, kBlue},
                          {false, true, kBlue, kYellow}};
    for (const Case& c : cases) {
        // Takes the scene of the previous case away. The sheet is loaded once before the loop, and
        // its frames outlast the reset.
        Director::getInstance()->reset();
        Sprite* s = Sprite::createWithSpriteFrameName("b.png");
        s->setFlipX(c.flipX);
        s->setFlipY(c.flipY);
        s->setPosition(50, 50);
        show(s);
        frame();
        // Upright the picture is 8x4 pixels: x 96..103, rows 858..861.
        EXPECT_TRUE(sameColor(renderer.pixel(97, 860), c.left)) << c.flipX << c.flipY;
        EXPECT_TRUE(sameColor(renderer.pixel(102, 860), c.right)) << c.flipX << c.flipY;
        // Row 857 is just above the upright picture, which is only 4 pixels high.
        EXPECT_TRUE(sameColor(renderer.pixel(97, 857), kBlack)) << c.flipX << c.flipY;
    }
}

TEST_F(SpriteTest, ColourAndOpacityBlendOverWhatIsBelow) {
    Node* root = Node::create();
    // Both squares are 20 points wide. The lower one covers x 40..60 and the upper one 50..70, so
    // x 55 is in both, x 65 in the upper one alone and x 45 in the lower one alone.
    Sprite* below = Sprite::createWithTexture(solidTexture("blue", 40, 40, kBlue));
    below->setPosition(50, 50);
    root->addChild(below);
    Sprite* above = Sprite::createWithTexture(solidTexture("white", 40, 40, {255, 255, 255, 255}));
    above->setPosition(60, 50);
    // The colour multiplies the texture, so white turns pure red. Opacity 128 then leaves 127/255
    // of what is below: over blue that is (128, 0, 127).
    above->setColor({255, 0, 0});
    above->setOpacity(128);
    root->addChild(above, 1);
    show(root);
    frame();
    // Over blue, over the black background, and the blue alone.
    EXPECT_TRUE(sameColor(at(55, 50), {128, 0, 127, 255}));
    EXPECT_TRUE(sameColor(at(65, 50), {128, 0, 0, 255}));
    EXPECT_TRUE(sameColor(at(45, 50), kBlue));

    // Opacity passes down to the children: neither sprite is changed, yet both vanish with their
    // parent.
    root->setOpacity(0);
    frame();
    EXPECT_TRUE(sameColor(at(55, 50), kBlack));
}

TEST_F(SpriteTest, DisplayFrameOfATextureSpriteDescribesWhatItShows) {
    Texture2D* t = solidTexture("white", 8, 8, {255, 255, 255, 255});
    Sprite* s = Sprite::createWithTexture(t, Rect(2, 2, 4, 6));
    EXPECT_EQ(s->getContentSize(), Size(2, 3));
    // This sprite was made without a frame, so the frame returned here is described from its
    // texture and rectangle.
    SpriteFrame* f = s->getDisplayFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRectInPixels(), Rect(2, 2, 4, 6));
    EXPECT_TRUE(s->isFrameDisplayed(f));
    // The frame keeps the rectangle it was given earlier, so it no longer matches once the sprite
    // shows another part of the texture.
    s->setTextureRect(Rect(0, 0, 8, 8));
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    EXPECT_FALSE(s->isFrameDisplayed(f));
}

TEST_F(SpriteTest, BatchNodeTakesOnlySpritesOfItsTextureAndDrawsThem) {
    SpriteBatchNode* batch = SpriteBatchNode::create("sheet.png");
    ASSERT_NE(batch, nullptr);
    // The capacity was not given, so this is the default.
    EXPECT_EQ(batch->getCapacity(), 29u);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* a = Sprite::createWithSpriteFrameName("a.png");
    a->setPosition(30, 30);
    batch->addChild(a);
    Log::clearRecent();
    // All children of a batch have to use its texture. This sprite has another one, so it is
    // turned away with a log line and the count stays at 1.
    batch->addChild(Sprite::create("red_3x5.png"));
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    show(batch);
    frame();
    // The trimmed green part covers design x 29..33 and y 27.5..31.5, so this point is well inside
    // it.
    EXPECT_TRUE(sameColor(at(31, 30), kGreen));

    Log::clearRecent();
    EXPECT_EQ(SpriteBatchNode::create("nowhere.png"), nullptr);
    EXPECT_EQ(Log::recent().size(), 1u);
}

}  // namespace
