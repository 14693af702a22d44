/*
 * Loads the sign-in layout from the built resources and checks its sizes, pictures, touch
 * behaviour and effect frames. The fixture sets up a 320 x 480 design on a 640 x 960 frame with a
 * content scale of 2, then reads the widget tree into root. The tree stays outside the scene until
 * a test adds it through a TouchGroup. Director, log and caches are shared by the whole process,
 * so set-up and tear-down bring them back to a known state.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

constexpr const char* kLayout = "GameResHD/360Login_1/360Login_1.json";

// The sign-in layout as the game loads it: from the built resources, pictures at twice the
// point size.
class LoginLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director* d = Director::getInstance();
        d->reset();
        d->setFrameSize({640, 960});
        // The frame is exactly twice the design on both axes, so ShowAll leaves no bars at the
        // edges.
        d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
        // Read before it is changed, so that TearDown can put the old scale back.
        previousScale = d->getContentScaleFactor();
        d->setContentScaleFactor(2);
        FileUtils::getInstance()->setResourceRoot(SPROUT_RESOURCES);
        FileUtils::getInstance()->setSearchPaths({"GameResHD"});
        // Emptied just before loading, so that whatever LoadsWithEveryPicture finds in the log
        // comes from this set-up.
        Log::clearRecent();
        scene = Scene::create();
        d->runWithScene(scene);
        // Loaded last, because the search path and the content scale have to be in place when the
        // pictures are read. A failed load leaves root null, which is why the tests that use it
        // assert it first.
        root = LayoutReader::widgetFromFile(kLayout);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // Other suites measure pictures in pixels; the reset leaves the scale alone.
        Director::getInstance()->setContentScaleFactor(previousScale);
        // Both caches are emptied so that later suites do not pick up frames or textures loaded
        // here at scale 2.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
    }

    Scene* scene = nullptr;
    Widget* root = nullptr;
    float previousScale = 1;
};

TEST_F(LoginLayoutTest, LoadsWithEveryPicture) {
    ASSERT_NE(root, nullptr);
    // The streamed front() is evaluated only when the check fails, so it is not called on an empty
    // log.
    EXPECT_TRUE(Log::recent().empty()) << Log::recent().front();
    EXPECT_FALSE(Log::contains("no picture"));
    EXPECT_EQ(root->getSize(), Size(320, 480));
}

TEST_F(LoginLayoutTest, PicturesAreDrawnAtTwiceTheirPointSize) {
    ASSERT_NE(root, nullptr);
    struct Case {
        const char* widget;
        const char* picture;
        Vec2 position;
        Size size;
    };
    // The button appears twice because its normal and pressed pictures must both fit the same 200
    // x 60 widget, which takes 400 x 120 pixels each.
    for (const Case& c : {Case{"bg", "360Login_1/bg.png", {160, 240}, {320, 480}},
                          Case{"go", "360Login_1/go.png", {160, 110}, {200, 60}},
                          Case{"go", "360Login_1/go_on.png", {160, 110}, {200, 60}}}) {
        SCOPED_TRACE(c.picture);
        Widget* w = helper::seekWidgetByName(root, c.widget);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->getPosition(), c.position);
        EXPECT_EQ(w->getSize(), c.size);
        Texture2D* tex = TextureCache::getInstance()->addImage(c.picture);
        ASSERT_NE(tex, nullptr);
        EXPECT_EQ(tex->getPixelsWide(), 2 * c.size.width);
        EXPECT_EQ(tex->getPixelsHigh(), 2 * c.size.height);
    }
    EXPECT_NE(dynamic_cast<ImageView*>(helper::seekWidgetByName(root, "bg")), nullptr);
}

TEST_F(LoginLayoutTest, GoButtonTakesATapAndShowsItsPressedPicture) {
    ASSERT_NE(root, nullptr);
    TouchGroup* group = TouchGroup::create();
    // The loaded tree has to be in a TouchGroup that is itself in the scene before its button can
    // receive touches.
    group->addWidget(root);
    scene->addChild(group);
    auto* go = dynamic_cast<Button*>(helper::seekWidgetByName(root, "go"));
    ASSERT_NE(go, nullptr);
    uitest::Events events;
    events.listen(go);

    EXPECT_EQ(go->describePicture(), "360Login_1/go.png");
    // This is the button's centre; at 200 x 60 points it covers x 60..260 and y 80..140.
    uitest::touches()->touchesBegan({{1, {160, 110}}});
    EXPECT_EQ(go->describePicture(), "360Login_1/go_on.png");
    uitest::touches()->touchesEnded({{1, {160, 110}}});
    EXPECT_EQ(go->describePicture(), "360Login_1/go.png");
    EXPECT_EQ(events.seen,
              (std::vector<TouchEventType>{TouchEventType::Began, TouchEventType::Ended}));

    // The backdrop around the button does not answer touches.
    events.seen.clear();
    // Y 300 is above the button's top edge at 140 but still over the backdrop.
    uitest::touches()->touchesBegan({{1, {160, 300}}});
    uitest::touches()->touchesEnded({{1, {160, 300}}});
    EXPECT_TRUE(events.seen.empty());
}

// The screen loads the victory effects' sheet when it is built.
TEST_F(LoginLayoutTest, EffectsSheetHoldsShineAndStarFrames) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("win_tx.plist"));
    struct Case {
        const char* pattern;
        int first, last;
        Size points;
    };
    // The two digits are zero-padded, so the loop asks for WIN_10000.png to WIN_10007.png and
    // Xing_10001.png to Xing_10005.png. Sizes are in points, not pixels.
    for (const Case& c :
         {Case{"WIN_100%02d.png", 0, 7, {150, 150}}, Case{"Xing_100%02d.png", 1, 5, {60, 60}}}) {
        for (int i = c.first; i <= c.last; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, c.pattern, i);
            SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            ASSERT_NE(f, nullptr) << name;
            EXPECT_EQ(f->getOriginalSize(), c.points) << name;
        }
    }
    // These names lie just outside the ranges: one past the last WIN frame and one before the
    // first Xing frame.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("WIN_10008.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("Xing_10000.png"), nullptr);
}

}  // namespace
