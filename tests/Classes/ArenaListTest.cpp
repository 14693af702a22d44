/*
 * Drives the two lists of drills, from which a game is started in exchange for happiness. A test
 * sets the role's level and happiness, opens a list through the SceneManager and taps a drill's
 * button, found by its tag. A drill that is locked, too dear or broken leads to a box and sends
 * nothing; one that can start sends request 2110, and the scripted answer decides whether
 * happiness changes and the game opens. The role's values must be set before the list opens,
 * because the buttons show the locks of that moment.
 */
#include <gtest/gtest.h>

#include "arena/KuangChangList.h"
#include "arena/KuangChangListjy.h"
#include "engine/ui/Button.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/ScrollView.h"
#include "hub/tipWindows.h"
#include "kit/ShownScreen.h"
#include "purchase/GouMai.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class ArenaListTest : public ScreenTestEnv {
  protected:
    // The step lets the scene change take place before the shown screen is read. The cast gives
    // null when another kind of screen is showing, so a null result also means that the list did
    // not open.
    template <typename List>
    List* open() {
        SceneManager::SharedSceneManager()->GoLayer(List::create(), 0);
        step();
        return dynamic_cast<List*>(kit::shownScreen());
    }
    // The buttons carry their game id as the tag. A null result means that the list has no such
    // drill.
    static ui::Button* button(ArenaList* list, int gameId) {
        for (Node* c : list->scrollView()->getInnerContainer()->getChildren())
            if (c->getTag() == gameId) return dynamic_cast<ui::Button*>(c);
        return nullptr;
    }
    // Looks at direct children only and returns the first of the wanted type.
    template <typename T>
    T* box(Node* parent) {
        for (Node* c : parent->getChildren())
            if (auto* b = dynamic_cast<T*>(c)) return b;
        return nullptr;
    }
    RoleData* role() { return GameData::SharedGameData()->role; }
};

TEST_F(ArenaListTest, ADrillOpensAtItsLevelAndShowsItsLockBelowIt) {
    struct Case {
        int level;
        bool open1001, open1002, open1003;
    };
    // Each level from 10 to 12 opens one more drill, and 9 lies just below the first, so every
    // limit is tried from both sides.
    const Case cases[] = {{9, false, false, false},
                          {10, true, false, false},
                          {11, true, true, false},
                          {12, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        role()->level = c.level;
        KuangChangList* list = open<KuangChangList>();
        ASSERT_NE(list, nullptr);
        const std::pair<int, bool> shown[] = {
            {1001, c.open1001}, {1002, c.open1002}, {1003, c.open1003}};
        for (auto [id, openNow] : shown) {
            ui::Button* b = button(list, id);
            ASSERT_NE(b, nullptr);
            // The picture number is the id less 1000, so 1002 shows "fy_game2", ending in "1.png"
            // when open and "3.png" when locked.
            std::string stem = "kuangchanglistfy_1/fy_game" + std::to_string(id - 1000);
            EXPECT_EQ(b->describePicture(), stem + (openNow ? "1.png" : "3.png"));
        }
        // A single closed drill is enough to give reason 0; -1 needs all three open, which happens
        // at level 12.
        EXPECT_EQ(list->lockReason(), c.level >= 12 ? -1 : 0);
        EXPECT_EQ(list->price(1003), 3);
        // The buttons stand top to bottom in file order.
        EXPECT_GT(button(list, 1001)->getPositionY(), button(list, 1003)->getPositionY());
    }
}

TEST_F(ArenaListTest, HappinessEqualToThePriceStartsTheDrillAndOneLessOpensTheRefill) {
    // The drill costs 2, so 2 is just enough and 1 is one short.
    for (int happiness : {2, 1}) {
        SCOPED_TRACE(happiness);
        TearDown();
        SetUp();
        role()->level = 10;
        role()->kaixinzhi = happiness;
        KuangChangList* list = open<KuangChangList>();
        tapNode(button(list, 1001));
        if (happiness == 1) {
            EXPECT_TRUE(net->sent().empty());
            EXPECT_EQ(role()->purchaseKind, GouMai::kHappiness);
            EXPECT_NE(box<GouMai>(list), nullptr);
            EXPECT_EQ(role()->kaixinzhi, 1);
            continue;
        }
        // The server takes the happiness: the count is its answer's.
        EXPECT_EQ(role()->kaixinzhi, 2);
        ASSERT_EQ(net->sent().size(), 1u);
        EXPECT_EQ(sentBody(0),
                  "[{\"id\":\"2110\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"1001\",\"tt\":"
                  "\"T\"}]\n");
        // A refusal says so and leaves the list, and the happiness, as they were.
        answer(R"({"id":"2110","p1":"0"})");
        advance(0.1);
        EXPECT_EQ(screenName(), "KuangChangList");
        EXPECT_EQ(role()->kaixinzhi, 2);
        EXPECT_EQ(lastMessage(), "现在不能开始，先去玩别的吧！");
        // An accepted start sets the count the server left.
        tapNode(named("messagebox_ok"));
        // The second tap also shows that a refusal leaves the drill ready to be started again.
        tapNode(button(list, 1001));
        answer(R"({"id":"2110","p1":"1","p2":"0"})");
        EXPECT_EQ(role()->kaixinzhi, 0);
    }
}

TEST_F(ArenaListTest, TheMemoryListFilesPricesByPositionAndOpensItsDrills) {
    // Level 6 is the lowest that opens drill 2002; the next test finds it locked at 5.
    role()->level = 6;
    role()->kaixinzhi = 10;
    KuangChangListjy* list = open<KuangChangListjy>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->price(2001), 2);
    EXPECT_EQ(list->price(2002), 2);
    tapNode(button(list, 2002));
    // The 8 is what the server leaves of 10 after the price of 2.
    answer(R"({"id":"2110","p1":"1","p2":"8"})");
    // Time has to pass after the answer before the new screen is the one shown.
    advance(1.5);
    EXPECT_EQ(screenName(), "KuangChang4");
    EXPECT_EQ(GameData::SharedGameData()->play->gameId, 2002);
}

TEST_F(ArenaListTest, ALockedDrillExplainsItsLockAndBackGoesToTheHub) {
    role()->level = 5;
    KuangChangListjy* list = open<KuangChangListjy>();
    EXPECT_EQ(list->lockReason(), 0);
    // The closed drill's badge says the level that opens it.
    Node* badge = named("lock_badge", button(list, 2002));
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->describeText(), "6级开放");
    // At level 5 the first memory drill is open and carries no lock, so only the second one
    // explains itself.
    EXPECT_EQ(named("lock", button(list, 2001)), nullptr);
    tapNode(button(list, 2002));
    tipWindows* tip = box<tipWindows>(list);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getWindowsType(), tipWindows::kLevel);
    // The tip lies over the list and is closed before the back button is tapped.
    tapNode(tip->widget("close"));
    tapNode(list->widget("back"));
    advance(0.1);
    EXPECT_EQ(screenName(), "MenuScene");
}

TEST_F(ArenaListTest, AListFileWithoutItsCountsCommaIsEmptyAndABrokenDrillIsNotCharged) {
    // The fixture folder comes first, so its files stand in for the real ones of the same name,
    // and whatever it lacks is still found in "GameResHD".
    FileUtils::getInstance()->setSearchPaths({SPROUT_FIXTURES "/arena", "GameResHD"});
    // Level and happiness are both ample, so neither a lock nor the price can be what stops the
    // drill below.
    role()->level = 12;
    role()->kaixinzhi = 10;
    KuangChangListjy* memory = open<KuangChangListjy>();
    ASSERT_NE(memory, nullptr);
    EXPECT_TRUE(memory->scrollView()->getInnerContainer()->getChildren().empty());
    // The fixture's drills file lacks most of 1002's items.
    KuangChangList* reaction = open<KuangChangList>();
    tapNode(button(reaction, 1002));
    EXPECT_TRUE(net->sent().empty());
    EXPECT_EQ(role()->kaixinzhi, 10);
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].title, "提示");
}
