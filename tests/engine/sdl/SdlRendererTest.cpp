/*
 * Checks that SdlRenderer draws what SoftwareRenderer draws, and how it batches, uploads and
 * clips. The fixture puts SdlRenderer on an SDL software renderer over a memory surface, so frames
 * can be read back. The comparison tests build a scene, draw it through the Director with one
 * renderer and then the other, and hand both images to compare(). The other tests call SdlRenderer
 * directly between beginFrame and endFrame and look at single pixels, counts, texture handles or
 * log lines. The objects depend on one another, so SdlRenderer, the SDL renderer and the surface
 * must be destroyed in that order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

// A 64x64 picture with a different colour in each quarter, a soft diagonal and a clear corner,
// so that flips, rotations and alpha all show.
Texture2D* patternTexture() {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[(y * 64 + x) * 4];
            bool right = x >= 32, low = y >= 32;
            // Red runs from 40 to 102 across the left half and is 230 on the right; green runs
            // from 60 to 91 down the upper half and is 200 below. The gradients let a shift or a
            // flip within a quarter show.
            p[0] = static_cast<uint8_t>(right ? 230 : 40 + x * 2);
            p[1] = static_cast<uint8_t>(low ? 200 : 60 + y);
            p[2] = static_cast<uint8_t>(right != low ? 220 : 30);
            // The clear corner is tested first: (60, 60) sums to 120 and gets alpha 0, (40, 10)
            // lies more than 20 past the diagonal and gets 140, and (10, 10) stays opaque.
            p[3] = static_cast<uint8_t>(x + y > 110 ? 0 : (x > y + 20 ? 140 : 255));
        }
    Image image;
    image.initWithRawData(64, 64, std::move(px));
    return TextureCache::getInstance()->addImage(image, "sdl-pattern");
}

// Draws each scene with SoftwareRenderer and with SdlRenderer on SDL's software renderer into
// a surface of the frame's size, and compares the two.
class SdlRendererTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        makeTarget(640, 960);
    }
    void TearDown() override {
        // SdlRenderer goes first because its textures belong to the SDL renderer that dropTarget
        // destroys.
        sdl.reset();
        dropTarget();
        RenderTest::TearDown();
    }
    void makeTarget(int w, int h, SdlRenderer::Filter filter = SdlRenderer::Filter::Linear) {
        sdl.reset();
        dropTarget();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr) << SDL_GetError();
        target_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(target_, nullptr) << SDL_GetError();
        sdl = std::make_unique<SdlRenderer>(target_, filter);
    }
    void dropTarget() {
        // The null checks here and the resets below let this run before a target exists and more
        // than once, as makeTarget calls it each time.
        if (target_) SDL_DestroyRenderer(target_);
        if (surface_) SDL_FreeSurface(surface_);
        target_ = nullptr;
        surface_ = nullptr;
    }
    // One frame of the running scene into `r`.
    static void drawWith(Renderer& r) {
        Director* d = Director::getInstance();
        d->setRenderer(&r);
        d->drawScene();
        // The Director must not keep the pointer, because the renderer may be a local of the
        // caller, as the SoftwareRenderer is.
        d->setRenderer(nullptr);
    }
    Image sdlFrame() {
        Image image;
        EXPECT_TRUE(sdl->readPixels(image));
        return image;
    }
    struct Difference {
        // Starting at 1 makes images of different sizes count as wholly different, since compare()
        // returns early for them.
        double share = 1;    // of pixels with a channel off by more than the tolerance
        double covered = 0;  // share of pixels that are not the clear colour
    };
    // With `reach`, a pixel of `a` also agrees when `b` has its colour that many pixels away.
    static Difference compare(const Image& a, const Image& b, int reach = 0) {
        Difference d;
        if (a.width() != b.width() || a.height() != b.height()) return d;
        const int w = a.width(), h = a.height();
        auto near = [](const uint8_t* p, const uint8_t* q) {
            // Alpha is left out of the comparison. A difference of 24 in a channel passes and 25
            // fails.
            for (int k = 0; k < 3; ++k)
                if (std::abs(p[k] - q[k]) > 24) return false;
            return true;
        };
        size_t off = 0, lit = 0, n = static_cast<size_t>(w) * h;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = a.data() + (static_cast<size_t>(y) * w + x) * 4;
                bool found = false;
                // A reach of 2 tries up to 5 by 5 = 25 positions and stops at the first match; 0
                // tries the pixel itself. Positions outside the image are clamped to its edge.
                for (int dy = -reach; dy <= reach && !found; ++dy)
                    for (int dx = -reach; dx <= reach && !found; ++dx) {
                        int qx = std::clamp(x + dx, 0, w - 1), qy = std::clamp(y + dy, 0, h - 1);
                        found = near(p, b.data() + (static_cast<size_t>(qy) * w + qx) * 4);
                    }
                off += !found;
                lit += (p[0] | p[1] | p[2]) != 0;
            }
        d.share = static_cast<double>(off) / n;
        d.covered = static_cast<double>(lit) / n;
        return d;
    }

    std::unique_ptr<SdlRenderer> sdl;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* target_ = nullptr;
};

Sprite* spriteAt(Texture2D* t, float x, float y) {
    Sprite* s = Sprite::createWithTexture(t);
    s->setPosition(x, y);
    return s;
}

// A node that draws shaded triangles and a nested pair of clip rectangles around sprites.
class ClipProbe : public Node {
  public:
    explicit ClipProbe(Texture2D* t) : texture_(t) {}
    void draw(Renderer& r, const AffineTransform&, float) override {
        Vertex shade[3] = {{{0, 0}, {}, {255, 0, 0, 255}},
                           {{320, 0}, {}, {0, 255, 0, 255}},
                           {{0, 480}, {}, {0, 0, 255, 255}}};
        r.drawTriangles(nullptr, shade, 3);
        r.pushClip({40, 40, 200, 300});
        // The first clip covers x 40 to 240 and y 40 to 340, this one x 100 to 300 and y 20 to
        // 220. They share x 100 to 240 and y 40 to 220, and the quad below crosses the left, right
        // and top edges of that area.
        r.pushClip({100, 20, 200, 200});
        Vec2 pos[4] = {{60, 60}, {300, 60}, {60, 280}, {300, 280}};
        // Positions grow upwards but texture rows grow downwards, so the bottom corners come first
        // with v = 64 and the top corners follow with v = 0.
        Vec2 uv[4] = {{0, 64}, {64, 64}, {0, 0}, {64, 0}};
        r.drawQuad(texture_, pos, uv, {255, 255, 255, 255});
        r.popClip();
        r.fillRect({20, 320, 280, 60}, {255, 255, 0, 160});
        r.popClip();
        // This bar starts at y = 400, above the outer clip's top at 340, so a clip that outlived
        // its pop would hide it.
        r.fillRect({20, 400, 280, 40}, {90, 40, 200, 255});
    }

  private:
    Texture2D* texture_;
};

TEST_F(SdlRendererTest, DrawsWhatTheSoftwareRendererDraws) {
    struct Case {
        const char* name;
        int frameW, frameH;
        // `sheetFrames`: whether the sprites case draws its two sheet frames.
        std::function<void(Scene*, Texture2D*, bool sheetFrames)> build;
    };
    const Case cases[] = {
        {"sprites: rotation, flips, anchor, scale, opacity, colour, additive, sheet frames", 640,
         960,
         [](Scene* scene, Texture2D* t, bool sheetFrames) {
             scene->addChild(spriteAt(t, 60, 420));
             Sprite* turned = spriteAt(t, 170, 400);
             turned->setRotation(30);
             turned->setScale(1.5f);
             scene->addChild(turned);
             Sprite* flipped = spriteAt(t, 270, 420);
             flipped->setFlipX(true);
             flipped->setFlipY(true);
             scene->addChild(flipped);
             Sprite* corner = spriteAt(t, 10, 200);
             corner->setAnchorPoint({0, 0});
             corner->setScale(2.5f, 1.5f);
             corner->setOpacity(128);
             scene->addChild(corner);
             Sprite* tinted = spriteAt(t, 230, 250);
             tinted->setColor({255, 128, 64});
             tinted->setScale(2);
             scene->addChild(tinted);
             Sprite* glow = spriteAt(t, 200, 280);
             glow->setBlendMode(BlendMode::Additive);
             glow->setScale(1.8f);
             scene->addChild(glow);
             Sprite* turnedFlipped = spriteAt(t, 280, 330);
             turnedFlipped->setRotation(-50);
             turnedFlipped->setFlipX(true);
             scene->addChild(turnedFlipped);
             Sprite* mirrored = spriteAt(t, 150, 170);
             mirrored->setRotation(20);
             mirrored->setScale(-1.2f, 1.2f);
             scene->addChild(mirrored);
             Sprite* quarter = spriteAt(t, 60, 340);
             quarter->setRotation(90);
             quarter->setScale(1.5f);
             scene->addChild(quarter);
             if (!sheetFrames) return;
             // "b.png" is stored turned in the sheet.
             ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
             struct Framed {
                 const char* name;
                 float x, scale;
             };
             for (Framed f : {Framed{"a.png", 40, 8}, Framed{"b.png", 200, 20}}) {
                 Sprite* s = Sprite::createWithSpriteFrameName(f.name);
                 // A failed ASSERT in here leaves the lambda, not the test, so the case would go
                 // on with the sprites added so far.
                 ASSERT_NE(s, nullptr);
                 s->setPosition(f.x, 80);
                 s->setScale(f.scale);
                 scene->addChild(s);
             }
         }},
        {"shaded triangles and nested clips", 640, 960,
         [](Scene* scene, Texture2D* t, bool) {
             scene->addChild(createAutoreleased<ClipProbe>(t));
         }},
        {"a 16:9 frame letterboxes", 1080, 1920,
         [](Scene* scene, Texture2D* t, bool) {
             Sprite* bg = spriteAt(t, 0, 0);
             bg->setAnchorPoint({0, 0});
             // The 320 by 480 design area fits 1080 by 1920 at a scale of min(3.375, 4) = 3.375,
             // which fills 1620 rows and leaves bars of 150 above and below. The background is
             // scaled up past the design area, so a difference in how the bars are treated shows.
             bg->setScale(10, 15);
             scene->addChild(bg);
             scene->addChild(spriteAt(t, 300, 460));
         }},
    };
    // Sampled nearest, both draw every case alike to the pixel. Filtered, SDL's software
    // renderer sits up to two pixels off along a sharp edge between texels and does not filter
    // a copy turned by a quarter (the sheet frame stored turned), so the sprites are compared
    // without the sheet frames.
    struct Run {
        SdlRenderer::Filter sdlFilter;
        SoftwareRenderer::Filter filter;
        int reach;
        bool sheetFrames;
    };
    for (const Run& run :
         {Run{SdlRenderer::Filter::Nearest, SoftwareRenderer::Filter::Nearest, 0, true},
          Run{SdlRenderer::Filter::Linear, SoftwareRenderer::Filter::Linear, 2, false}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (run.reach ? " (filtered)" : " (nearest)"));
            Director* d = Director::getInstance();
            d->reset();
            d->setFrameSize({static_cast<float>(c.frameW), static_cast<float>(c.frameH)});
            d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
            // The target must have the frame's size, or compare() gives up and reports a share of
            // 1.
            makeTarget(c.frameW, c.frameH, run.sdlFilter);
            SoftwareRenderer software(run.filter);
            Scene* scene = Scene::create();
            c.build(scene, patternTexture(), run.sheetFrames);
            d->runWithScene(scene);
            d->mainLoop(rendertest::kFrame);
            drawWith(software);
            drawWith(*sdl);
            Difference diff = compare(software.surface(), sdlFrame(), run.reach);
            // Two blank frames would agree perfectly, so the scene must also light more than a
            // tenth of the frame.
            EXPECT_GT(diff.covered, 0.1);
            EXPECT_LT(diff.share, 0.005);
        }
    }
    Director::getInstance()->setFrameSize({640, 960});
}

// Pictures stretched far past the frame and clipped to a strip at each side, as a landscape
// frame's bars draw the backdrop's edge, one of them mirrored; and one reaching past the top.
class StretchedPastTheFrame : public Node {
  public:
    explicit StretchedPastTheFrame(Texture2D* t) : texture_(t) {}
    void draw(Renderer& r, const AffineTransform&, float) override {
        Vec2 uv[4] = {{0, 64}, {64, 64}, {0, 0}, {64, 0}};
        Vec2 mirrored[4] = {{64, 64}, {0, 64}, {64, 0}, {0, 0}};
        r.pushClip({0, 0, 40, 480});
        // The quad is 1937 points wide but shows 37 of them, about 1.2 of the picture's 64 texels,
        // so a small error in cropping it would be greatly magnified. It ends 3 points short of
        // the clip's edge at 40, which keeps the quad's own end in view.
        Vec2 left[4] = {{-1900, 0}, {37, 0}, {-1900, 480}, {37, 480}};
        r.drawQuad(texture_, left, uv, {255, 255, 255, 255});
        r.drawQuad(texture_, left, uv, {255, 255, 255, 120});
        r.popClip();
        r.pushClip({280, 0, 40, 480});
        // The left quad reflected: 283 is 3 points inside the strip that starts at 280, and the
        // swapped u puts the same edge of the picture there.
        Vec2 right[4] = {{283, 0}, {2220, 0}, {283, 480}, {2220, 480}};
        r.drawQuad(texture_, right, mirrored, {255, 255, 255, 255});
        r.popClip();
        // No clip is set here, so the frame itself has to cut the quad: 180 of its 2700 points lie
        // below the design height of 480.
        Vec2 tall[4] = {{100, 300}, {220, 300}, {100, 3000}, {220, 3000}};
        r.drawQuad(texture_, tall, uv, {200, 255, 255, 255});
    }

  private:
    Texture2D* texture_;
};

TEST_F(SdlRendererTest, APictureStretchedPastTheFrameIsDrawnAsTheSoftwareRendererDrawsIt) {
    Director* d = Director::getInstance();
    d->reset();
    d->setFrameSize({640, 960});
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    Scene* scene = Scene::create();
    scene->addChild(createAutoreleased<StretchedPastTheFrame>(patternTexture()));
    d->runWithScene(scene);
    d->mainLoop(rendertest::kFrame);
    SoftwareRenderer software(SoftwareRenderer::Filter::Linear);
    drawWith(software);
    drawWith(*sdl);
    Difference diff = compare(software.surface(), sdlFrame(), 2);
    // The shapes cover 37 * 480 twice and 120 * 180 once, 57120 of 153600 points or about 0.37.
    // The picture's clear corner takes part of that away, hence the lower bound.
    EXPECT_GT(diff.covered, 0.25);
    EXPECT_LT(diff.share, 0.005);
}

TEST_F(SdlRendererTest, MapsDesignPointsLikeTheSoftwareRenderer) {
    // A single point-sized square at the design origin lands on the frame's bottom-left pixels,
    // inside the bars of a taller frame.
    Director* d = Director::getInstance();
    d->setFrameSize({640, 1136});
    d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
    makeTarget(640, 1136);
    sdl->beginFrame({0, 0, 0, 255});
    sdl->fillRect({0, 0, 1, 1}, {255, 0, 0, 255});
    sdl->endFrame();
    Image image = sdlFrame();
    ASSERT_EQ(image.height(), 1136);
    // The scale is 2 and the design area takes 960 of 1136 rows, leaving bars of 88. Its lowest
    // row is 1136 - 88 - 1 = 1047, so the square fills columns 0 to 1 and rows 1046 to 1047. A
    // pixel value holds alpha in the top byte and red in the lowest.
    EXPECT_EQ(image.pixel(0, 1047), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(1, 1046), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(0, 1048), 0xFF000000u);
    EXPECT_EQ(image.pixel(2, 1047), 0xFF000000u);
    d->setFrameSize({640, 960});
}

// Shaded quads (a colour per corner) go to SDL as geometry, batched by texture, blending and
// clip; a picture of one colour is one copy on SDL's software renderer, as plain SDL draws it.
TEST_F(SdlRendererTest, BatchesRunsOfOneTextureAndSplitsAtChanges) {
    Texture2D* a = patternTexture();
    Texture2D* b = rendertest::RenderTest::solidTexture("sdl-solid", 8, 8, {10, 200, 10, 255});
    Vec2 pos[4] = {{0, 0}, {4, 0}, {0, 4}, {4, 4}};
    Vec2 uv[4] = {{0, 8}, {8, 8}, {0, 0}, {8, 0}};
    // Two triangles sharing an edge, as drawQuad sends them, darker towards the top.
    auto shaded = [&](Renderer& r, Texture2D* t, BlendMode blend = BlendMode::Alpha) {
        const Color4B low{255, 255, 255, 255}, high{120, 120, 120, 255};
        const Vertex v[6] = {{pos[0], uv[0], low},  {pos[1], uv[1], low}, {pos[2], uv[2], high},
                             {pos[2], uv[2], high}, {pos[1], uv[1], low}, {pos[3], uv[3], high}};
        r.drawTriangles(t, v, 6, blend);
    };
    struct Case {
        const char* name;
        std::function<void(Renderer&)> draw;
        size_t calls;
    };
    const Case cases[] = {
        {"one texture",
         [&](Renderer& r) {
             for (int i = 0; i < 300; ++i) shaded(r, a);
         },
         1},
        {"two textures by turns",
         [&](Renderer& r) {
             for (int i = 0; i < 300; ++i) shaded(r, i % 2 ? a : b);
         },
         300},
        {"blending and clips split a run",
         [&](Renderer& r) {
             // The five calls are alpha, additive, additive inside the clip, additive after it,
             // and the untextured fill. Leaving the clip counts as a change although the blending
             // stays the same.
             shaded(r, a);
             shaded(r, a, BlendMode::Additive);
             r.pushClip({0, 0, 2, 2});
             shaded(r, a, BlendMode::Additive);
             r.popClip();
             shaded(r, a, BlendMode::Additive);
             r.fillRect({0, 0, 3, 3}, {1, 2, 3, 255});
         },
         5},
        {"pictures of one colour are copies, between the runs",
         [&](Renderer& r) {
             shaded(r, a);
             shaded(r, a);
             // The open run must be sent before the copies to keep the drawing order, so this
             // makes 1 run, 3 copies and 1 more run.
             for (int i = 0; i < 3; ++i) r.drawQuad(a, pos, uv, {255, 255, 255, 255});
             shaded(r, a);
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdl->beginFrame({0, 0, 0, 255});
        c.draw(*sdl);
        sdl->endFrame();
        // Read after endFrame, when the last open batch has been sent. The count starts afresh
        // each frame, as one renderer serves the cases in turn.
        EXPECT_EQ(sdl->drawCalls(), c.calls);
    }
    // Uploads, unlike draw calls, add up over frames: two textures, one upload each, however many
    // cases drew them.
    EXPECT_EQ(sdl->uploads(), 2u);
}

TEST_F(SdlRendererTest, UploadsOnceAndAgainWhenThePixelsChange) {
    Texture2D* t = rendertest::RenderTest::solidTexture("sdl-changing", 4, 4, {200, 0, 0, 255});
    Vec2 pos[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    Vec2 uv[4] = {{0, 4}, {4, 4}, {0, 0}, {4, 0}};
    auto frame = [&] {
        sdl->beginFrame({0, 0, 0, 255});
        sdl->drawQuad(t, pos, uv, {255, 255, 255, 255});
        sdl->endFrame();
        return sdlFrame().pixel(5, 955);
    };
    EXPECT_EQ(frame(), 0xFF0000C8u);
    EXPECT_EQ(frame(), 0xFF0000C8u);
    EXPECT_EQ(sdl->uploads(), 1u);
    Image blue;
    blue.initWithColor(4, 4, 0, 0, 200, 255);
    t->updateWithImage(std::move(blue));
    EXPECT_EQ(frame(), 0xFFC80000u);
    EXPECT_EQ(sdl->uploads(), 2u);
    Image wide;
    wide.initWithColor(8, 4, 0, 200, 0, 255);
    // The new picture is twice as wide, so an SDL texture of the old size cannot just be refilled.
    // Texture coordinates are in texels, so the right-hand corners move from 4 to 8.
    t->updateWithImage(std::move(wide));
    uv[1] = {8, 4};
    uv[3] = {8, 0};
    EXPECT_EQ(frame(), 0xFF00C800u);
    EXPECT_EQ(sdl->uploads(), 3u);
}

TEST_F(SdlRendererTest, CopiesGoWithTheTextureOrTheRenderer) {
    RefPtr<Texture2D> kept(rendertest::RenderTest::solidTexture("sdl-kept", 4, 4, {9, 9, 9, 255}));
    Vec2 pos[4] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    Vec2 uv[4] = {{0, 4}, {4, 4}, {0, 0}, {4, 0}};
    {
        Texture2D* brief = Texture2D::createWithImage(kept->image());
        brief->retain();
        sdl->beginFrame({0, 0, 0, 255});
        sdl->drawQuad(brief, pos, uv, {255, 255, 255, 255});
        sdl->drawQuad(kept.get(), pos, uv, {255, 255, 255, 255});
        sdl->endFrame();
        EXPECT_NE(brief->backendHandle, nullptr);
        // The texture dies first: its SDL copy goes with it, and drawing goes on.
        brief->release();
        // release() gives back the reference taken above, but the autorelease pool still holds
        // one, so the texture dies at this drain.
        AutoreleasePool::instance().drain();
    }
    sdl->beginFrame({0, 0, 0, 255});
    sdl->drawQuad(kept.get(), pos, uv, {255, 255, 255, 255});
    sdl->endFrame();
    // One upload for each texture: the kept one is drawn again without another, though its
    // neighbour has been destroyed.
    EXPECT_EQ(sdl->uploads(), 2u);
    // The renderer goes first: the texture forgets its copy and a new renderer uploads anew.
    ASSERT_NE(kept->backendHandle, nullptr);
    makeTarget(640, 960);
    // The handle must be cleared when the renderer goes, or the texture would keep a pointer to an
    // SDL texture that no longer exists.
    EXPECT_EQ(kept->backendHandle, nullptr);
    sdl->beginFrame({0, 0, 0, 255});
    sdl->drawQuad(kept.get(), pos, uv, {255, 255, 255, 255});
    sdl->endFrame();
    EXPECT_EQ(sdl->uploads(), 1u);
    EXPECT_EQ(sdlFrame().pixel(5, 955), 0xFF090909u);
}

TEST_F(SdlRendererTest, UnbalancedClipsLogOneLineEach) {
    sdl->beginFrame({0, 0, 0, 255});
    sdl->popClip();
    EXPECT_TRUE(Log::contains("popClip without a clip"));
    sdl->pushClip({0, 0, 10, 10});
    sdl->endFrame();
    EXPECT_TRUE(Log::contains("1 clip rectangles left open"));
    // The next frame is not clipped.
    sdl->beginFrame({0, 0, 0, 255});
    sdl->fillRect({100, 100, 10, 10}, {0, 0, 255, 255});
    sdl->endFrame();
    // The square spans points 100 to 110, wholly outside the 10 by 10 clip left open before. Pixel
    // 210 is point 105 and row 750 is (960 - 750) / 2 = 105, so a surviving clip would leave it
    // black.
    EXPECT_EQ(sdlFrame().pixel(210, 750), 0xFFFF0000u);
}

}  // namespace
