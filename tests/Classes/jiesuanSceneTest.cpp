#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "adventure/jiesuanScene.h"
#include "adventure/shengjiScene.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class jiesuanSceneTest : public ScreenTestEnv {
  protected:
    jiesuanScene* openBox(HostScreen* host) {
        jiesuanScene* box = jiesuanScene::create();
        if (box) host->addChild(box, 2000);
        step();
        return box;
    }
    static int running(ui::Widget* w) {
        auto* image = dynamic_cast<ui::ImageView*>(w);
        return image ? static_cast<int>(image->getPictureRenderer()->getNumberOfRunningActions())
                     : -1;
    }
};

TEST_F(jiesuanSceneTest, TheServersFiguresStarsAndCharacters) {
    struct Case {
        int stars, seconds;
        const char* time;
        const char* chars[3];
        const char* shown;  // the character widgets shown
    };
    const Case cases[] = {
        {0, 75, "01:15", {"一", "", "三"}, "13"},
        {3, 25, "00:25", {"", "", ""}, ""},
        {2, 59, "00:59", {"大", "小", "人"}, "123"},
        // A reply's nonsense stays within the box: no minus sign, never past 99:59.
        {1, -5, "00:00", {"", "", ""}, ""},
        {1, 100000000, "99:59", {"", "", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        TearDown();
        SetUp();
        GameData* data = GameData::SharedGameData();
        data->role->sex = 0;
        data->reward->expGain = 20;
        data->result->stars = c.stars;
        data->result->playSeconds = c.seconds;
        for (int k = 0; k < 3; ++k) copyFixed(data->result->learnedChars[k], c.chars[k]);
        copyFixed(data->result->learnedChars[3], "十");  // a fourth is never shown
        jiesuanScene* box = openBox(openHost());
        ASSERT_NE(box, nullptr);
        const kit::ScreenLayout& ui = box->layout();
        EXPECT_EQ(ui.widget("jingyan")->describeText(), "20");
        EXPECT_EQ(ui.widget("time")->describeText(), c.time);
        EXPECT_EQ(ui.widget("touxiang")->describePicture(), "jiesuan_1/nv.png");
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(running(ui.widget("xing_" + std::to_string(k))), k <= c.stars ? 1 : 0) << k;
        std::string shown;
        for (int k = 1; k <= 3; ++k)
            if (ui.widget("zi" + std::to_string(k))->isVisible()) shown += std::to_string(k);
        EXPECT_EQ(shown, c.shown);
        if (*c.chars[0]) {
            EXPECT_EQ(ui.widget("zi1")->describePicture(),
                      std::string("zi/") + c.chars[0] + ".png");
        }
        for (const char* shine : {"texiao", "texiao1", "texiao2"})
            EXPECT_EQ(running(ui.widget(shine)), 1);
        EXPECT_NE(box->getChildByName("snow"), nullptr);
    }
}

TEST_F(jiesuanSceneTest, ContinueShowsTheLevelUpOnlyWhenTheLevelRose) {
    for (int before : {4, 5}) {
        SCOPED_TRACE(before);
        TearDown();
        SetUp();
        RoleData* role = GameData::SharedGameData()->role;
        role->previousLevel = before;
        role->level = 5;
        HostScreen* host = openHost();
        jiesuanScene* box = openBox(host);
        tapNode(box->layout().widget("jixu"));
        step();
        if (before == 5) {
            EXPECT_EQ(screenName(), "SmallCheckPoints");
            continue;
        }
        bool up = false;
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            up = up || dynamic_cast<shengjiScene*>(c);
        EXPECT_TRUE(up);
        EXPECT_EQ(screenName(), "HostScreen");
        advance(1.05);
        EXPECT_EQ(screenName(), "HostScreen");  // the badge stays a second
        advance(1.2);
        EXPECT_EQ(screenName(), "SmallCheckPoints");
    }
}

TEST_F(jiesuanSceneTest, ShareNamesTheChapterAndTheCheckpointInIt) {
    for (auto [id, chapter, checkpoint] : {std::tuple{1020, 2, 10}, std::tuple{1021, 3, 1}}) {
        SCOPED_TRACE(id);
        TearDown();
        SetUp();
        GameData::SharedGameData()->role->checkPointId = id;
        jiesuanScene* box = openBox(openHost());
        tapNode(box->layout().widget("fenxiang"));
        EXPECT_EQ(calls("guankashu"), 0);
        holdParentalGate();
        ASSERT_EQ(calls("guankashu"), 1);
        const PlatformCall& call = PlatformSide::current()->calls().back();
        EXPECT_EQ(call.args, (std::vector<int>{chapter, checkpoint}));
    }
}
