/*
 * Checks the list of a chapter's ten checkpoints: which can be played, when a new chapter is
 * announced, and what a start costs. The chapter is chosen by a key in the game data, and the
 * role's progress, level and attributes decide what is open. A start first checks the happiness,
 * then asks the server, and the battle opens only on a positive answer; a refusal or failure
 * leaves the child on the list. The tip's shown marks are kept in a save file, so one test goes
 * through a real directory.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "GameScene/PlayRequests.h"
#include "adventure/SmallCheckPoints.h"
#include "engine/ui/Widget.h"
#include "hub/tipWindows.h"
#include "purchase/GouMai.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

// A list reads the role when it is opened, so tests change the role first and then open the list
// again.
class SmallCheckPointsTest : public ScreenTestEnv {
  protected:
    SmallCheckPoints* openList(const char* chapter) {
        // The key has to be set before Go(), as the list takes its chapter from it.
        copyFixed(GameData::SharedGameData()->selection->chapterKey, chapter);
        SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints);
        step();
        Scene* s = Director::getInstance()->getRunningScene();
        // One step is enough for the list to be the running scene's first child; the result is
        // null if that is another screen.
        return dynamic_cast<SmallCheckPoints*>(s->getChildren().front());
    }
    // The playable checkpoints of the shown chapter, as their numbers within it ("123").
    static std::string playable(SmallCheckPoints* list, int first) {
        // Each number is followed by a blank, so three open checkpoints give "1 2 3 " with a blank
        // at the end. A checkpoint that is missing or disabled is left out.
        std::string out;
        for (int k = 0; k < 10; ++k) {
            ui::Widget* b = list->checkpoint(first + k);
            if (b && b->isEnabled()) out += std::to_string(k + 1) + " ";
        }
        return out;
    }
    RoleData* role() { return GameData::SharedGameData()->role; }
};

TEST_F(SmallCheckPointsTest, CheckpointsUpToTheProgressPlayAndTheNextByItsRow) {
    struct Case {
        const char* chapter;
        int checkPointId, level;
        const char* playable;
    };
    // checkPointId is the last checkpoint reached: those up to it are open, the one after it opens
    // only if the role meets its row, and later ones stay shut.
    const Case cases[] = {
        // Nothing reached: the first checkpoint only.
        {"DGK1001", 0, 1, "1 "},
        // 1004 needs level 2.
        {"DGK1001", 1003, 1, "1 2 3 "},
        {"DGK1001", 1003, 2, "1 2 3 4 "},
        // Chapter 2 with 1013 reached: 1014 needs level 5; 1015 on stay shut.
        {"DGK1002", 1013, 5, "1 2 3 4 "},
        {"DGK1002", 1013, 4, "1 2 3 "},
        // Chapter 1 shows all ten once chapter 2 is under way.
        {"DGK1001", 1013, 5, "1 2 3 4 5 6 7 8 9 10 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.checkPointId) + " level " + std::to_string(c.level));
        // A fresh environment for each case, so progress or tips from the case before cannot open
        // anything. The role is filled after SetUp().
        TearDown();
        SetUp();
        role()->checkPointId = c.checkPointId;
        role()->level = c.level;
        SmallCheckPoints* list = openList(c.chapter);
        ASSERT_NE(list, nullptr);
        // The seventh character of the key is the chapter's digit: "DGK1002" gives 1000 + 10 * 1 +
        // 1 = 1011.
        int first = 1000 + 10 * (c.chapter[6] - '1') + 1;
        EXPECT_EQ(playable(list, first), c.playable);
        // The chapter's own panel only: the others and their backgrounds are not kept.
        ASSERT_NE(list->panel(), nullptr);
        EXPECT_EQ(list->panel()->getName(), c.chapter);
        int panels = 0;
        // rfind with position 0 matches at the start of the name only, so this counts the siblings
        // whose names begin with DGK.
        for (Node* child : list->panel()->getParent()->getChildren())
            panels += child->getName().rfind("DGK", 0) == 0 ? 1 : 0;
        EXPECT_EQ(panels, 1);
    }
}

TEST_F(SmallCheckPointsTest, ANewChapterIsAnnouncedOnceAndItsFirstCheckpointWaitsAVisit) {
    // 1020 is the last checkpoint of chapter 2, so chapter 3 is the new one; level and jiyi are
    // high enough that they do not hold 1021 back.
    role()->checkPointId = 1020;
    role()->level = 9;
    role()->jiyi = 9;
    SmallCheckPoints* list = openList("DGK1003");
    bool tip = false;
    for (Node* c : list->getChildren())
        if (auto* t = dynamic_cast<tipWindows*>(c))
            tip = t->getWindowsType() == tipWindows::kNewChapter;
    EXPECT_TRUE(tip);
    // The array counts from 0, so chapter 3 has index 2.
    EXPECT_EQ(GameData::SharedGameData()->account->chapterTipShown[2], 1);
    // On the visit that shows the tip the first checkpoint is still shut; opening the list again,
    // with the tip marked as shown, opens it.
    EXPECT_EQ(playable(list, 1021), "");
    list = openList("DGK1003");
    EXPECT_EQ(playable(list, 1021), "1 ");
}

TEST_F(SmallCheckPointsTest, TheNewChapterTipClosesAndIsNotShownAgainAfterARelaunch) {
    // The process id in the name keeps test runs side by side out of each other's save file.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sprout-tip-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->setWritablePath(dir.string());
    GameData* data = GameData::SharedGameData();
    // The saved name and the account name agree, so that the save is read back for the same user.
    copyFixed(data->lastUserName, "kid");
    copyFixed(data->account->userName, "kid");
    // Chapter 1 is finished, so chapter 2 is announced although the list shown is chapter 1's.
    role()->checkPointId = 1010;
    role()->level = 9;
    auto tipOf = [](SmallCheckPoints* list) -> tipWindows* {
        for (Node* c : list->getChildren())
            if (auto* t = dynamic_cast<tipWindows*>(c)) return t;
        return nullptr;
    };
    SmallCheckPoints* list = openList("DGK1001");
    tipWindows* tip = tipOf(list);
    ASSERT_NE(tip, nullptr);
    ASSERT_EQ(tip->getWindowsType(), tipWindows::kNewChapter);
    // Its close button leaves the child on the list.
    tapNode(tip->widget("close"));
    EXPECT_EQ(tipOf(list), nullptr);
    EXPECT_EQ(screenName(), "SmallCheckPoints");
    // The next launch reads the save file: the tip is not shown again.
    std::memset(data->account->chapterTipShown, 0, sizeof data->account->chapterTipShown);
    data->LoginLoadDataFile();
    // The marks were zeroed just before, so a 1 here can only have come from the save file.
    EXPECT_EQ(data->account->chapterTipShown[1], 1);
    list = openList("DGK1001");
    EXPECT_EQ(tipOf(list), nullptr);
    // The path is changed back before the directory goes, so later tests do not write into it.
    FileUtils::getInstance()->setWritablePath("");
    std::filesystem::remove_all(dir);
}

TEST_F(SmallCheckPointsTest, AStartCostsItsHappinessElseThePurchaseDialogOpens) {
    role()->checkPointId = 1010;
    role()->level = 4;
    role()->kaixinzhi = 1;                                        // 1006 costs 2
    GameData::SharedGameData()->account->chapterTipShown[1] = 1;  // chapter 2 announced already
    SmallCheckPoints* list = openList("DGK1001");
    tapNode(list->checkpoint(1006));
    // The happiness is checked before the server is asked, so a start that cannot be paid for
    // sends nothing.
    EXPECT_TRUE(net->sent().empty());
    EXPECT_EQ(role()->purchaseKind, GouMai::kHappiness);
    bool dialog = false;
    for (Node* c : list->getChildren()) dialog = dialog || dynamic_cast<GouMai*>(c);
    EXPECT_TRUE(dialog);

    role()->kaixinzhi = 2;
    // Opened again so that the purchase dialog is gone and the new happiness counts.
    list = openList("DGK1001");
    tapNode(list->checkpoint(1005));
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0),
              "[{\"id\":\"2100\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"ZGK1005\","
              "\"tt\":\"T\"}]\n");
    // Refused, then not delivered: each says so and the list stays.
    answer("{\"id\":\"2100\",\"p1\":\"0\"}");
    advance(0.1);
    EXPECT_EQ(screenName(), "SmallCheckPoints");
    EXPECT_EQ(lastMessage(), kPlayStartRefusedText);
    // The message is closed before the next tap on the list. A refused start must leave the
    // checkpoint free to be tried again.
    tapNode(named("messagebox_ok"));
    tapNode(list->checkpoint(1005));
    // A request that never arrives has its own text, so the child is not told of a refusal.
    ASSERT_TRUE(net->failOldest());
    step();
    EXPECT_EQ(screenName(), "SmallCheckPoints");
    EXPECT_EQ(lastMessage(), kPlayStartFailedText);
    tapNode(named("messagebox_ok"));
    tapNode(list->checkpoint(1005));
    // The server's count, within sense.
    answer("{\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"-5\"}");
    // The server's -5 is stored as 0; the count may not fall below nothing.
    EXPECT_EQ(role()->kaixinzhi, 0);
    // 1005 is a cannon checkpoint.
    EXPECT_EQ(GameData::SharedGameData()->selection->gameKind, 2);
    // The battle key has the checkpoint's number under another prefix than the request, which sent
    // ZGK1005.
    EXPECT_STREQ(GameData::SharedGameData()->selection->battleKey, "ZDS1005");
    advance(1.3);
    EXPECT_EQ(screenName(), "GameScene8");
}
