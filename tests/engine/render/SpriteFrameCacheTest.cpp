/*
 * Tests the cache that reads sprite sheets and hands out their frames by name. Each test loads
 * small fixture sheets, looks frames up and then checks what the cache holds. The tests of removal
 * turn on reference counts: a frame stays while a sprite or an animation holds it. Objects fresh
 * from a create call are also held by the autorelease pool, so those tests drain the pool before
 * they ask the cache to let go.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

class SpriteFrameCacheTest : public RenderTest {
  protected:
    // Fetches the shared instance anew on each call, so no test keeps a pointer to it.
    SpriteFrameCache* cache() { return SpriteFrameCache::getInstance(); }
};

TEST_F(SpriteFrameCacheTest, ReadsFramesOfAFormat2Sheet) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache()->size(), 2u);

    SpriteFrame* a = cache()->spriteFrameByName("a.png");
    ASSERT_NE(a, nullptr);
    // The rectangle is stored in pixels and halved for points, since the content scale is 2: 8 x 8
    // pixels are 4 x 4 points.
    EXPECT_EQ(a->getRectInPixels(), Rect(0, 0, 8, 8));
    EXPECT_EQ(a->getRect(), Rect(0, 0, 4, 4));
    EXPECT_FALSE(a->isRotated());
    // The offset and the original size describe the untrimmed picture: the 8 x 8 rectangle is what
    // remains of a box of 12 x 10 pixels.
    EXPECT_EQ(a->getOffsetInPixels(), Vec2(2, -1));
    EXPECT_EQ(a->getOriginalSizeInPixels(), Size(12, 10));
    EXPECT_EQ(a->getOriginalSize(), Size(6, 5));
    EXPECT_EQ(a->getName(), "a.png");

    SpriteFrame* b = cache()->spriteFrameByName("b.png");
    ASSERT_NE(b, nullptr);
    // A rotated frame reports its upright size, 8 x 4, and only the flag tells that it lies turned
    // in the sheet.
    EXPECT_EQ(b->getRectInPixels(), Rect(8, 0, 8, 4));
    EXPECT_TRUE(b->isRotated());
    // Frames of one sheet share a single texture object, so the pointers are compared and not just
    // the contents.
    EXPECT_EQ(b->getTexture(), a->getTexture());
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 16);
}

TEST_F(SpriteFrameCacheTest, ReadsFormat0KeysWithTheOriginalSizeTakenPositive) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet_fmt0.plist"));
    SpriteFrame* c = cache()->spriteFrameByName("c.png");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getRectInPixels(), Rect(8, 0, 4, 8));
    // The half pixel must survive reading; an offset cut to whole numbers would give (0, 1).
    EXPECT_EQ(c->getOffsetInPixels(), Vec2(0.5f, 1));
    EXPECT_EQ(c->getOriginalSizeInPixels(), Size(6, 10));
}

TEST_F(SpriteFrameCacheTest, TextureIsLookedUpBesideThePlistFirst) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sub/beside.plist"));
    Texture2D* t = cache()->spriteFrameByName("beside.png")->getTexture();
    EXPECT_EQ(t->getPath(), SPROUT_FIXTURES "/render/sub/red_3x5.png");
    // The file of the same name one folder up is 3 pixels wide, so a width of 2 shows that the one
    // beside the plist was read.
    EXPECT_EQ(t->getPixelsWide(), 2);
}

TEST_F(SpriteFrameCacheTest, BadSheetsFailWithOneLogLineAndLeaveTheCacheAlone) {
    // One good frame, c.png, is in the cache beforehand, so a failed load that cleared the cache
    // or added to it would change the size of 1.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet_fmt0.plist"));
    for (const char* plist :
         {"nowhere.plist", "broken.plist", "missing_texture.plist", "bad_frame.plist"}) {
        // Cleared on each pass, so the count below belongs to this sheet alone.
        Log::clearRecent();
        EXPECT_FALSE(cache()->addSpriteFramesWithFile(plist)) << plist;
        EXPECT_EQ(Log::recent().size(), 1u) << plist;
        EXPECT_EQ(cache()->size(), 1u) << plist;
        EXPECT_EQ(cache()->spriteFrameByName("a.png"), nullptr) << plist;
    }
}

TEST_F(SpriteFrameCacheTest, ProbingForAnAbsentFrameIsSilent) {
    // Absence is an ordinary answer here: the caller gets null and the log stays empty, unlike a
    // failed load of a sheet.
    EXPECT_EQ(cache()->spriteFrameByName("WIN_10000.png"), nullptr);
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(SpriteFrameCacheTest, RemoveUnusedKeepsFramesHeldBySpritesAndAnimations) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet_fmt0.plist"));
    RefPtr<Sprite> sprite(Sprite::createWithSpriteFrameName("a.png"));
    RefPtr<Animation> anim(
        Animation::createWithSpriteFrames({cache()->spriteFrameByName("b.png")}, 0.1f));
    // Without this the pool would still hold what was just created, and frames nobody uses could
    // look held.
    AutoreleasePool::instance().drain();

    cache()->removeUnusedSpriteFrames();
    // Of the three frames a.png is held by the sprite and b.png by the animation. Nothing but the
    // cache holds c.png, so it goes.
    EXPECT_EQ(cache()->size(), 2u);
    EXPECT_NE(cache()->spriteFrameByName("a.png"), nullptr);
    EXPECT_NE(cache()->spriteFrameByName("b.png"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("c.png"), nullptr);

    // A sheet that lost frames is read again in full.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet_fmt0.plist"));
    EXPECT_NE(cache()->spriteFrameByName("c.png"), nullptr);

    // This clears the cache whether frames are held or not. The sprite keeps its own reference, so
    // its frame stays usable.
    cache()->removeSpriteFrames();
    EXPECT_EQ(cache()->size(), 0u);
    EXPECT_TRUE(sprite->isFrameDisplayed(sprite->getDisplayFrame()));
}

// A screen being replaced still shows sheet.plist ("a.png" and "b.png"): its frames stay by
// name while it leaves and go once it is freed; a sheet the next screen loads meanwhile keeps
// its frames, shared or read anew.
TEST_F(SpriteFrameCacheTest, RetiredFramesGoOnceNothingButTheCacheHoldsThem) {
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet.plist"));
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet_fmt0.plist"));
    RefPtr<Sprite> leaving(Sprite::createWithSpriteFrameName("a.png"));
    RefPtr<Sprite> alsoLeaving(Sprite::createWithSpriteFrameName("b.png"));
    RefPtr<Sprite> shared(Sprite::createWithSpriteFrameName("c.png"));
    // Leaves the RefPtrs as the last owners of the sprites, so that the resets below free them at
    // once.
    AutoreleasePool::instance().drain();
    size_t all = cache()->size();

    // Retiring only marks the frames that are held now. They stay in the cache and can be found
    // until dropRetiredFrames.
    cache()->retireHeldFrames();
    EXPECT_EQ(cache()->size(), all);
    EXPECT_NE(cache()->spriteFrameByName("a.png"), nullptr);
    // The next screen loads sheet_fmt0.plist, whose frames are all cached: it shares them.
    ASSERT_TRUE(cache()->addSpriteFramesWithFile("sheet_fmt0.plist"));

    leaving.reset();
    alsoLeaving.reset();
    shared.reset();
    // By now no sprite holds any of the three frames. Only c.png survives, because loading its
    // sheet again after the retirement took the mark off it.
    cache()->dropRetiredFrames();
    EXPECT_EQ(cache()->spriteFrameByName("a.png"), nullptr);
    EXPECT_EQ(cache()->spriteFrameByName("b.png"), nullptr);
    EXPECT_NE(cache()->spriteFrameByName("c.png"), nullptr);
    EXPECT_EQ(cache()->size(), all - 2);
}

TEST_F(SpriteFrameCacheTest, AddedFramesAreFoundByName) {
    Texture2D* t = solidTexture("white", 4, 4, {255, 255, 255, 255});
    SpriteFrame* f = SpriteFrame::create(t, Rect(0, 0, 2, 2));
    cache()->addSpriteFrame(f, "made.png");
    EXPECT_EQ(cache()->spriteFrameByName("made.png"), f);
    // Adding a frame also gives it the name it is stored under.
    EXPECT_EQ(f->getName(), "made.png");
    cache()->removeSpriteFrameByName("made.png");
    EXPECT_EQ(cache()->spriteFrameByName("made.png"), nullptr);
}

}  // namespace
