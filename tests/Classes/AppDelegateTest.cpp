/*
 * Checks how the app adapts to a device and how it behaves at launch, in the background and on
 * return. The choice of folder, design size and scale is a plain function, tested from a table
 * without any environment. The other tests launch a real AppDelegate and read the outcome from the
 * shared Director, FileUtils and AudioEngine. As those objects are shared, a test first gives them
 * values that differ from what launch should set.
 */
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "support/GameTestEnv.h"

using namespace engine;

// The last small-phone rows sit one unit either side of 1136: 1135 and 1137 both fall back to
// "resources_iphone", so the long side must match exactly, not merely reach a limit.
TEST(FrameSettings, TheDeviceTableChoosesTheRow) {
    struct Case {
        DeviceKind kind;
        Size frame;
        const char* dir;
        Size design;
        float scale;
        ResolutionPolicy policy;
    };
    // The landscape rows keep their folders and content scales but show the portrait design
    // area whole: 320x480 points, or 640x960 on the tablet whose design units are doubled.
    const Case cases[] = {
        {DeviceKind::Android, {640, 960}, "GameResHD", {320, 480}, 2, ResolutionPolicy::ShowAll},
        {DeviceKind::Android, {1080, 1920}, "GameResHD", {320, 480}, 2, ResolutionPolicy::ShowAll},
        {DeviceKind::SmallPhone,
         {1136, 640},
         "resources_iphonehd",
         {320, 480},
         2,
         ResolutionPolicy::ShowAll},
        // Phones are held upright: the long side tells the model.
        {DeviceKind::SmallPhone,
         {640, 1136},
         "resources_iphonehd",
         {320, 480},
         2,
         ResolutionPolicy::ShowAll},
        {DeviceKind::SmallPhone,
         {640, 960},
         "resources_iphone",
         {320, 480},
         2,
         ResolutionPolicy::ShowAll},
        {DeviceKind::SmallPhone,
         {1135, 640},
         "resources_iphone",
         {320, 480},
         2,
         ResolutionPolicy::ShowAll},
        {DeviceKind::SmallPhone,
         {1137, 640},
         "resources_iphone",
         {320, 480},
         2,
         ResolutionPolicy::ShowAll},
        {DeviceKind::LargeTablet,
         {2048, 1536},
         "resources_ipadhd",
         {640, 960},
         1,
         ResolutionPolicy::ShowAll},
    };
    for (const Case& c : cases) {
        // Several rows share a folder, so the width is added to tell a failing one from the
        // others.
        SCOPED_TRACE(std::string(c.dir) + " " + std::to_string(c.frame.width));
        FrameSettings s = chooseFrameSettings(c.kind, c.frame);
        EXPECT_EQ(s.resourceDirectory, c.dir);
        EXPECT_EQ(s.designSize, c.design);
        EXPECT_FLOAT_EQ(s.contentScale, c.scale);
        EXPECT_EQ(s.policy, c.policy);
    }
}

class AppDelegateTest : public GameTestEnv {};

TEST_F(AppDelegateTest, StartAdaptsTheFrameAndShowsTheLogo) {
    Director* d = Director::getInstance();
    d->setFrameSize({1080, 1920});
    // One second per frame is far from the expected 1/60, so the check below can pass only if
    // launch sets the interval.
    d->setAnimationInterval(1.0);
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The folder chosen from the table gains a trailing slash when it becomes the search path.
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), std::vector<std::string>{"GameResHD/"});
    EXPECT_EQ(d->getWinSize(), Size(320, 480));
    EXPECT_FLOAT_EQ(d->getContentScaleFactor(), 2);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_FLOAT_EQ(d->getMinimumTouchSize(), 44);
    // A 16:9 frame shows the whole design area with bars above and below.
    EXPECT_FLOAT_EQ(d->getViewport().size.width, 1080);
    EXPECT_FLOAT_EQ(d->getViewport().size.height, 1620);
    EXPECT_FLOAT_EQ(d->getViewport().origin.y, 150);
    EXPECT_EQ(screenName(), "LogoScene");
}

TEST_F(AppDelegateTest, LaunchSetsTheMusicUnderTheVoices) {
    // The audio engine outlives a single test, so it is reset to keep an earlier volume from
    // satisfying the check.
    AudioEngine::getInstance()->reset();
    AppDelegate app;
    app.applicationDidFinishLaunching();
    EXPECT_FLOAT_EQ(AudioEngine::getInstance()->getMusicVolume(), 0.6f);
}

TEST_F(AppDelegateTest, BackgroundStopsTheLoopAndPausesMusic) {
    AppDelegate app;
    app.applicationDidFinishLaunching();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    // A step taken in the background must leave the total time where it was, so scheduled work
    // does not run on while the app is hidden.
    double before = Director::getInstance()->getTotalTime();
    step();
    EXPECT_EQ(Director::getInstance()->getTotalTime(), before);
    app.applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
    // The audio records are searched by kind, which proves that both events happened but says
    // nothing of their order or number.
    std::vector<std::string> kinds;
    for (const auto& r : audio->records()) kinds.push_back(r.kind);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "pause-music"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "resume-music"), kinds.end());
}
