/*
 * Opens the hub's tip window over a host screen and checks its picture, where its confirm button
 * leads, how it holds back touches, its opening growth and what a failed build leaves behind. A
 * window is created, added to the host and only then given its type, which decides both the
 * picture and the confirm's target. The host serves as the witness: its child count tells whether
 * the window has gone, and its press count whether a touch came through.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/ui/Widget.h"
#include "hub/tipWindows.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
// In the order of types 1 to 5; types 0 and 6 show none of them.
const char* const kPictures[] = {"dengji", "jiyi", "fanying", "guanka", "shiziliang"};
}

class tipWindowsTest : public ScreenTestEnv {
  protected:
    // Gives nullptr when the window cannot be built, so callers that test for it stop before using
    // a widget.
    tipWindows* openTip(HostScreen* host, int type) {
        tipWindows* t = tipWindows::create();
        if (!t) return nullptr;
        host->addChild(t, 10);
        t->setWindowsTpe(type);
        step();
        return t;
    }
    // The picture widgets shown, joined by spaces.
    std::string shownPictures(tipWindows* t) {
        // A widget the layout lacks counts as hidden. Joining all the visible names makes a second
        // picture left showing fail the comparison too.
        std::string shown;
        for (const char* name : kPictures) {
            ui::Widget* w = t->widget(name);
            if (w && w->isVisible()) shown += shown.empty() ? name : std::string(" ") + name;
        }
        return shown;
    }
};

TEST_F(tipWindowsTest, EachTypeShowsItsPictureAndItsConfirmLeadsOn) {
    struct Case {
        int type;
        int sex;
        const char* picture;
        bool close;
        const char* leadsTo;  // "" closes the window; nullptr does nothing
        int sceneId;
    };
    const Case cases[] = {
        {0, 1, "", true, "", 0},
        {1, 1, "dengji", true, "BigCheckPoints", 10},
        {2, 0, "jiyi", true, "KuangChangListjy", 0},
        {3, 1, "fanying", true, "KuangChangList", 0},
        {4, 0, "guanka", true, "ShiJieEnter", 0},
        {5, 1, "shiziliang", true, "ShiJieEnter", 0},
        {6, 0, "", true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The confirm may have replaced the screen and set sceneId, so each case starts from a
        // fresh environment; the last one is left for the fixture's own TearDown.
        TearDown();
        SetUp();
        GameData::SharedGameData()->role->sex = c.sex;
        HostScreen* host = openHost();
        tipWindows* t = openTip(host, c.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->getWindowsType(), c.type);
        EXPECT_EQ(shownPictures(t), c.picture);
        EXPECT_EQ(t->widget("touxiang")->describePicture(),
                  c.sex == 1 ? "TipWindows_1/nan.png" : "TipWindows_1/nv.png");
        EXPECT_EQ(t->widget("close")->isVisible(), c.close);
        tapNode(t->widget("ok"));
        step();
        if (!c.leadsTo) {
            EXPECT_EQ(t->getParent(), host);
            EXPECT_FALSE(Log::contains("not built yet"));
        } else if (*c.leadsTo == 0) {
            // With the window open the host has two children, so one means that the window has
            // removed itself.
            EXPECT_EQ(host->getChildrenCount(), 1u);
        } else if (std::string(c.leadsTo) == "BigCheckPoints" ||
                   std::string(c.leadsTo) == "ShiJieEnter" ||
                   std::string(c.leadsTo).rfind("KuangChangList", 0) == 0) {
            advance(0.1);
            EXPECT_EQ(screenName(), c.leadsTo);
        } else {
            EXPECT_TRUE(
                Log::contains(std::string("the ") + c.leadsTo + " screen is not built yet"));
            // The entry leaves the current screen, and the window, in place.
            EXPECT_EQ(screenName(), "HostScreen");
            EXPECT_EQ(t->getParent(), host);
        }
        EXPECT_EQ(GameData::SharedGameData()->sceneId, c.sceneId);
    }
}

TEST_F(tipWindowsTest, SwallowsTouchesUntilClosed) {
    HostScreen* host = openHost();
    tipWindows* t = openTip(host, 2);
    // One tap near the corner and one further in: the window must hold back touches beside its
    // frame as well as on it.
    tap(5, 5);
    tap(160, 240);
    EXPECT_EQ(host->presses, 0);
    tapNode(t->widget("close"));
    EXPECT_EQ(host->getChildrenCount(), 1u);
    tap(160, 240);
    EXPECT_EQ(host->presses, 1);
}

TEST_F(tipWindowsTest, FrameGrowsFromAThirdInAFifthOfASecond) {
    HostScreen* host = openHost();
    tipWindows* t = tipWindows::create();
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->widget("bj")->getScale(), 0.3f);
    host->addChild(t, 10);
    advance(0.1);
    // Halfway through the 0.2 seconds the scale is 0.3 + 0.7 / 2 = 0.65, with a little room for
    // whole frames. After 0.22 seconds in all it must rest at exactly 1.
    EXPECT_NEAR(t->widget("bj")->getScale(), 0.65, 0.02);
    advance(0.12);
    EXPECT_FLOAT_EQ(t->widget("bj")->getScale(), 1.0f);
}

TEST_F(tipWindowsTest, MissingLayoutGivesNoWindow) {
    // The fixtures directory holds no layout for the window, so create() must give nullptr and
    // name the file in the log.
    FileUtils::getInstance()->setResourceRoot(SPROUT_FIXTURES);
    EXPECT_EQ(tipWindows::create(), nullptr);
    EXPECT_TRUE(Log::contains("TipWindows_1.json"));
}

TEST_F(tipWindowsTest, AWindowThatCannotBeBuiltLeavesTheClockRunning) {
    // The host is opened before the resource root changes, so that only the window's own build
    // fails; the director must not be left paused by it.
    openHost();
    FileUtils::getInstance()->setResourceRoot(SPROUT_FIXTURES);
    ASSERT_EQ(tipWindows::create(), nullptr);
    EXPECT_FALSE(Director::getInstance()->isPaused());
}
