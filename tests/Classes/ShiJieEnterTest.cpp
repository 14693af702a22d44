/*
 * Tests the world map, where a tap on a region explains why it is closed or leads on to its jigsaw
 * or repeat screen. The child's level and checkpoint decide which regions are open. For an open
 * region the map asks for its stage and, if the character states are not known yet, for those as
 * well, before it changes screen. What is learned stays in the shared region data, so several
 * tests open the map twice to see which requests are skipped. Replies are scripted, and the sent
 * list keeps growing through a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/ui/Widget.h"
#include "kit/ShownScreen.h"
#include "support/ScreenTestEnv.h"
#include "world/ShiJieEnter.h"
#include "world/ShiJiePT.h"
#include "world/ShiJieRepeat.h"

using namespace engine;

class ShiJieEnterTest : public ScreenTestEnv {
  protected:
    // Level and checkpoint are set before the map opens. A tenth of a second is enough because
    // shownScreen() already returns the incoming screen during a transition. The result is null if
    // another screen is shown. Calling this again opens a new map over the same region data.
    ShiJieEnter* openMap(int level, int checkPointId) {
        GameData* data = GameData::SharedGameData();
        data->role->level = level;
        data->role->checkPointId = checkPointId;
        SceneManager::SharedSceneManager()->Go(Screen::ShiJieEnter);
        advance(0.1);
        return dynamic_cast<ShiJieEnter*>(kit::shownScreen());
    }
    // Returns a reference to the live data, so a test sees what later replies write without
    // fetching it again.
    WorldRegion& region(int r) { return GameData::SharedGameData()->regions[r]; }
    // The region's name in the request counts from 1: region 0 is asked for as pt1001.
    static std::string body2120(int r) {
        return "[{\"id\":\"2120\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"pt100" +
               std::to_string(r + 1) + "\",\"tt\":\"T\"}]\n";
    }
};

TEST_F(ShiJieEnterTest, RegionsOpenAboveTheirLevelOnceTheirChapterIsDone) {
    struct Case {
        int level, checkPointId;
        bool huoshan, bingyuan;
    };
    // Region 0 wants level 4 and checkpoint 1010, region 1 level 7 and 1020.
    const Case cases[] = {{3, 1010, false, false}, {4, 1009, false, false}, {4, 1010, true, false},
                          {7, 1020, true, true},   {6, 1020, true, false},  {7, 1019, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.checkPointId));
        ShiJieEnter* map = openMap(c.level, c.checkPointId);
        ASSERT_NE(map, nullptr);
        // A closed region is grey and carries its badge; open ones carry none.
        EXPECT_EQ(map->widget("huoshan")->isBright(), c.huoshan);
        EXPECT_EQ(map->widget("bingyuan")->isBright(), c.bingyuan);
        EXPECT_EQ(named("lock", map->widget("huoshan")) == nullptr, c.huoshan);
        // Stays closed in all rows, as the highest level tried is 7 and this region opens at 12.
        EXPECT_FALSE(map->widget("shamo")->isBright());
        EXPECT_EQ(map->widget("huoshan")->getTag(), 30);
    }
}

TEST_F(ShiJieEnterTest, ALevelFourChildAtCheckpoint1009HearsWhyEveryRegionIsClosed) {
    ShiJieEnter* map = openMap(4, 1009);
    ASSERT_NE(map, nullptr);
    // Level 4 is enough for the first region, so it gives the chapter alone; the others lack both
    // and give two reasons.
    const std::pair<const char*, const char*> cases[] = {
        {"huoshan", "闯完第1章开放"},          {"bingyuan", "7级开放，闯完第2章开放"},
        {"kongdao", "9级开放，闯完第3章开放"}, {"haidi", "11级开放，闯完第4章开放"},
        {"shamo", "12级开放，闯完第5章开放"},
    };
    for (const auto& [region, why] : cases) {
        SCOPED_TRACE(region);
        // The badge shows each reason on a line of its own.
        std::string badge;
        // The lines are joined with the same full-width comma the message uses, so badge and
        // message can be compared with one string.
        for (Node* line : named("lock", map->widget(region))->getChildren())
            if (line->getName() == "lock_badge")
                badge += (badge.empty() ? "" : "，") + line->describeText();
        EXPECT_EQ(badge, why);
        tapNode(map->widget(region));
        step();
        EXPECT_EQ(lastMessage(), why);
        tapNode(named("messagebox_ok"));
        EXPECT_TRUE(net->sent().empty()) << "a closed region asks the server nothing";
    }
    // One reason is said by the box's own voice; two are said one after the other.
    std::vector<std::string> voices;
    // Checks that the voices were requested, not in which order.
    for (const auto& r : AudioEngine::getInstance()->requests())
        if (r.kind == "voice") voices.push_back(r.name);
    EXPECT_NE(std::find(voices.begin(), voices.end(), "voice/messages.lock_chapter_1.ogg"),
              voices.end());
    EXPECT_NE(std::find(voices.begin(), voices.end(), "voice/messages.lock_level_12.ogg"),
              voices.end());
}

TEST_F(ShiJieEnterTest, TheOpeningAnimationPlaysOnceARun) {
    ShiJieEnter* map = openMap(4, 1010);
    ASSERT_NE(map, nullptr);
    Node* sparkle = map->getChildByTag(ShiJieEnter::kOpenAnimationTag);
    ASSERT_NE(sparkle, nullptr);
    // Frames 2 to 4 at 0.4 s each, then gone.
    EXPECT_EQ(sparkle->describePicture(), "pt_sj_huoshan02.png");
    EXPECT_EQ(GameData::SharedGameData()->world->openAnimShown[0], 1);
    // With the 0.1 s from openMap this stands at 0.9 s, inside the third frame's span of 0.8 to
    // 1.2 s; the next 0.4 s goes past the end.
    advance(0.8);
    EXPECT_EQ(sparkle->describePicture(), "pt_sj_huoshan04.png");
    advance(0.4);
    EXPECT_EQ(map->getChildByTag(ShiJieEnter::kOpenAnimationTag), nullptr);
    // The flag in the world data outlives the map, so the new map must not play the animation
    // again.
    map = openMap(4, 1010);
    EXPECT_EQ(map->getChildByTag(ShiJieEnter::kOpenAnimationTag), nullptr);
    // A level equal to the region's keeps both the region and its animation closed.
    GameData::SharedGameData()->world->openAnimShown[0] = 0;
    // With the shown flag cleared, the level is what has to hold the animation back.
    map = openMap(3, 1010);
    EXPECT_EQ(map->getChildByTag(ShiJieEnter::kOpenAnimationTag), nullptr);
}

TEST_F(ShiJieEnterTest, StageZeroFetchesTheStatesAndOpensTheJigsawOfTheSet) {
    ShiJieEnter* map = openMap(4, 1010);
    tapNode(map->widget("huoshan"));
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0), body2120(0));
    EXPECT_TRUE(overlayUp());
    // The reply is the stage, a semicolon and, for stage 0, the ten character ids of the set.
    answer("{\"id\":\"2120\",\"p1\":\"1\",\"p4\":\"0;11,12,13,14,15,16,17,18,19,20\"}");
    ASSERT_EQ(net->sent().size(), 2u);
    // Id 11 learned, 12 owned, 13 not owned.
    answer("{\"id\":\"2052\",\"p1\":\"1\",\"p4\":\"0000000000210\"}");
    advance(1.5);
    EXPECT_EQ(screenName(), "ShiJiePT");
    const WorldRegion& r = region(0);
    EXPECT_EQ(r.stage, 0);
    // The set is worked out from the ids: 11 to 20 are the second ten, hence ZGK1002, and 21 to 30
    // later give ZGK1003.
    EXPECT_STREQ(r.wordSetKey, "ZGK1002");
    EXPECT_EQ(r.slotCharId[0], 11);
    EXPECT_STREQ(r.slotPictures[0], "zi/人.png");
    EXPECT_STREQ(r.charNames[99], "在");
    // The states come as one digit per character at position id - 1: id 11 reads position 10, a 2,
    // and id 12 reads position 11, a 1.
    EXPECT_EQ(r.slotState[0], 2);
    EXPECT_EQ(r.slotState[1], 1);
    EXPECT_EQ(r.slotState[2], 0);

    // Known states are used as they stand on the next entry.
    map = openMap(4, 1010);
    tapNode(map->widget("huoshan"));
    answer("{\"id\":\"2120\",\"p1\":\"1\",\"p4\":\"0;21,22,23,24,25,26,27,28,29,30\"}");
    advance(1.5);
    // Two requests from the first visit and one for the stage now; the states are not asked for
    // again.
    EXPECT_EQ(net->sent().size(), 3u);
    EXPECT_EQ(screenName(), "ShiJiePT");
    EXPECT_STREQ(r.wordSetKey, "ZGK1003");
}

TEST_F(ShiJieEnterTest, AnUnusableRegionReplyLeavesTheMapAsItWas) {
    // The three replies fail in different ways: a comma where the semicolon belongs, nine ids
    // instead of ten, and a word set that does not exist.
    for (const char* p4 :
         {"0,11,12,13,14,15,16,17,18,19,20", "0;11,12,13,14,15,16,17,18,19", "1;ZGK9999,"}) {
        SCOPED_TRACE(p4);
        ShiJieEnter* map = openMap(4, 1010);
        // A marker that none of the replies contains. If it survives, a rejected reply has not
        // been written into the region even in part.
        region(0).slotCharId[0] = 77;
        tapNode(map->widget("huoshan"));
        Log::clearRecent();
        answer(std::string("{\"id\":\"2120\",\"p1\":\"1\",\"p4\":\"") + p4 + "\"}");
        advance(1.5);
        EXPECT_EQ(screenName(), "ShiJieEnter");
        EXPECT_EQ(region(0).slotCharId[0], 77);
        int ours = 0;
        // Counts just the lines the map itself logs, so messages from other code do not disturb
        // the result.
        for (const std::string& l : Log::recent()) ours += l.rfind("ShiJieEnter:", 0) == 0;
        EXPECT_EQ(ours, 1);
        EXPECT_FALSE(overlayUp());
    }
}

TEST_F(ShiJieEnterTest, StageOneFetchesTheStatesOnceThenOpensTheRepeatScreen) {
    ShiJieEnter* map = openMap(4, 1010);
    tapNode(map->widget("huoshan"));
    // For stage 1 the reply names the word set instead of listing ids; the slots are then filled
    // from that set, starting at id 11 for ZGK1002.
    answer("{\"id\":\"2120\",\"p1\":\"1\",\"p4\":\"1;ZGK1002,\"}");
    ASSERT_EQ(net->sent().size(), 2u);
    EXPECT_EQ(sentBody(1),
              "[{\"id\":\"2052\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"DGK1001\","
              "\"tt\":\"T\"}]\n");
    // Slot 0 (id 11) owned, slot 1 learned, the rest not owned; the reply's "p1" is not read.
    answer("{\"id\":\"2052\",\"p4\":\"0000000000120000000\"}");
    advance(1.5);
    EXPECT_EQ(screenName(), "ShiJieRepeat");
    const WorldRegion& r = region(0);
    EXPECT_STREQ(r.wordSetKey, "ZGK1002");
    EXPECT_EQ(r.regionLoaded, 1);
    EXPECT_EQ(r.slotCharId[0], 11);
    EXPECT_EQ(r.slotState[0], 1);
    EXPECT_EQ(r.slotState[1], 2);
    EXPECT_EQ(r.slotState[2], 0);

    // With the states at hand, the next entry goes straight to the repeat screen.
    map = openMap(4, 1010);
    tapNode(map->widget("huoshan"));
    answer("{\"id\":\"2120\",\"p1\":\"1\",\"p4\":\"1;ZGK1003,\"}");
    advance(1.5);
    // The stage is asked for on both visits but the states on the first alone: 2 + 1 = 3.
    EXPECT_EQ(net->sent().size(), 3u);
    EXPECT_EQ(screenName(), "ShiJieRepeat");
}

TEST_F(ShiJieEnterTest, ACachedRegionOpensTheJigsawWithoutAsking) {
    WorldRegion& r = region(0);
    // Stage 1 would lead to the repeat screen after a reply; with the cached flag set, the jigsaw
    // opens all the same.
    r.stage = 1;
    r.regionLoaded = 1;
    r.slotCharId[0] = 23;
    // Character 23 sits at index 22. The slot's own state is not set here, so the value checked at
    // the end must have been copied from this list.
    r.charLearned[22] = 2;
    GameData::SharedGameData()->world->regionCached[0] = 1;
    ShiJieEnter* map = openMap(4, 1010);
    tapNode(map->widget("huoshan"));
    advance(1.5);
    EXPECT_TRUE(net->sent().empty());
    EXPECT_EQ(screenName(), "ShiJiePT");
    EXPECT_EQ(r.slotState[0], 2);
}

TEST_F(ShiJieEnterTest, BackGoesToTheHubAndTheBackKeyAsksToQuit) {
    ShiJieEnter* map = openMap(4, 1010);
    // The back key asks to quit and leaves the map in place, so its back button can still be
    // tapped afterwards.
    map->keyBackClicked();
    EXPECT_EQ(calls("quitGame"), 1);
    tapNode(map->widget("back"));
    advance(1.5);
    EXPECT_EQ(screenName(), "MenuScene");
}
