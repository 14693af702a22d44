/*
 * Drives the parent-and-child duel list from a small game table written for the test, through the
 * ready box, to the start request and the server's reply. A tap on an open card leads to the ready
 * box when the role's happiness covers the price, and otherwise to the refill dialog; a closed
 * card gives a tip instead. The request goes out only once both ready buttons are pressed, and the
 * role's happiness then follows the reply. The tests share one role through GameData, which the
 * fixture sets to just meet the first game's gate and price.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "GameScene/GameXml.h"
#include "duel/QinZiTables.h"
#include "duel/qinzilist.h"
#include "duel/qinzizb.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "hub/tipWindows.h"
#include "purchase/GouMai.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
// Game 4001 asks for level 5 and 10 characters and costs 3; 4002 level 6; position 3 holds no
// game, so game 4003 after it is not listed.
const char* const kGames =
    "<qinzilist><count>4,</count>"
    "<Game01>4001,qz_game1,5,10,3,</Game01>"
    "<Game02>4002,qz_game2,6,0,2,</Game02>"
    "<Game03>0,qz_game3,1,0,1,</Game03>"
    "<Game04>4003,qz_game3,1,0,1,</Game04></qinzilist>";

// The start request is compared as whole text, so the order of its fields, the quotes and the
// closing newline all count. The game's id travels in p2.
const char* const kStart4001 =
    "[{\"id\":\"2110\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"4001\",\"tt\":\"T\"}]\n";
}  // namespace

// Gives each test its own table file and a role with level 5, 10 characters and 3 happiness,
// exactly what game 4001 asks. Lowering any one of them by 1 closes the card or brings the refill
// dialog.
class qinzilistTest : public ScreenTestEnv {
  protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        char name[] = "/tmp/sprout-qinzilist-XXXXXX";
        dir = mkdtemp(name) ? name : "/tmp";
        // The temporary directory stands before GameResHD so that the list reads the table written
        // here, while pictures and layouts still come from the real resources.
        FileUtils::getInstance()->setSearchPaths({dir, "GameResHD"});
        std::ofstream(dir + "/qinzilist.xml") << kGames;
        // Both the parsed XML and the tables built from it outlive a test. Without clearing the
        // two, the list could show games read earlier instead of kGames.
        GameXml::purgeSharedGameXml();
        QinZiTables::shared()->clear();
        role()->level = 5;
        role()->shiziliang = 10;
        role()->kaixinzhi = 3;
    }
    RoleData* role() { return GameData::SharedGameData()->role; }
    // Goes to the list as the application does and steps once so that the new scene runs, then
    // looks for the list among its direct children. Calling it again builds a new list, which is
    // how a changed role reaches the cards; pointers into the former list must not be used
    // afterwards.
    qinzilist* openList() {
        SceneManager::SharedSceneManager()->Go(Screen::QinZiList);
        step();
        for (Node* c : scene()->getChildren())
            if (auto* l = dynamic_cast<qinzilist*>(c)) return l;
        return nullptr;
    }
    // Finds the first direct child of the type, or nullptr. It does not search deeper, so a dialog
    // counts only when it hangs on the given parent itself.
    template <class T>
    static T* childOf(Node* parent) {
        for (Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    // Gives nullptr when the tap opened something else, as it does when happiness is below the
    // price of 3.
    qinzizb* readyBox(qinzilist* list) {
        tapNode(list->gameButton(4001));
        return childOf<qinzizb>(list);
    }
    // The box must not be null. The second press is the one that completes the pair and sends the
    // request.
    void bothReady(qinzizb* box) {
        tapNode(box->widget("zhunbei_s"));
        tapNode(box->widget("zhunbei_x"));
    }
    std::string dir;
};

TEST_F(qinzilistTest, GatesOpenAtTheRolesLevelAndCharactersAndAnEmptyPositionEndsTheRow) {
    struct Case {
        int level, chars;
        bool first, second;
    };
    // Game 4001 needs level 5 and 10 characters, game 4002 only level 6. So 5 and 9 closes the
    // first for its characters and the second for its level, while 4 and 10 closes both for the
    // level.
    const Case cases[] = {
        {5, 10, true, false}, {6, 10, true, true}, {5, 9, false, false}, {4, 10, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", characters " << c.chars);
        role()->level = c.level;
        role()->shiziliang = c.chars;
        qinzilist* list = openList();
        ASSERT_NE(list, nullptr);
        ui::Button* first = list->gameButton(4001);
        ui::Button* second = list->gameButton(4002);
        ASSERT_TRUE(first && second);
        // A closed card is grey and carries its badge, and a tap shows the tip of its reason.
        EXPECT_EQ(first->isBright(), c.first);
        EXPECT_EQ(second->isBright(), c.second);
        EXPECT_EQ(named("lock", first) == nullptr, c.first);
        EXPECT_EQ(first->describePicture(),
                  c.first ? "qinzilist_1/qz_game11.png" : "qinzilist_1/qz_game13.png");
        // The table counts four entries, but the id 0 in the third ends the row, so 4003 has no
        // button although its own gate of level 1 would be met.
        EXPECT_EQ(list->gameButton(4003), nullptr);
        // Left to right in file order, inside the scrolled area.
        EXPECT_LT(first->getPositionX(), second->getPositionX());
        EXPECT_GT(first->boundingBox().minX(), 0);
        EXPECT_LT(second->boundingBox().maxX(), list->scrollView()->getInnerContainerSize().width);
    }
}

TEST_F(qinzilistTest, TheDuelStartsWhenBothAreReadyAndARefusalKeepsTheHappiness) {
    qinzilist* list = openList();
    qinzizb* box = readyBox(list);
    ASSERT_NE(box, nullptr);
    // Nothing is spent until both players are ready.
    EXPECT_TRUE(net->sent().empty());
    EXPECT_EQ(GameData::SharedGameData()->play->gameId, 4001);
    bothReady(box);
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0), kStart4001);
    EXPECT_TRUE(overlayUp());
    answer("{\"id\":\"2110\",\"p1\":\"0\"}");
    EXPECT_FALSE(overlayUp());
    // A p1 of 0 is a refusal: the 3 happiness are untouched because the price is not taken before
    // the server agrees.
    EXPECT_EQ(role()->kaixinzhi, 3);
    EXPECT_EQ(lastMessage(), "现在不能开始，先去玩别的吧！");
    tapNode(named("messagebox_ok"));
    EXPECT_EQ(screenName(), "qinzilist");
    // The ready box's back button closes it with nothing sent.
    tapNode(named("back", box));
    EXPECT_EQ(childOf<qinzizb>(list), nullptr);
    EXPECT_EQ(net->sent().size(), 1u);
    // The server's count after a start: short of happiness now, the refill dialog, no request.
    box = readyBox(list);
    bothReady(box);
    answer("{\"id\":\"2110\",\"p1\":\"1\",\"p2\":\"0\"}");
    // The role takes the count from the reply's p2, here 3 less the price of 3.
    EXPECT_EQ(role()->kaixinzhi, 0);
    step();
    // The successful start led away from the list, so a fresh one is put up and `list` is pointed
    // at it within the call; the taps below need the new cards.
    SceneManager::SharedSceneManager()->GoLayer(list = qinzilist::create(), 0);
    step();
    tapNode(list->gameButton(4001));
    EXPECT_EQ(net->sent().size(), 2u);
    EXPECT_NE(childOf<GouMai>(list), nullptr);
    EXPECT_EQ(role()->purchaseKind, GouMai::kHappiness);
}

// Starts with 1 happiness against a price of 3, so the tap brings the refill. Its purchase passes
// the parental gate before anything is sent, and a granted one fills happiness to kaixinzhiMax,
// 10. The same list pointer is used afterwards, which holds only because the list is not rebuilt.
TEST_F(qinzilistTest, AfterARefillTheListStaysAndItsGamesStartAgain) {
    role()->kaixinzhi = 1;
    role()->kaixinzhiMax = 10;
    role()->fruit = 10;
    qinzilist* list = openList();
    tapNode(list->gameButton(4001));
    GouMai* refill = childOf<GouMai>(list);
    ASSERT_NE(refill, nullptr);
    tapNode(refill->widget("ok"));
    holdParentalGate();
    ASSERT_EQ(net->sent().size(), 1u);
    answer("{\"id\":\"3000\",\"p1\":\"1\",\"p4\":\"0\"}");
    EXPECT_EQ(childOf<GouMai>(list), nullptr);
    EXPECT_EQ(role()->kaixinzhi, 10);
    EXPECT_EQ(screenName(), "qinzilist");
    bothReady(readyBox(list));
    ASSERT_EQ(net->sent().size(), 2u);
    EXPECT_EQ(sentBody(1), kStart4001);
    answer("{\"id\":\"2110\",\"p1\":\"1\",\"p2\":\"7\"}");
    // The reply's 7 is the full 10 less the price of 3.
    EXPECT_EQ(role()->kaixinzhi, 7);
}

TEST_F(qinzilistTest, BothPlayersPressReadyOnceAndTheDuelOpens) {
    qinzilist* list = openList();
    qinzizb* box = readyBox(list);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), qinzilist::kReadyBoxZ);
    // The top player's second press counts nothing: the button no longer reacts.
    tapNode(box->widget("zhunbei_s"));
    tapNode(box->widget("zhunbei_s"));
    EXPECT_EQ(box->pressed(), 1);
    EXPECT_FALSE(box->widget("zhunbei_s")->isEnabled());
    // Nothing under the box reacts (the list's back sits under the box's own).
    tapNode(list->gameButton(4002));
    step();
    EXPECT_EQ(screenName(), "qinzilist");
    EXPECT_EQ(childOf<qinzizb>(list), box);
    tapNode(box->widget("zhunbei_x"));
    answer("{\"id\":\"2110\",\"p1\":\"1\",\"p2\":\"0\"}");
    step();
    EXPECT_EQ(screenName(), "QinZi_Scene1");
    EXPECT_EQ(GameData::SharedGameData()->sceneId, 23);
}

TEST_F(qinzilistTest, AGameThatIsNoDuelLeavesBothButtonsDisabled) {
    qinzilist* list = openList();
    qinzizb* box = readyBox(list);
    ASSERT_NE(box, nullptr);
    // The id is changed after the box has opened, so the box must look at the current game when
    // the second player presses, not at the one it was opened for.
    GameData::SharedGameData()->play->gameId = 2001;
    // Both players at once, each with a finger of their own.
    auto* td = Director::getInstance()->getTouchDispatcher();
    auto centre = [](ui::Widget* w) {
        return w->convertToWorldSpace(
            {w->getContentSize().width / 2, w->getContentSize().height / 2});
    };
    Vec2 top = centre(box->widget("zhunbei_s")), bottom = centre(box->widget("zhunbei_x"));
    // Finger ids 0 and 1 keep the two touches apart: both are down before either lifts, and both
    // presses must count.
    td->touchesBegan({{0, top}});
    td->touchesBegan({{1, bottom}});
    td->touchesEnded({{0, top}, {1, bottom}});
    step();
    EXPECT_EQ(box->pressed(), 2);
    EXPECT_FALSE(box->widget("zhunbei_x")->isEnabled());
    EXPECT_EQ(screenName(), "qinzilist");
}

TEST_F(qinzilistTest, BackGoesToTheHubAndTheBackKeyAsksToQuit) {
    qinzilist* list = openList();
    // The back key only asks the platform to quit and leaves the list standing, so its back button
    // can still be tapped next.
    Director::getInstance()->getKeyDispatcher()->dispatchBack();
    EXPECT_EQ(calls("quitGame"), 1);
    tapNode(list->widget("back"));
    step();
    EXPECT_EQ(screenName(), "MenuScene");
}

TEST_F(qinzilistTest, AClosedCardSaysWhatOpensItAndATapTellsWhy) {
    role()->level = 5;
    role()->shiziliang = 10;
    qinzilist* list = openList();
    ASSERT_NE(list, nullptr);
    Node* badge = named("lock_badge", list->gameButton(4002));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->describeText(), "6级开放");
    tapNode(list->gameButton(4002));
    auto* tip = childOf<tipWindows>(list);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getWindowsType(), tipWindows::kLevel);
    EXPECT_TRUE(net->sent().empty());
    // Too few characters: the tip that leads to the world.
    tip->removeFromParent();
    role()->level = 6;
    role()->shiziliang = 9;
    // The list is opened again so that its cards are judged by the new role: level 6 passes, but 9
    // characters fall one short of game 4001's 10.
    list = openList();
    tapNode(list->gameButton(4001));
    tip = childOf<tipWindows>(list);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getWindowsType(), tipWindows::kCharacters);
}
