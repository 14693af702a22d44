#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "GameScene/PlayRequests.h"
#include "GameScene/Replies.h"
#include "adventure/GamePause.h"
#include "adventure/jiesuanScene.h"
#include "adventure/shibaiScene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"
#include "minigames/GameScene7.h"
#include "minigames/GridHowTo.h"
#include "purchase/GouMai.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
// The three buttons' centres along the bottom (each a third of the width, 80 points high).
const Vec2 kRedButton{53, 40}, kYellowButton{160, 40}, kBlueButton{267, 40};

// The request body of a settlement, as the catalogue writes it, with the time stamp as T.
std::string settlement(const char* key, bool won, const std::string& seconds,
                       const std::string& shown = "") {
    std::string p6 = won ? ",\"p6\":\"" + shown + "\"" : "";
    return std::string("[{\"id\":\"2101\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"") + key +
           "\",\"p3\":\"" + (won ? "1" : "0") + "\",\"p4\":\"" + seconds + "\",\"p5\":\"1\"" + p6 +
           ",\"tt\":\"T\"}]\n";
}
}  // namespace

class GameScene7Test : public ScreenTestEnv {
  protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        writable_ =
            std::filesystem::temp_directory_path() / ("sprout-grid7-" + std::to_string(::getpid()));
        std::filesystem::create_directories(writable_);
        FileUtils::getInstance()->setWritablePath(writable_.string());
    }
    void TearDown() override {
        FileUtils::getInstance()->setWritablePath("");
        std::filesystem::remove_all(writable_);
        ScreenTestEnv::TearDown();
    }
    // Checkpoint `id` of chapter 1 as its screen opens.
    GameScene7* open(int id) {
        GameData* data = GameData::SharedGameData();
        copyFixed(data->selection->chapterKey, "DGK1001");
        copyFixed(data->selection->checkPointKey, "ZGK" + std::to_string(id));
        copyFixed(data->selection->battleKey, "ZDS" + std::to_string(id));
        data->selection->gameKind = 1;
        data->role->fruit = 5;
        GameScene7* game = GameScene7::create();
        SceneManager::SharedSceneManager()->GoLayer(game, 0);
        step();
        return game;
    }
    // Checkpoint `id` of chapter 1 after its countdown, with the spawn timer stopped so that the
    // grid holds only what a test puts there; a role that has seen how it is played.
    GameScene7* play(int id = 1001) {
        GridHowTo::markSeen(57);
        GameData* data = GameData::SharedGameData();
        copyFixed(data->selection->chapterKey, "DGK1001");
        copyFixed(data->selection->checkPointKey, "ZGK" + std::to_string(id));
        copyFixed(data->selection->battleKey, "ZDS" + std::to_string(id));
        data->selection->gameKind = 1;
        data->role->fruit = 5;
        GameScene7* game = GameScene7::create();
        SceneManager::SharedSceneManager()->GoLayer(game, 0);
        step();
        EXPECT_FALSE(game->inputOpen());
        advance(3.3);
        EXPECT_TRUE(game->inputOpen());
        game->unschedule("GameLogic");
        return game;
    }
    static void put(FallingGrid* g, int index, int tag) {
        g->cell(index)->setTag(tag);
        g->cell(index)->setVisible(true);
    }
    static std::string tags(FallingGrid* g) {
        std::string out;
        for (int i = 0; i < FallingGrid::kCells; ++i) {
            Sprite* s = g->cell(i);
            out += !s->isVisible() ? '.' : "RYB?"[std::min(s->getTag() - 101, 3)];
        }
        return out;
    }
    static std::string label(GameScene* g, const char* name) {
        auto* l = dynamic_cast<Label*>(g->getChildByName(name));
        return l ? l->getString() : "";
    }
    void press(const Vec2& at) { tap(at.x, at.y); }
    int effects(const std::string& file) const {
        int n = 0;
        for (const auto& r : AudioEngine::getInstance()->requests())
            n += r.kind == "effect" && r.name == file;
        return n;
    }
    std::filesystem::path writable_;

    template <typename Box>
    Box* box(Node* game) {
        for (Node* c : game->getChildren())
            if (auto* b = dynamic_cast<Box*>(c)) return b;
        return nullptr;
    }
};

TEST_F(GameScene7Test, TheClockCountsDownWarnsOnceAndRunsOutIntoATimeOut) {
    GameScene7* game = play();
    EXPECT_EQ(label(game, "remaining"), "60");
    advance(1);
    EXPECT_EQ(label(game, "remaining"), "59");
    advance(40);
    EXPECT_EQ(game->remaining(), 19);
    int warnings = 0;
    for (Node* c : game->getChildren()) warnings += c->getName() == "warning";
    EXPECT_EQ(warnings, 1);
    advance(5);
    warnings = 0;
    for (Node* c : game->getChildren()) warnings += c->getName() == "warning";
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(effects("shijian.ogg"), 1);  // one looping copy
    EXPECT_TRUE(net->sent().empty());
    advance(14);
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0), settlement("ZGK1001", false, "60"));
    EXPECT_FALSE(game->inputOpen());
    // A lost play's reply opens the defeat box and brings the role's values, the happiness
    // spent on the start among them.
    answer("{\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"0\",\"p4\":\"1,0,30,8,10,20,0\"}");
    EXPECT_NE(box<shibaiScene>(game), nullptr);
    EXPECT_EQ(GameData::SharedGameData()->role->kaixinzhi, 8);
    EXPECT_EQ(GameData::SharedGameData()->role->level, 1);
}

TEST_F(GameScene7Test, TheDefeatBoxRetryAsksForHappinessAsTheListDoesAndSaysWhyAStartFailed) {
    GameScene7* game = play();
    advance(60);
    ASSERT_EQ(net->sent().size(), 1u);
    // Lost, with no happiness left: the retry (1001 costs one) opens the refill dialog.
    answer("{\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"0\",\"p4\":\"1,0,30,0,10,20,0\"}");
    shibaiScene* lost = box<shibaiScene>(game);
    ASSERT_NE(lost, nullptr);
    RoleData* role = GameData::SharedGameData()->role;
    ASSERT_EQ(role->kaixinzhi, 0);
    tapNode(lost->layout().widget("chongxinkaishi"));
    EXPECT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(role->purchaseKind, GouMai::kHappiness);
    GouMai* refill = box<GouMai>(lost);
    ASSERT_NE(refill, nullptr);
    refill->removeFromParent();

    // With happiness: the start goes; a refusal and a failure each say so and leave the box.
    role->kaixinzhi = 3;
    struct Case {
        bool refused;
        const char* text;
    };
    for (const Case& c : {Case{true, kPlayStartRefusedText}, Case{false, kPlayStartFailedText}}) {
        SCOPED_TRACE(c.text);
        tapNode(lost->layout().widget("chongxinkaishi"));
        ASSERT_EQ(net->sent().size(), c.refused ? 2u : 3u);
        EXPECT_NE(sentBody(net->sent().size() - 1).find("\"id\":\"2100\""), std::string::npos);
        if (c.refused) {
            answer("{\"id\":\"2100\",\"p1\":\"0\"}");
        } else {
            ASSERT_TRUE(net->failOldest());
            step();
        }
        EXPECT_EQ(lastMessage(), c.text);
        EXPECT_EQ(box<shibaiScene>(game), lost);
        tapNode(named("messagebox_ok"));
    }
    // Accepted: the hearts are the server's count, kept within sense.
    tapNode(lost->layout().widget("chongxinkaishi"));
    answer("{\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"-5\"}");
    EXPECT_EQ(role->kaixinzhi, 0);
    advance(1.3);
    EXPECT_EQ(screenName(), "GameScene7");
    EXPECT_EQ(named("chongxinkaishi"), nullptr);  // a new play, without the defeat box
}

TEST_F(GameScene7Test, APenaltyBiggerThanTheTimeLeftEndsThePlayBelowZero) {
    // Checkpoint 1050: 90 s, three seconds per wrong press.
    GameScene7* game = play(1050);
    advance(89);
    EXPECT_EQ(game->remaining(), 1);
    press(kBlueButton);  // the grid is empty: a wrong press
    EXPECT_EQ(game->remaining(), -2);
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0), settlement("ZGK1050", false, "92"));
    EXPECT_EQ(effects("anjiancuowu.ogg"), 1);
}

TEST_F(GameScene7Test, APressClearsTheLowestObjectOfItsColourAndTwoFingersPressTwo) {
    GameScene7* game = play();
    put(game, 5, FallingGrid::kRed);
    put(game, 1, FallingGrid::kRed);
    put(game, 7, FallingGrid::kBlue);
    press(kRedButton);
    EXPECT_EQ(tags(game), ".....R.B.......");
    EXPECT_EQ(label(game, "progress"), "1/8");
    EXPECT_EQ(effects("pt_y.ogg"), 1);
    // Red and blue in one touch event.
    auto* td = Director::getInstance()->getTouchDispatcher();
    td->touchesBegan({{0, kRedButton}, {1, kBlueButton}});
    td->touchesEnded({{0, kRedButton}, {1, kBlueButton}});
    EXPECT_EQ(tags(game), "...............");
    EXPECT_EQ(game->cleared(), 3);
    // Yellow with no yellow object: a wrong press, one second off.
    int before = game->remaining();
    press(kYellowButton);
    EXPECT_EQ(game->remaining(), before - 1);
    EXPECT_EQ(game->cleared(), 3);
}

TEST_F(GameScene7Test, SpawnStepsFillOnlyTheTopRowsAndAddNothingWhenThoseAreFull) {
    struct Case {
        int checkpoint;  // 1001: top two rows; 1004: top three
        std::vector<int> taken;
        const char* after;
    };
    const Case cases[] = {
        // Five of the six cells of the top two rows taken: the one left gets the new object.
        {1001, {9, 10, 11, 12, 13}, ".........YYYYY*"},
        // Six of nine taken, more than five: nothing comes.
        {1004, {6, 7, 8, 9, 10, 11}, "......YYYYYY..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkpoint);
        TearDown();
        SetUp();
        GameScene7* game = play(c.checkpoint);
        for (int i : c.taken) put(game, i, FallingGrid::kYellow);
        game->GameLogic(0);
        std::string grid = tags(game);
        if (grid[14] != '.') grid[14] = '*';  // any colour
        EXPECT_EQ(grid, c.after);
    }
    // On an empty grid one object comes, in the top three rows.
    GameScene7* game = play(1004);
    game->GameLogic(0);
    int objects = 0;
    for (int i = 0; i < FallingGrid::kCells; ++i) {
        objects += game->cell(i)->isVisible();
        if (i < 6) {
            EXPECT_FALSE(game->cell(i)->isVisible()) << i;
        }
    }
    EXPECT_EQ(objects, 1);
}

TEST_F(GameScene7Test, AFallDropsTheBottomRowAtTheMissPenaltyAndMovesTheRestDown) {
    GameScene7* game = play();
    put(game, 1, FallingGrid::kBlue);
    put(game, 4, FallingGrid::kRed);
    put(game, 14, FallingGrid::kYellow);
    int before = game->remaining();
    game->Gamefall(0);
    advance(0.15);
    EXPECT_EQ(tags(game), ".R.........Y...");
    EXPECT_EQ(game->remaining(), before - 1);
    // Every container is back in place, the rows above the bottom ten points higher.
    for (int i = 0; i < FallingGrid::kCells; ++i)
        EXPECT_EQ(game->container(i)->getPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(game->cell(4)->getPositionY() - game->cell(1)->getPositionY(),
                    game->rowPitch() + 10);
    // An empty bottom row costs nothing.
    before = game->remaining();
    game->cell(1)->setVisible(false);
    game->cell(1)->setTag(FallingGrid::kEmpty);
    game->Gamefall(0);
    advance(0.15);
    EXPECT_EQ(game->remaining(), before);
}

TEST_F(GameScene7Test, TheWinSweepsTheRestAndSettlesASecondLater) {
    GameScene7* game = play();
    for (int i = 0; i < 10; ++i) put(game, i, FallingGrid::kRed);
    for (int k = 0; k < 8; ++k) press(kRedButton);
    EXPECT_EQ(tags(game), "...............");
    EXPECT_EQ(label(game, "progress"), "8/8");
    EXPECT_FALSE(game->inputOpen());
    press(kRedButton);  // input is closed
    EXPECT_EQ(game->cleared(), 8);
    advance(0.9);
    EXPECT_TRUE(net->sent().empty());
    advance(0.15);
    ASSERT_EQ(net->sent().size(), 1u);
    // The characters shown, each once, in the order first shown.
    std::string shown;
    const WordList ids = readWordList("1,一,2,二,3,三,4,四,5,五,6,六,7,七,8,八,9,九,10,十,");
    for (const std::string& n : game->shownWords())
        shown += (shown.empty() ? "" : ",") + std::to_string(ids.idOf.at(n));
    EXPECT_EQ(sentBody(0),
              settlement("ZGK1001", true, std::to_string(60 - game->remaining()), shown));
}

TEST_F(GameScene7Test, ATimeOutInTheSecondBeforeTheSettlementEndsThePlayAsLost) {
    GameScene7* game = play();
    advance(59.5);
    EXPECT_EQ(game->remaining(), 1);
    for (int i = 0; i < 8; ++i) put(game, i, FallingGrid::kBlue);
    for (int k = 0; k < 8; ++k) press(kBlueButton);
    EXPECT_FALSE(game->inputOpen());
    advance(1.2);
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0), settlement("ZGK1001", false, "60"));
}

TEST_F(GameScene7Test, AWinReplyFillsTheRecordsAndOpensTheVictoryBox) {
    GameScene7* game = play();
    for (int i = 0; i < 8; ++i) put(game, i, FallingGrid::kYellow);
    for (int k = 0; k < 8; ++k) press(kYellowButton);
    advance(1.1);
    answer(
        "{\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"1\",\"p4\":\"2,15,40,11,11,28,1001\","
        "\"p5\":\"25,8,3,1\",\"p6\":\"ZGK1001,1,25,60,8,2,3,0,ZDS1001,3\","
        "\"p7\":\"x;3,340\"}");
    GameData* data = GameData::SharedGameData();
    EXPECT_EQ(data->role->level, 2);
    EXPECT_EQ(data->role->checkPointId, 1001);
    EXPECT_EQ(data->role->fruit, 28);
    EXPECT_EQ(data->reward->expGain, 25);
    EXPECT_EQ(data->result->playSeconds, 25);
    EXPECT_EQ(data->result->stars, 3);
    // Character 3 is the checkpoint's 三; 340 is no word of it, yet it is marked all the same.
    EXPECT_STREQ(data->result->learnedChars[0], "三");
    EXPECT_STREQ(data->result->learnedChars[1], "");
    EXPECT_EQ(data->regions[0].charLearned[2], 1);
    EXPECT_EQ(data->regions[3].charLearned[39], 1);
    EXPECT_NE(box<jiesuanScene>(game), nullptr);
}

TEST_F(GameScene7Test, AWinReplyWithoutFiguresShowsNoneOfThePreviousPlays) {
    GameData* data = GameData::SharedGameData();
    data->reward->expGain = 25;
    data->result->playSeconds = 80;
    data->result->stars = 3;
    copyFixed(data->result->learnedChars[0], "三");
    GameScene7* game = play();
    for (int i = 0; i < 8; ++i) put(game, i, FallingGrid::kYellow);
    for (int k = 0; k < 8; ++k) press(kYellowButton);
    advance(1.1);
    answer("{\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"1\",\"p4\":\"2,15,40,11,11,28,1001\"}");
    jiesuanScene* won = box<jiesuanScene>(game);
    ASSERT_NE(won, nullptr);
    EXPECT_EQ(won->layout().widget("jingyan")->describeText(), "0");
    EXPECT_EQ(won->layout().widget("time")->describeText(), "00:00");
    EXPECT_EQ(data->result->stars, 0);
    EXPECT_FALSE(won->layout().widget("zi1")->isVisible());
}

TEST_F(GameScene7Test, AWinWhoseSettlementFailsIsOfferedAgainWithTheSameBody) {
    GameScene7* game = play();
    for (int i = 0; i < 8; ++i) put(game, i, FallingGrid::kYellow);
    for (int k = 0; k < 8; ++k) press(kYellowButton);
    advance(1.1);
    ASSERT_EQ(net->sent().size(), 1u);
    const std::string body = net->sent()[0].body;
    // A transport failure, then a time-out: each time the offer, and the same bytes again.
    for (bool timeout : {false, true}) {
        SCOPED_TRACE(timeout ? "timed out" : "transport");
        ASSERT_TRUE(timeout ? net->timeOutOldest() : net->failOldest());
        step();
        EXPECT_EQ(lastMessage(), "网络不太好，再试一次");
        size_t sent = net->sent().size();
        tapNode(named("messagebox_yes"));
        ASSERT_EQ(net->sent().size(), sent + 1);
        EXPECT_EQ(net->sent().back().body, body);
    }
    answer(
        "{\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"1\",\"p4\":\"2,15,40,11,11,28,1001\","
        "\"p5\":\"25,8,3,1\",\"p6\":\"ZGK1001,1,25,60,8,2,3,0,ZDS1001,3\",\"p7\":\"x;\"}");
    EXPECT_NE(box<jiesuanScene>(game), nullptr);
    EXPECT_EQ(GameData::SharedGameData()->role->fruit, 28);
}

TEST_F(GameScene7Test, ARefusedSettlementSaysSoAndLeadsBackToTheList) {
    GameScene7* game = play();
    for (int i = 0; i < 8; ++i) put(game, i, FallingGrid::kRed);
    for (int k = 0; k < 8; ++k) press(kRedButton);
    advance(1.1);
    answer("{\"id\":\"2101\",\"p1\":\"0\"}");
    EXPECT_EQ(lastMessage(), "这一局没有记上，回到列表再玩一次吧！");
    EXPECT_EQ(box<shibaiScene>(game), nullptr);
    tapNode(named("messagebox_ok"));
    advance(0.1);
    EXPECT_EQ(screenName(), "SmallCheckPoints");
}

TEST_F(GameScene7Test, AQuitAfterAWinThatCouldNotBeSentReportsNoLoss) {
    GameScene7* game = play();
    for (int i = 0; i < 8; ++i) put(game, i, FallingGrid::kBlue);
    for (int k = 0; k < 8; ++k) press(kBlueButton);
    advance(1.1);
    ASSERT_TRUE(net->failOldest());
    step();
    // Declining the offer goes back without a word to the server.
    tapNode(named("messagebox_no"));
    advance(0.1);
    EXPECT_EQ(screenName(), "SmallCheckPoints");
    EXPECT_EQ(net->sent().size(), 1u);

    // The pause box's quit while the win is unanswered reports no loss either.
    game = play();
    for (int i = 0; i < 8; ++i) put(game, i, FallingGrid::kBlue);
    for (int k = 0; k < 8; ++k) press(kBlueButton);
    advance(1.1);
    ASSERT_EQ(net->sent().size(), 2u);
    game->Button_Break(nullptr);
    GamePause* pause = box<GamePause>(game);
    ASSERT_NE(pause, nullptr);
    tapNode(pause->layout().widget("tuichu_btn"));
    advance(0.1);
    EXPECT_EQ(screenName(), "SmallCheckPoints");
    EXPECT_EQ(net->sent().size(), 2u);
}

TEST_F(GameScene7Test, TheClearAllItemNeedsObjectsAndFruit) {
    GameScene7* game = play();
    RoleData* role = GameData::SharedGameData()->role;
    tapNode(game->getChildByTag(MiniGameFrame::kMenuTag)->getChildByName("zgk_buy01"));
    EXPECT_TRUE(net->sent().empty());  // an empty grid: nothing, even with fruit
    put(game, 2, FallingGrid::kRed);
    put(game, 5, FallingGrid::kBlue);
    role->fruit = 0;
    tapNode(game->getChildByTag(MiniGameFrame::kMenuTag)->getChildByName("zgk_buy01"));
    EXPECT_TRUE(net->sent().empty());
    auto* dialog = dynamic_cast<GouMai*>(game->getChildByTag(MiniGameFrame::kPurchaseTag));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(role->purchaseKind, GouMai::kFruitShort);
    EXPECT_EQ(role->purchaseItem, 2001);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    tapNode(dialog->widget("ok"));
    EXPECT_FALSE(Director::getInstance()->isPaused());
    step();
    role->fruit = 3;
    tapNode(game->getChildByTag(MiniGameFrame::kMenuTag)->getChildByName("zgk_buy01"));
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0),
              "[{\"id\":\"3000\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"2001\","
              "\"tt\":\"T\"}]\n");
    answer("{\"id\":\"3000\",\"p1\":\"1\",\"p4\":\"2\"}");
    EXPECT_EQ(role->fruit, 2);
    EXPECT_EQ(label(game, "fruit"), "2");
    EXPECT_EQ(tags(game), "...............");
    EXPECT_EQ(game->cleared(), 2);
}

// Quitting always leads back to the list, whatever becomes of the report: a child whose network
// is gone, or whose play the server no longer knows, is never kept in the checkpoint.
TEST_F(GameScene7Test, QuitLeavesForTheListWhenItsReportIsRefusedOrCannotBeSent) {
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "failed");
        GameScene7* game = play();
        advance(2);
        RoleData before = *GameData::SharedGameData()->role;
        tapNode(game->getChildByTag(MiniGameFrame::kMenuTag)->getChildByName("pause"));
        GamePause* pause = box<GamePause>(game);
        ASSERT_NE(pause, nullptr);
        tapNode(pause->layout().widget("tuichu_btn"));
        if (refused) {
            answer("{\"id\":\"2101\",\"p1\":\"0\"}");
        } else {
            ASSERT_TRUE(net->failOldest());
            step();
        }
        advance(0.1);
        EXPECT_EQ(screenName(), "SmallCheckPoints");
        EXPECT_FALSE(Director::getInstance()->isPaused());
        EXPECT_EQ(GameData::SharedGameData()->role->kaixinzhi, before.kaixinzhi);
        EXPECT_EQ(GameData::SharedGameData()->role->exp, before.exp);
    }
}

TEST_F(GameScene7Test, PauseHoldsTheClockContinueResumesItAndQuitReportsALoss) {
    GameScene7* game = play();
    advance(2);
    int left = game->remaining();
    tapNode(game->getChildByTag(MiniGameFrame::kMenuTag)->getChildByName("pause"));
    GamePause* pause = box<GamePause>(game);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    advance(5);
    EXPECT_EQ(game->remaining(), left);
    press(kRedButton);  // the box takes every touch
    EXPECT_EQ(game->remaining(), left);
    tapNode(pause->layout().widget("jixu_btn"));
    EXPECT_EQ(box<GamePause>(game), nullptr);
    advance(1);
    EXPECT_EQ(game->remaining(), left - 1);

    tapNode(game->getChildByTag(MiniGameFrame::kMenuTag)->getChildByName("pause"));
    pause = box<GamePause>(game);
    tapNode(pause->layout().widget("tuichu_btn"));
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0), settlement("ZGK1001", false, ""));
    answer("{\"id\":\"2101\",\"p1\":\"1\",\"p3\":\"0\",\"p4\":\"1,5,30,8,10,20,1000\"}");
    RoleData* role = GameData::SharedGameData()->role;
    EXPECT_EQ(role->exp, 5);
    EXPECT_EQ(role->kaixinzhi, 8);
    EXPECT_EQ(role->checkPointId, 1000);
    advance(0.1);
    EXPECT_EQ(screenName(), "SmallCheckPoints");
}

TEST_F(GameScene7Test, TheFirstCheckpointShowsANewRoleHowToPlayOnceBeforeItsCountdown) {
    GameScene7* game = open(1001);
    auto* howTo = dynamic_cast<GridHowTo*>(game->getChildByName("howto"));
    ASSERT_NE(howTo, nullptr);
    // The line is spoken, and the hand goes on showing presses until GO: no countdown, no clock.
    bool said = false;
    for (const auto& r : AudioEngine::getInstance()->requests())
        said |= r.kind == "voice" && r.name == "voice/how_to_play.line.ogg";
    EXPECT_TRUE(said);
    const int left = game->remaining();
    advance(10);
    EXPECT_FALSE(game->inputOpen());
    EXPECT_EQ(game->remaining(), left);
    EXPECT_EQ(game->getChildByTag(MiniGameFrame::kCountdownTag), nullptr);
    press(kRedButton);  // the lesson takes every touch
    EXPECT_EQ(game->remaining(), left);

    tapNode(howTo->getChildByName(GridHowTo::kGoName));
    EXPECT_EQ(game->getChildByName("howto"), nullptr);
    advance(3.3);
    EXPECT_TRUE(game->inputOpen());
    EXPECT_TRUE(GridHowTo::seenBy(57));
    EXPECT_FALSE(GridHowTo::seenBy(58));

    // The same role does not see it again; another checkpoint never shows it.
    GameScene7* again = open(1001);
    EXPECT_EQ(again->getChildByName("howto"), nullptr);
    GameData::SharedGameData()->role->roleId = 58;
    GameScene7* other = open(1002);
    EXPECT_EQ(other->getChildByName("howto"), nullptr);
}

TEST_F(GameScene7Test, TheHandPressesTheButtonOfTheLowestObject) {
    GameScene7* game = open(1001);
    Node* howTo = game->getChildByName("howto");
    ASSERT_NE(howTo, nullptr);
    Node* hand = howTo->getChildByName("hand");
    ASSERT_NE(hand, nullptr);
    // The first pair is red below blue: the hand goes to the red button, then the blue one.
    advance(0.65f);
    EXPECT_TRUE(game->button(0)->boundingBox().contains(hand->getPosition()));
    advance(1.3f);
    EXPECT_TRUE(game->button(2)->boundingBox().contains(hand->getPosition()));
}

TEST_F(GameScene7Test, ThePauseBoxShowsHowToPlayAgainWithTheClockHeld) {
    GameScene7* game = play();
    tapNode(game->getChildByTag(MiniGameFrame::kMenuTag)->getChildByName("pause"));
    GamePause* pause = box<GamePause>(game);
    ASSERT_NE(pause, nullptr);
    ui::Widget* howToButton = pause->layout().widget("howto");
    ASSERT_NE(howToButton, nullptr);
    EXPECT_GE(howToButton->getSize().width, 44.0f);
    const int left = game->remaining();
    tapNode(howToButton);
    EXPECT_EQ(box<GamePause>(game), nullptr);
    Node* howTo = game->getChildByName("howto");
    ASSERT_NE(howTo, nullptr);
    advance(5);
    EXPECT_EQ(game->remaining(), left);
    tapNode(howTo->getChildByName(GridHowTo::kGoName));
    advance(1);
    EXPECT_EQ(game->remaining(), left - 1);
    EXPECT_TRUE(game->inputOpen());
}

TEST_F(GameScene7Test, RewardCharactersDueForReviewComeFirst) {
    PlayState* state = GameData::SharedGameData()->play;
    // 七 (7) and 九 (9) of the checkpoint are due; 300 is none of its characters.
    readDueCharacters("9,300,7,", *state);
    GameScene7* game = play();
    // One reward at a time: the next may come once the last one's flight is over.
    for (int i = 0; i < 40 && game->shownWords().size() < 2; ++i) {
        game->setfontsprite(100, 100);
        advance(1.2);
    }
    ASSERT_GE(game->shownWords().size(), 2u);
    std::vector<std::string> first(game->shownWords().begin(), game->shownWords().begin() + 2);
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{"七", "九"}));
    readDueCharacters("", *state);
}

// A character card shows where an object went and flies a little to the left and up: from
// any cell, the corners and beyond them, no step of its flight is cut by the screen's edge, on
// the phone and in the large tablet's doubled units.
TEST_F(GameScene7Test, ARewardCardIsNeverCutByTheScreensEdge) {
    for (bool tablet : {false, true}) {
        SCOPED_TRACE(tablet ? "large tablet" : "phone");
        if (tablet) {
            TearDown();
            SetUp();
            Device::setKind(DeviceKind::LargeTablet);
            Director::getInstance()->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
        }
        GameScene7* game = play();
        const Size win = Director::getInstance()->getWinSize();
        ASSERT_EQ(win.width, tablet ? 640 : 320);
        std::vector<Vec2> places;
        for (int i = 0; i < FallingGrid::kCells; ++i) places.push_back(game->cellPosition(i));
        for (Vec2 corner : {Vec2(0, 0), Vec2(win.width, 0), Vec2(0, win.height),
                            Vec2(win.width, win.height), Vec2(-40, win.height / 2)})
            places.push_back(corner);
        int seen = 0;
        for (const Vec2& at : places) {
            SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
            Node* card = nullptr;
            for (int i = 0; i < 60 && !card; ++i) {
                game->setfontsprite(at.x, at.y);
                Node* c = game->getChildByName("reward");
                if (c && c->isVisible()) card = c;
            }
            ASSERT_NE(card, nullptr);
            ++seen;
            for (int frame = 0; frame < 60 && card->isVisible(); ++frame) {
                const Rect box = card->boundingBox();
                ASSERT_GE(box.minX(), -0.01f) << frame;
                ASSERT_GE(box.minY(), -0.01f) << frame;
                ASSERT_LE(box.maxX(), win.width + 0.01f) << frame;
                ASSERT_LE(box.maxY(), win.height + 0.01f) << frame;
                advance(1.0f / 60);
            }
            EXPECT_FALSE(card->isVisible());
        }
        EXPECT_EQ(seen, static_cast<int>(places.size()));
    }
}
