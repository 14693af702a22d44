/*
 * Tests the cache that loads each image once and shares its texture. A texture can be found under
 * the name it was asked for and under its full path. Removal follows reference counts, so the
 * tests drain the autorelease pool before they ask for unused textures to be dropped. The last
 * test covers the frame cache too, because frames hold the textures they are cut from.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"

using namespace engine;
using rendertest::RenderTest;

namespace {

class TextureCacheTest : public RenderTest {};

TEST_F(TextureCacheTest, LoadsOnceThroughFileUtilsWithSizesInPixelsAndPoints) {
    TextureCache* cache = TextureCache::getInstance();
    Texture2D* t = cache->addImage("red_3x5.png");
    ASSERT_NE(t, nullptr);
    // The second request returns the same object, and the size of 1 shows that it added no second
    // entry.
    EXPECT_EQ(cache->addImage("red_3x5.png"), t);
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_EQ(t->getPixelsWide(), 3);
    EXPECT_EQ(t->getPixelsHigh(), 5);
    EXPECT_EQ(t->getContentSize(), Size(1.5f, 2.5f));
    EXPECT_EQ(t->getPath(), SPROUT_FIXTURES "/render/red_3x5.png");
    EXPECT_EQ(cache->textureForKey("red_3x5.png"), t);
    EXPECT_EQ(cache->textureForKey(t->getPath()), t);
    // The fixture dot.png exists but was not loaded in this test. A lookup by key never loads, so
    // it gives null.
    EXPECT_EQ(cache->textureForKey("dot.png"), nullptr);
}

TEST_F(TextureCacheTest, MissingOrMalformedImageGivesNothingAndOneLogLine) {
    // The empty name is treated like any other file that cannot be read.
    for (const char* file : {"nowhere.png", "broken.png", ""}) {
        Log::clearRecent();
        EXPECT_EQ(TextureCache::getInstance()->addImage(file), nullptr) << file;
        EXPECT_EQ(Log::recent().size(), 1u) << file;
        EXPECT_EQ(TextureCache::getInstance()->size(), 0u) << file;
    }
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsTexturesSomethingElseHolds) {
    TextureCache* cache = TextureCache::getInstance();
    RefPtr<Sprite> sprite(Sprite::create("red_3x5.png"));
    cache->addImage("dot.png");
    // Until the pool lets go, dot.png would count as used by something besides the cache.
    AutoreleasePool::instance().drain();
    ASSERT_EQ(cache->size(), 2u);

    cache->removeUnusedTextures();
    EXPECT_EQ(cache->size(), 1u);
    EXPECT_EQ(cache->textureForKey("red_3x5.png"), sprite->getTexture());
    EXPECT_EQ(cache->textureForKey("dot.png"), nullptr);

    // This empties the cache even of textures in use. The sprite still owns its texture, as the
    // width read below shows.
    cache->removeAllTextures();
    EXPECT_EQ(cache->size(), 0u);
    EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 3);
}

TEST_F(TextureCacheTest, PurgingCachedDataDropsUnusedFramesAndThenTheirTextures) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    TextureCache::getInstance()->addImage("dot.png");
    RefPtr<Sprite> held(Sprite::createWithSpriteFrameName("a.png"));
    AutoreleasePool::instance().drain();

    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 1u);
    EXPECT_NE(SpriteFrameCache::getInstance()->spriteFrameByName("a.png"), nullptr);
    // The frame a.png is still held, and it keeps the texture of the sheet alive. The frame b.png
    // and dot.png have no other owner and go.
    EXPECT_EQ(TextureCache::getInstance()->size(), 1u);
    EXPECT_NE(TextureCache::getInstance()->textureForKey("sheet.png"), nullptr);

    held.reset();
    AutoreleasePool::instance().drain();
    // One call has to empty both caches. The frames are dropped first, since a texture still held
    // by a cached frame would not count as unused.
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(SpriteFrameCache::getInstance()->size(), 0u);
    EXPECT_EQ(TextureCache::getInstance()->size(), 0u);
}

}  // namespace
