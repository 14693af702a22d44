/*
 * Drives a reminder overlay on top of a host screen and checks what a player would see while a
 * crab walks across it for five seconds. Each test opens a host, adds the reminder with a type,
 * moves the clock forward, then reads the current screen, the shared game data, the log or the
 * overlay's nodes. Types 1 to 5 lead on to another screen when the walk ends, while other values
 * leave the overlay in place. Tests that loop over cases rebuild the whole environment for each
 * one, because screens, game data and log would otherwise carry over.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "account/yanbaoScene.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class yanbaoSceneTest : public ScreenTestEnv {
  protected:
    // A negative type skips settype, so the reminder keeps its initial type. The pointer returned
    // is not an owning one: a test that looks at the reminder after it may have left the host must
    // hold it in a RefPtr.
    yanbaoScene* remind(HostScreen* host, int type) {
        yanbaoScene* r = yanbaoScene::create();
        if (!r) return nullptr;
        if (type >= 0) r->settype(type);
        host->addChild(r, 3000);
        return r;
    }
    Node* crab(yanbaoScene* r) { return r->getChildByTag(yanbaoScene::kCrabTag); }
};

TEST_F(yanbaoSceneTest, CrabWalksAwayForFiveSecondsThenTheModeOpens) {
    struct Case {
        int type;
        int sceneId;  // after the walk; 0: unchanged
        const char* screen;
    };
    // Only type 3 is expected to write sceneId; the other four must leave it alone.
    const Case cases[] = {
        {1, 0, "KuangChangList"},   {2, 0, "qinzilist"},   {3, 11, "SmallCheckPoints"},
        {4, 0, "KuangChangListjy"}, {5, 0, "ShiJieEnter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // The framework has already run SetUp once, so each round first tears that environment
        // down before building a fresh one.
        TearDown();
        SetUp();
        HostScreen* host = openHost();
        // A value other than the initial 0, so that an unwanted reset to 0 would show up as a
        // change.
        GameData::SharedGameData()->sceneId = 2;
        // Held here: the reminder may leave its screen, and so be freed, while the test looks on.
        RefPtr<yanbaoScene> r(remind(host, c.type));
        ASSERT_NE(r.get(), nullptr);
        EXPECT_EQ(r->gettype(), c.type);
        std::string notBuilt = std::string("the ") + c.screen + " screen is not built yet";
        // The rfind at position 0 is a prefix test, so it accepts both KuangChangList and
        // KuangChangListjy.
        bool built = std::string(c.screen) == "qinzilist" ||
                     std::string(c.screen) == "SmallCheckPoints" ||
                     std::string(c.screen) == "ShiJieEnter" ||
                     std::string(c.screen).rfind("KuangChangList", 0) == 0;
        // The checks bracket the five seconds: nothing has opened at 4.9, sceneId is read at 5.05
        // and the screen at 5.15.
        advance(4.9);
        EXPECT_FALSE(Log::contains(notBuilt));
        EXPECT_EQ(screenName(), "HostScreen");
        advance(0.15);
        EXPECT_EQ(GameData::SharedGameData()->sceneId, c.sceneId ? c.sceneId : 2);
        advance(0.1);
        if (built) {
            EXPECT_EQ(screenName(), c.screen);
        } else {
            EXPECT_TRUE(Log::contains(notBuilt));
            // An entry whose screen is still to come leaves the current one in place, usable.
            EXPECT_EQ(screenName(), "HostScreen");
        }
        EXPECT_EQ(r->getParent(), nullptr);
    }
}

TEST_F(yanbaoSceneTest, PictureAndCrabWithItsWalk) {
    HostScreen* host = openHost();
    RefPtr<yanbaoScene> r(remind(host, 3));
    // Type 3 replaces the screen before the last checks, so the crab is held too and its final
    // position can still be read.
    RefPtr<Node> c(crab(r.get()));
    ASSERT_NE(c.get(), nullptr);
    // Only the first nine characters are compared, since the rest of the frame's name changes as
    // the legs move.
    EXPECT_EQ(c->describePicture().substr(0, 9), "pangxie00");
    EXPECT_NEAR(c->getPositionX(), 25, 0.5);
    EXPECT_NEAR(c->getPositionY(), 75, 0.5);
    EXPECT_EQ(c->getScale(), 1.0f);
    step();
    Node* picture = nullptr;
    for (Node* n : r->getChildren())
        if (n->describePicture() == "shilibaohu.png") picture = n;
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(picture->getPosition(), Vec2(0, 0));
    // Halfway: half the way and half the shrinking, and the legs keep moving.
    std::string before = c->describePicture();
    // One frame is taken off for the step() above, which makes 2.5 seconds in all. The walk goes
    // from (25, 75) to (215, 375), so half of it adds 95 and 150, and the scale is midway between
    // 1 and 0.3, at 0.65.
    advance(2.5 - 1.0 / 60);
    EXPECT_NEAR(c->getPositionX(), 25 + 95, 0.01);
    EXPECT_NEAR(c->getPositionY(), 75 + 150, 0.01);
    EXPECT_NEAR(c->getScale(), 0.65, 0.001);
    advance(0.05);
    EXPECT_NE(c->describePicture(), before);
    advance(2.6);
    EXPECT_NEAR(c->getPositionX(), 215, 0.01);
    EXPECT_NEAR(c->getPositionY(), 375, 0.01);
    EXPECT_NEAR(c->getScale(), 0.3, 0.001);
}

TEST_F(yanbaoSceneTest, TheLargeTabletDoublesTheWalk) {
    // Set before the reminder is created, because its starting position is already doubled when
    // first read.
    Device::setKind(DeviceKind::LargeTablet);
    HostScreen* host = openHost();
    yanbaoScene* r = remind(host, 0);
    Node* c = crab(r);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getPosition(), Vec2(50, 150));
    advance(5.1);
    EXPECT_NEAR(c->getPositionX(), 430, 0.01);
    EXPECT_NEAR(c->getPositionY(), 750, 0.01);
}

TEST_F(yanbaoSceneTest, TapsNeitherSkipNorReachTheScreenBelow) {
    HostScreen* host = openHost();
    tap(160, 240);
    // Shows that this tap does reach the host when nothing covers it, so a count still at 1 later
    // means the reminder took the taps.
    ASSERT_EQ(host->presses, 1);
    remind(host, 3);
    // Eight taps, half a second apart, run from (0, 0) to (280, 420) and end at 4 seconds, before
    // the walk is over.
    for (int i = 0; i < 8; ++i) {
        tap(40.0f * i, 60.0f * i);
        advance(0.5);
    }
    EXPECT_EQ(host->presses, 1);
    EXPECT_EQ(screenName(), "HostScreen");
    advance(1.1);
    EXPECT_EQ(screenName(), "SmallCheckPoints");
}

TEST_F(yanbaoSceneTest, WithoutATypeItStaysAfterTheWalk) {
    // Covers a type never set, an explicit 0 and 6, the first value past the last mode.
    for (int type : {-1, 0, 6}) {
        SCOPED_TRACE(type);
        TearDown();
        SetUp();
        HostScreen* host = openHost();
        yanbaoScene* r = remind(host, type);
        EXPECT_EQ(r->gettype(), type < 0 ? 0 : type);
        advance(6);
        EXPECT_EQ(r->getParent(), host);
        EXPECT_FALSE(Log::contains("not built yet"));
        EXPECT_EQ(GameData::SharedGameData()->sceneId, 0);
        // The reminder that stays goes on swallowing touches even after its walk.
        tap(160, 240);
        EXPECT_EQ(host->presses, 0);
    }
}

// A missing or damaged crab picture neither freezes the hub nor takes its touches: the mode
// opens at once, and one line names the sheet.
TEST_F(yanbaoSceneTest, WithoutItsPictureTheReminderGoesOnAtOnce) {
    struct Case {
        const char* name;
        bool damaged;  // the sheet is there but its picture is not a PNG
    };
    for (const Case& c : {Case{"missing", false}, Case{"damaged", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        char name[] = "/tmp/sprout-yanbao-XXXXXX";
        std::string dir = mkdtemp(name) ? name : "/tmp";
        if (c.damaged) {
            std::ifstream sheet(SPROUT_RESOURCES "/GameResHD/yanbao.plist");
            std::ofstream(dir + "/yanbao.plist") << sheet.rdbuf();
            std::ofstream(dir + "/yanbao.png") << "not a picture";
        }
        std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
        // Searched first, the damaged copy hides the real sheet. For the missing case the empty
        // directory becomes the only path, so no sheet is found at all.
        paths.insert(paths.begin(), dir);
        FileUtils::getInstance()->setSearchPaths(paths);
        if (!c.damaged) FileUtils::getInstance()->setSearchPaths({dir});
        // Frames cached by an earlier screen would otherwise supply the crab without reading the
        // files.
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        HostScreen* host = openHost();
        Log::clearRecent();
        RefPtr<yanbaoScene> r(remind(host, c.damaged ? 1 : 0));
        ASSERT_NE(r.get(), nullptr);
        tap(160, 240);
        EXPECT_EQ(host->presses, 1);
        advance(0.2);
        if (c.damaged) {
            EXPECT_EQ(screenName(), "KuangChangList");
        } else {
            EXPECT_EQ(r->getParent(), nullptr);
        }
        size_t lines = 0;
        // Adds one for each line that starts with the message, so a repeated warning fails as well
        // as an absent one.
        for (const auto& l : Log::recent()) lines += l.find("yanbaoScene: no crab picture") == 0;
        EXPECT_EQ(lines, 1u);
        EXPECT_TRUE(Log::contains("yanbao.plist"));
        std::filesystem::remove_all(dir);
    }
}

// The child looking far away is the role's own boy or girl, and a badge counts the walk's
// seconds down, 5 to 1, to 0 as the mode opens.
TEST_F(yanbaoSceneTest, TheChildIsTheRolesOwnAndTheSecondsCountDown) {
    for (int sex : {1, 0}) {
        SCOPED_TRACE(sex);
        TearDown();
        SetUp();
        GameData::SharedGameData()->role->sex = sex;
        HostScreen* host = openHost();
        RefPtr<yanbaoScene> r(remind(host, 0));
        step();
        Node* child = named(sex ? "child_boy" : "child_girl", r.get());
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->describePicture(), sex ? "yanbao_nan.png" : "yanbao_nv.png");
        EXPECT_EQ(named(sex ? "child_girl" : "child_boy", r.get()), nullptr);
        ASSERT_NE(named("countdown_badge", r.get()), nullptr);
        auto* countdown = dynamic_cast<Label*>(named(yanbaoScene::kCountdownName, r.get()));
        ASSERT_NE(countdown, nullptr);
        std::vector<std::string> seen{countdown->getString()};
        // Samples 360 frames, six seconds, and records the text only when it changes. The
        // comparison therefore catches a skipped number, a wrong order or a count that goes on
        // past 0.
        for (int frame = 0; frame < 60 * 6; ++frame) {
            advance(1.0 / 60);
            if (countdown->getString() != seen.back()) seen.push_back(countdown->getString());
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    }
}
