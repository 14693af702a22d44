/*
 * Checks the pixels SoftwareRenderer leaves on its surface, in two ways. The first tests draw
 * simple shapes whose colours and edges can be worked out by hand: shapes are given in design
 * points with y upwards, while pixels are read with y downwards and two to a point. The later
 * tests draw the same scene with fast spans on and off and compare the surfaces byte for byte,
 * with the plain loop as the reference. In both, beginFrame() must come before drawing, since it
 * sets the surface's size and clears it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/Sprite.h"

using namespace engine;
using rendertest::RenderTest;
using rendertest::sameColor;

namespace {

// Opaque black, so a colour blended over it is simply the colour times its alpha.
const Color4B kClear{0, 0, 0, 255};

class SoftwareRendererTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        // After the base set-up, so that each test can draw straight away on a cleared frame.
        renderer.beginFrame(kClear);
    }
    // Draws without a texture, so the texture coordinates stay empty and the colour alone decides
    // the result.
    void tri(Vec2 a, Vec2 b, Vec2 c, Color4B color, BlendMode blend = BlendMode::Alpha) {
        Vertex v[3] = {{a, {}, color}, {b, {}, color}, {c, {}, color}};
        renderer.drawTriangles(nullptr, v, 3, blend);
    }
};

TEST_F(SoftwareRendererTest, SurfaceIsTheFrameAndDesignPointsMapThroughTheViewport) {
    EXPECT_EQ(renderer.width(), 640);
    EXPECT_EQ(renderer.height(), 960);
    // One point square at the design origin is two by two pixels in the bottom left corner:
    // columns 0 and 1, rows 958 and 959. The next column and the row above must stay clear.
    renderer.fillRect({0, 0, 1, 1}, {255, 0, 0, 255});
    EXPECT_TRUE(sameColor(renderer.pixel(0, 959), {255, 0, 0, 255}));
    EXPECT_TRUE(sameColor(renderer.pixel(1, 958), {255, 0, 0, 255}));
    EXPECT_TRUE(sameColor(renderer.pixel(2, 959), kClear));
    EXPECT_TRUE(sameColor(renderer.pixel(0, 957), kClear));

    // A taller phone letterboxes the design area: 88 rows of bars above and below.
    Director::getInstance()->setFrameSize({640, 1136});
    // The new frame size is taken up by beginFrame(). The scale stays at two, so the 960 design
    // rows sit in the middle of 1136 and take up rows 88 to 1047.
    renderer.beginFrame(kClear);
    EXPECT_EQ(renderer.height(), 1136);
    renderer.fillRect({0, 0, 320, 480}, {0, 255, 0, 255});
    EXPECT_TRUE(sameColor(renderer.pixel(10, 87), kClear));
    EXPECT_TRUE(sameColor(renderer.pixel(10, 88), {0, 255, 0, 255}));
    EXPECT_TRUE(sameColor(renderer.pixel(10, 1047), {0, 255, 0, 255}));
    EXPECT_TRUE(sameColor(renderer.pixel(10, 1048), kClear));
    // The Director is shared, so later tests need the usual size back.
    Director::getInstance()->setFrameSize({640, 960});
}

TEST_F(SoftwareRendererTest, BlendsWithAlphaOrAdds) {
    renderer.fillRect({0, 0, 10, 10}, {255, 255, 255, 128});
    // White at alpha 128 over black gives 255 * 128 / 255 = 128, and the surface itself stays
    // opaque.
    EXPECT_TRUE(sameColor(renderer.pixel(5, 955), {128, 128, 128, 255}));
    // Adding (100, 50, 0) three times brings green to 150, while red would reach 300 and has to
    // stop at 255 instead of wrapping round.
    for (int i = 0; i < 3; ++i)
        tri({20, 0}, {30, 0}, {20, 10}, {100, 50, 0, 255}, BlendMode::Additive);
    EXPECT_TRUE(sameColor(renderer.pixel(41, 958), {255, 150, 0, 255}));
    // With alpha 0 the triangle must leave the background exactly as it was.
    tri({40, 0}, {50, 0}, {40, 10}, {255, 0, 0, 0});
    EXPECT_TRUE(sameColor(renderer.pixel(81, 958), kClear));
}

TEST_F(SoftwareRendererTest, TrianglesSharingAnEdgeCoverEachPixelOnce) {
    // Two halves of a quad at fractional coordinates, half transparent: a pixel drawn twice
    // would come out brighter than 128.
    Vec2 bl{10.3f, 10.7f}, br{60.9f, 12.2f}, tl{8.1f, 70.4f}, tr{63.6f, 66.9f};
    Color4B c{255, 255, 255, 128};
    tri(bl, br, tl, c);
    // The shared edge from br to tl is walked in the opposite direction here, so the rule for
    // pixels on an edge has to give the same answer both ways.
    tri(tl, br, tr, c);
    int covered = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x) {
            uint8_t r = renderer.pixel(x, y).r;
            // A pixel covered by both halves would come to about 128 + 127 * 128 / 255, or 192.
            // The assertion ends the test at the first bad pixel instead of reporting thousands.
            ASSERT_TRUE(r == 0 || r == 128) << x << "," << y << " = " << int(r);
            covered += r == 128;
        }
    // Area of the quad in pixels (design area x 4), to within its outline.
    EXPECT_NEAR(covered, 4 * 53.6 * 57.0, 400);
}

TEST_F(SoftwareRendererTest, ClipRectanglesNestAndOffScreenTrianglesAreSkipped) {
    renderer.pushClip({0, 0, 10, 10});
    // The second clip is cut down by the first, leaving points 5 to 10 both ways. That is columns
    // 10 to 19 and rows 940 to 949, and the checks below take pixels just inside and just outside.
    renderer.pushClip({5, 5, 100, 100});
    renderer.fillRect({0, 0, 320, 480}, {255, 0, 0, 255});
    renderer.popClip();
    renderer.popClip();
    EXPECT_TRUE(sameColor(renderer.pixel(12, 945), {255, 0, 0, 255}));
    EXPECT_TRUE(sameColor(renderer.pixel(19, 940), {255, 0, 0, 255}));
    EXPECT_TRUE(sameColor(renderer.pixel(9, 945), kClear));
    EXPECT_TRUE(sameColor(renderer.pixel(20, 945), kClear));
    EXPECT_TRUE(sameColor(renderer.pixel(12, 939), kClear));

    // One rectangle lies wholly to the left of the frame and the other above its 480 points, so
    // neither may add to the count.
    size_t before = renderer.trianglesDrawn();
    renderer.fillRect({-500, 0, 100, 100}, {255, 0, 0, 255});
    renderer.fillRect({0, 900, 100, 100}, {255, 0, 0, 255});
    EXPECT_EQ(renderer.trianglesDrawn(), before);

    // Emptied first, so that the one entry expected can only come from the pop without a push.
    Log::clearRecent();
    renderer.popClip();
    EXPECT_EQ(Log::recent().size(), 1u);
}

TEST_F(SoftwareRendererTest, ScaledTexturesAreFilteredAndClearTexelsLeaveWhatIsBelow) {
    // Red and a clear texel stretched over 40 x 20 pixels, over blue.
    Image img;
    // The clear texel is green underneath, so any green in the result would show that its colour
    // leaked in.
    img.initWithRawData(2, 1, {255, 0, 0, 255, 0, 255, 0, 0});
    RefPtr<Texture2D> tex(Texture2D::createWithImage(img));
    renderer.fillRect({0, 0, 20, 10}, {0, 0, 255, 255});
    Vec2 pos[4] = {{0, 0}, {20, 0}, {0, 10}, {20, 10}};
    // Texture coordinates are in texels with v downwards, so the bottom corners of the quad take v
    // = 1 and the top ones v = 0.
    Vec2 uv[4] = {{0, 1}, {2, 1}, {0, 0}, {2, 0}};
    renderer.drawQuad(tex.get(), pos, uv, {255, 255, 255, 255});
    // Up to the red texel's centre: red, the edge clamped; past the clear one's: blue.
    EXPECT_TRUE(sameColor(renderer.pixel(5, 950), {255, 0, 0, 255}));
    EXPECT_TRUE(sameColor(renderer.pixel(35, 950), {0, 0, 255, 255}));
    // Between the centres red fades out over the blue in small steps (nearest sampling would
    // jump from all red to all blue at one pixel).
    int previous = 255, steps = 0;
    // Each texel is 20 pixels wide, so the centres lie at 10 and 30 and the loop runs from one to
    // the other. An even fade loses 255 / 20, about 13, a pixel; the limit of 32 allows for uneven
    // steps but not for a jump.
    for (int x = 10; x < 30; ++x) {
        SCOPED_TRACE(x);
        Color4B c = renderer.pixel(x, 950);
        EXPECT_LE(c.r, previous);
        EXPECT_LT(previous - c.r, 32);
        // Counts the pixels where red really fell, so a fade made of a few flat stretches doesn't
        // pass.
        steps += c.r < previous;
        previous = c.r;
    }
    EXPECT_GE(steps, 15);
    EXPECT_LT(previous, 16);
}

TEST_F(SoftwareRendererTest, TexelForPixelDrawingCopiesTheTexture) {
    Image img;
    // The rows run from the top: red and green, then blue and a half-clear light grey.
    img.initWithRawData(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 250, 250, 250, 128});
    RefPtr<Texture2D> tex(Texture2D::createWithImage(img));
    // One design point is two pixels here: the quad of 1 x 1 points is the 2 x 2 texture.
    Vec2 pos[4] = {{3, 3}, {4, 3}, {3, 4}, {4, 4}};
    // The quad covers columns 6 and 7 and rows 952 and 953. With v = 2 at its lower edge the image
    // stands upright, so red lands on the upper left pixel.
    Vec2 uv[4] = {{0, 2}, {2, 2}, {0, 0}, {2, 0}};
    renderer.drawQuad(tex.get(), pos, uv, {255, 255, 255, 255});
    EXPECT_TRUE(sameColor(renderer.pixel(6, 952), {255, 0, 0, 255}));
    EXPECT_TRUE(sameColor(renderer.pixel(7, 952), {0, 255, 0, 255}));
    EXPECT_TRUE(sameColor(renderer.pixel(6, 953), {0, 0, 255, 255}));
    // The half-clear texel over black: 250 * 128 / 255 is about 125.5, and 125 is what gets
    // stored.
    EXPECT_EQ(renderer.pixel(7, 953).r, 125);
}

TEST_F(SoftwareRendererTest, ScreenshotSavesTheFrameAsPng) {
    // Covers 160 of the 320 points across, so the left half of the picture is filled and the right
    // half keeps the clear colour.
    renderer.fillRect({0, 0, 160, 480}, {10, 20, 30, 255});
    renderer.endFrame();
    std::string path = ::testing::TempDir() + "render_screenshot.png";
    ASSERT_TRUE(renderer.saveScreenshot(path));
    Image back;
    ASSERT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.width(), 640);
    EXPECT_EQ(back.height(), 960);
    // PNG loses nothing, so the pixels read back must equal the surface's own, one from each half.
    EXPECT_EQ(back.pixel(100, 100), renderer.surface().pixel(100, 100));
    EXPECT_EQ(back.pixel(600, 100), renderer.surface().pixel(600, 100));
    // Without this a picture of a single colour would pass the two checks above.
    EXPECT_NE(back.pixel(100, 100), back.pixel(600, 100));
}

// The loops made for spans along a texture row must draw what the general loop draws, byte
// for byte: each case is drawn by both over the same half-clear background and compared.
TEST_F(SoftwareRendererTest, FastSpansDrawWhatTheGeneralLoopDraws) {
    struct Case {
        const char* name;
        int w, h;  // texture pixels
        // Passed to the sprite's setPosition(). A fraction such as 80.3 points is pixel 160.6,
        // which takes the texels off the pixel grid, so the linear filter has to mix neighbours.
        Vec2 pos;  // design points
        float scaleX, scaleY;
        bool flipX, flipY;
        Color3B color;
        uint8_t opacity;
        BlendMode blend;
        // An empty rectangle is recognised by its width of 0.
        Rect clip;  // design points; empty for none
        // Picks which pair of renderers draws the case, since the filter is given when a renderer
        // is made.
        SoftwareRenderer::Filter filter;
        bool bands = false;  // runs of clear, solid and part-clear texels across
    };
    const Color3B white{255, 255, 255}, tint{255, 128, 64};
    const auto alpha = BlendMode::Alpha, add = BlendMode::Additive;
    const auto linear = SoftwareRenderer::Filter::Linear;
    const auto nearest = SoftwareRenderer::Filter::Nearest;
    // The cases vary one thing at a time and then combine them: odd sizes, tint and opacity,
    // flips, sprites over the edges of the frame, clips, positions between pixels, and scales up
    // and down. A new shortcut in the span loops needs a case here that reaches it.
    const Case cases[] = {
        {"texel for pixel", 64, 64, {100, 100}, 1, 1, false, false, white, 255, alpha, {}, linear},
        {"odd size", 13, 7, {50.5f, 60}, 1, 1, false, false, white, 255, alpha, {}, linear},
        {"tint", 33, 17, {80, 90}, 1, 1, false, false, tint, 255, alpha, {}, linear},
        {"opacity", 33, 17, {80, 90}, 1, 1, false, false, white, 160, alpha, {}, linear},
        {"tint and opacity", 31, 9, {80, 90}, 1, 1, false, false, tint, 90, alpha, {}, linear},
        {"additive", 40, 40, {120, 200}, 1, 1, false, false, tint, 200, add, {}, linear},
        {"flipped across", 21, 11, {70, 70}, 1, 1, true, false, white, 255, alpha, {}, linear},
        {"flipped down", 21, 11, {70, 70}, 1, 1, false, true, tint, 255, alpha, {}, linear},
        {"off the left and bottom",
         64,
         64,
         {3, 5},
         1,
         1,
         false,
         false,
         white,
         255,
         alpha,
         {},
         linear},
        {"off the right and top",
         64,
         64,
         {318, 477},
         1,
         1,
         false,
         false,
         white,
         200,
         alpha,
         {},
         linear},
        {"clipped",
         64,
         64,
         {160, 240},
         1,
         1,
         false,
         false,
         tint,
         255,
         alpha,
         {150, 230, 13, 7},
         linear},
        {"off the texel centres",
         37,
         21,
         {80.3f, 90.7f},
         1,
         1,
         false,
         false,
         tint,
         200,
         alpha,
         {},
         linear},
        {"off the centres, additive",
         40,
         40,
         {120.2f, 200.6f},
         1,
         1,
         false,
         false,
         white,
         255,
         add,
         {},
         linear},
        {"off the centres, flipped",
         29,
         15,
         {70.4f, 70.2f},
         1,
         1,
         true,
         true,
         white,
         255,
         alpha,
         {},
         linear},
        {"off the centres, off the left and top",
         64,
         64,
         {3.3f, 477.6f},
         1,
         1,
         false,
         false,
         white,
         255,
         alpha,
         {},
         linear},
        {"bands off the centres",
         45,
         21,
         {80.3f, 90.7f},
         1,
         1,
         false,
         false,
         white,
         255,
         alpha,
         {},
         linear,
         true},
        {"bands off the centres across",
         45,
         20,
         {80.3f, 90},
         1,
         1,
         false,
         false,
         white,
         255,
         alpha,
         {},
         linear,
         true},
        {"bands off the centres, tinted",
         45,
         21,
         {80.3f, 90.7f},
         1,
         1,
         false,
         false,
         tint,
         150,
         alpha,
         {},
         linear,
         true},
        {"bands scaled up",
         45,
         21,
         {160, 240},
         2.3f,
         1.6f,
         false,
         false,
         white,
         255,
         alpha,
         {},
         linear,
         true},
        {"bands scaled down",
         90,
         42,
         {160, 240},
         0.7f,
         0.45f,
         false,
         false,
         white,
         255,
         add,
         {},
         linear,
         true},
        {"scaled up", 13, 9, {160, 240}, 3.7f, 2.53f, false, false, white, 255, alpha, {}, linear},
        {"scaled down",
         64,
         48,
         {160, 240},
         0.37f,
         0.61f,
         false,
         false,
         tint,
         180,
         alpha,
         {},
         linear},
        {"scaled up past the edge",
         16,
         16,
         {2, 240},
         4,
         4.3f,
         true,
         false,
         white,
         255,
         alpha,
         {},
         linear},
        {"scaled and clipped",
         30,
         20,
         {100, 100},
         2.3f,
         1.7f,
         false,
         true,
         white,
         255,
         add,
         {90, 95, 21, 9},
         linear},
        {"nearest, texel for pixel",
         13,
         7,
         {50, 60},
         1,
         1,
         false,
         false,
         tint,
         255,
         alpha,
         {},
         nearest},
        {"nearest, scaled",
         13,
         7,
         {50, 60},
         2.6f,
         1.3f,
         true,
         false,
         white,
         128,
         alpha,
         {},
         nearest},
    };
    // One renderer for each filter, linear first, used again for all the cases; beginFrame() in
    // draw() wipes what the last case left.
    SoftwareRenderer fast[2] = {SoftwareRenderer(linear), SoftwareRenderer(nearest)};
    SoftwareRenderer general[2] = {SoftwareRenderer(linear), SoftwareRenderer(nearest)};
    // Turning the shortcuts off makes these the reference that the fast ones are held to.
    for (SoftwareRenderer& r : general) r.setFastSpans(false);
    // Holds the scene without any sprite, to prove later that the sprite changed something.
    SoftwareRenderer background;
    background.beginFrame({20, 40, 60, 255});
    background.fillRect({0, 0, 320, 240}, {200, 100, 50, 120});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every alpha from clear to solid, and colours that differ by channel.
        std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h * 4);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                uint8_t* p = &px[(static_cast<size_t>(y) * c.w + x) * 4];
                // The casts keep the low eight bits, so the values wrap: at x = 10, y = 0 red is
                // 370 - 256 = 114. That gives sharp changes between neighbouring texels.
                p[0] = static_cast<uint8_t>(x * 37 + y * 5);
                p[1] = static_cast<uint8_t>(y * 53 + 20);
                p[2] = static_cast<uint8_t>((x + y) * 11);
                // Bands are six texels wide and three high, so on the top row texels 0 to 5 are
                // clear, 6 to 11 solid and 12 to 17 varied. Without bands the kind changes from
                // each texel to the next, which breaks up runs of one kind.
                const int k = c.bands ? (x / 6 + y / 3) % 3 : (x + 2 * y) % 5;
                p[3] = k == 0 ? 0 : (k == 1 ? 255 : static_cast<uint8_t>(x * 29 + y * 7));
            }
        Image img;
        // The pixels are moved into the image, so px must not be read after this; each case builds
        // its own.
        img.initWithRawData(c.w, c.h, std::move(px));
        RefPtr<Texture2D> tex(Texture2D::createWithImage(img));
        RefPtr<Sprite> sprite(Sprite::createWithTexture(tex.get()));
        sprite->setPosition(c.pos);
        sprite->setScale(c.scaleX, c.scaleY);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        sprite->setBlendMode(c.blend);
        auto draw = [&](SoftwareRenderer& r) {
            // The clear colour and the rectangle must stay the same as those drawn into background
            // above, or the check that the sprite drew anything would pass by itself.
            r.beginFrame({20, 40, 60, 255});
            r.fillRect({0, 0, 320, 240}, {200, 100, 50, 120});
            // Pushed after the background is filled, so that only the sprite is clipped, and
            // popped under the same condition to leave the stack empty for the next case.
            if (c.clip.size.width > 0) r.pushClip(c.clip);
            sprite->visit(r, AffineTransform::identity(), 1.0f);
            if (c.clip.size.width > 0) r.popClip();
            r.endFrame();
        };
        // True becomes 1 and picks the nearest pair; linear is 0, the order in which the arrays
        // were filled.
        const int f = c.filter == nearest;
        draw(fast[f]);
        draw(general[f]);
        // Four bytes a pixel. The fixture's own renderer can give the size because all of them
        // draw at the same frame size.
        const size_t bytes = static_cast<size_t>(renderer.width()) * renderer.height() * 4;
        // Must differ from the bare background: if neither renderer drew the sprite, the
        // comparison on the next line would still find them equal.
        EXPECT_NE(std::memcmp(fast[f].surface().data(), background.surface().data(), bytes), 0);
        EXPECT_EQ(std::memcmp(fast[f].surface().data(), general[f].surface().data(), bytes), 0);
    }
}

}  // namespace

// Six corners are drawn two triangles at a time, row by row together, and one span where the
// rows meet; triangles that overlap, differ in colour or shade from corner to corner must come
// out as they do one by one.
TEST_F(SoftwareRendererTest, TrianglesTwoAtATimeDrawWhatTheyDrawOneByOne) {
    // Red and blue are partly transparent, so where triangles overlap both the order of drawing
    // and a pixel blended twice show in the result.
    const Color4B red{250, 20, 10, 200}, blue{10, 30, 240, 130}, white{255, 255, 255, 255};
    Image img;
    std::vector<uint8_t> px(16 * 16 * 4);
    // Every fourth byte is an alpha and gets 90 more; the first texel is 0, 7, 14 and 21 + 90 =
    // 111. The values wrap at 256, so the alphas vary over the texture.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 7 + (i % 4 == 3) * 90);
    img.initWithRawData(16, 16, std::move(px));
    RefPtr<Texture2D> tex(Texture2D::createWithImage(img));
    struct Case {
        const char* name;
        bool textured;
        // Two triangles of three corners each, with positions in points and texture coordinates in
        // texels.
        Vertex v[6];
    };
    // Some pairs could be drawn as one span and others must not be. In the two jumping cases the
    // corners meet in position but the second triangle's coordinates are three texels further on,
    // so carrying the first one's texture steps across the edge would read the wrong texels. The
    // overlapping pair of one colour must still blend twice, and the pair set apart must leave the
    // gap between them untouched.
    const Case cases[] = {
        {"a quad",
         true,
         {{{10, 10}, {0, 16}, white},
          {{26.3f, 10}, {16, 16}, white},
          {{10, 26.6f}, {0, 0}, white},
          {{10, 26.6f}, {0, 0}, white},
          {{26.3f, 10}, {16, 16}, white},
          {{26.3f, 26.6f}, {16, 0}, white}}},
        {"two that overlap",
         false,
         {{{10, 10}, {}, red},
          {{40, 12}, {}, red},
          {{12, 40}, {}, red},
          {{8, 20}, {}, blue},
          {{35, 30}, {}, blue},
          {{20, 8}, {}, blue}}},
        {"two of one colour that overlap",
         false,
         {{{10, 10}, {}, red},
          {{40, 12}, {}, red},
          {{12, 40}, {}, red},
          {{8, 20}, {}, red},
          {{35, 30}, {}, red},
          {{20, 8}, {}, red}}},
        {"two of one colour apart",
         false,
         {{{10, 10}, {}, red},
          {{20, 10}, {}, red},
          {{10, 30}, {}, red},
          {{21, 10}, {}, red},
          {{31, 10}, {}, red},
          {{31, 30}, {}, red}}},
        {"two colours, one edge",
         false,
         {{{10, 10}, {}, red},
          {{30, 10}, {}, red},
          {{10, 30}, {}, red},
          {{10, 30}, {}, blue},
          {{30, 10}, {}, blue},
          {{30, 30}, {}, blue}}},
        {"the texture jumps across at the edge",
         true,
         {{{10, 10}, {0, 16}, white},
          {{26, 10}, {16, 16}, white},
          {{10, 26}, {0, 0}, white},
          {{10, 26}, {3, 0}, white},
          {{26, 10}, {19, 16}, white},
          {{26, 26}, {19, 0}, white}}},
        {"the texture jumps down at the edge",
         true,
         {{{10, 10}, {0, 16}, white},
          {{26, 10}, {16, 16}, white},
          {{10, 26}, {0, 0}, white},
          {{10, 26}, {0, 3}, white},
          {{26, 10}, {16, 19}, white},
          {{26, 26}, {16, 3}, white}}},
        {"shaded beside flat",
         true,
         {{{10, 10}, {0, 16}, red},
          {{30, 10}, {16, 16}, blue},
          {{10, 30}, {0, 0}, white},
          {{10, 30}, {0, 0}, white},
          {{30, 10}, {16, 16}, white},
          {{30, 30}, {16, 0}, white}}},
        {"turned quad",
         true,
         {{{20, 5}, {0, 16}, white},
          {{35, 20}, {16, 16}, white},
          {{5, 20}, {0, 0}, white},
          {{5, 20}, {0, 0}, white},
          {{35, 20}, {16, 16}, white},
          {{20, 35}, {16, 0}, white}}},
    };
    SoftwareRenderer paired, single;
    // With the shortcuts off this one is the reference; the other keeps the renderer's default
    // setting.
    single.setFastSpans(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (SoftwareRenderer* r : {&paired, &single}) {
            r->beginFrame({20, 40, 60, 255});
            // All six corners go in one call, since the pairing can only happen between triangles
            // handed over together.
            r->drawTriangles(c.textured ? tex.get() : nullptr, c.v, 6);
            r->endFrame();
        }
        const size_t bytes = static_cast<size_t>(paired.width()) * paired.height() * 4;
        // Drawn as a pair they still count as two. The same renderer serves every case, so this
        // also needs the count to start again with each frame.
        EXPECT_EQ(paired.trianglesDrawn(), 2u);
        EXPECT_EQ(std::memcmp(paired.surface().data(), single.surface().data(), bytes), 0);
    }
}
