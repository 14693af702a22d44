/*
 * Plays through the offer that sells extra time for fruit once a game's time has run out. Each
 * test sets the game, the price and the role's fruit, puts the box over a host screen with the
 * director paused, and taps its buttons. A purchase passes the parental gate, sends request 3000
 * and takes effect only when the scripted answer arrives. The results are read from the shared
 * GameData, the host's children and the director's paused state.
 */
#include <gtest/gtest.h>

#include "adventure/AddBuff.h"
#include "engine/platform/Log.h"
#include "engine/ui/Widget.h"
#include "purchase/GouMai.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class AddBuffTest : public ScreenTestEnv {
  protected:
    // The offer over a host screen whose time ran out: added, then the clock paused.
    AddBuff* openOffer(int gameId, int fruit) {
        // The game, price and fruit are set before the box is created, so it finds them in place
        // from the start.
        GameData* data = GameData::SharedGameData();
        data->play->gameId = gameId;
        data->play->buffPrice = 5;
        data->role->fruit = fruit;
        host_ = openHost();
        AddBuff* box = AddBuff::create();
        if (box) host_->addChild(box, 100);
        Director::getInstance()->pause();
        step();
        return box;
    }
    PlayState* play() { return GameData::SharedGameData()->play; }
    HostScreen* host_ = nullptr;
};

// Fruit equals the price in each case, so every purchase can go ahead. The item sent is the game's
// id plus 3000: 1002 asks for 4002 and 2001 for 5001.
TEST_F(AddBuffTest, EachGameBuysItsOwnItem) {
    const std::pair<int, int> cases[] = {
        {1001, 4001}, {1002, 4002}, {1003, 4003}, {2001, 5001}, {2002, 5002}};
    for (auto [gameId, item] : cases) {
        SCOPED_TRACE(gameId);
        // A fresh environment for each case keeps the count of sent requests at one.
        TearDown();
        SetUp();
        AddBuff* box = openOffer(gameId, 5);
        tapNode(box->widget("queren"));
        holdParentalGate();
        ASSERT_EQ(net->sent().size(), 1u);
        EXPECT_EQ(sentBody(0), "[{\"id\":\"3000\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"" +
                                   std::to_string(item) + "\",\"tt\":\"T\"}]\n");
    }
    // 4001 is an item, not a game, so it maps to no item and cannot be continued.
    EXPECT_EQ(AddBuff::itemCode(4001), 0);
    EXPECT_FALSE(AddBuff::continueGame(4001));
}

TEST_F(AddBuffTest, FruitEqualToThePriceBuysTheTimeAndLeavesNone) {
    AddBuff* box = openOffer(1001, 5);
    tapNode(box->widget("queren"));
    holdParentalGate();
    answer(R"({"id":"3000","p1":"1","p4":"0"})");
    EXPECT_EQ(GameData::SharedGameData()->role->fruit, 0);
    EXPECT_EQ(play()->buffBought, 1);
    // One child is the host without the box, so the count shows that the offer has gone.
    EXPECT_EQ(host_->getChildrenCount(), 1u);
    EXPECT_FALSE(Director::getInstance()->isPaused());
}

// With 4 fruit against a price of 5 the tap leads to the purchase dialog before the parental gate
// or the network is reached. The dialog is a child of the box, which is why the search runs over
// the box's children.
TEST_F(AddBuffTest, OneFruitShortOpensTheFruitPageAndSendsNothing) {
    AddBuff* box = openOffer(1002, 4);
    tapNode(box->widget("queren"));
    EXPECT_TRUE(net->sent().empty());
    EXPECT_EQ(GameData::SharedGameData()->role->purchaseKind, GouMai::kFruitShort);
    GouMai* dialog = nullptr;
    for (Node* c : box->getChildren())
        if (auto* g = dynamic_cast<GouMai*>(c)) dialog = g;
    ASSERT_NE(dialog, nullptr);
    // The dialog takes the touches first; closing it leaves the offer.
    tapNode(dialog->widget("ok"));
    EXPECT_EQ(box->getParent(), host_);
}

TEST_F(AddBuffTest, ARefusedPurchaseLeavesTheBoxWithTheClockRunning) {
    AddBuff* box = openOffer(2002, 9);
    tapNode(box->widget("queren"));
    holdParentalGate();
    answer(R"({"id":"3000","p1":"0"})");
    EXPECT_EQ(box->getParent(), host_);
    EXPECT_EQ(GameData::SharedGameData()->role->fruit, 9);
    EXPECT_EQ(play()->buffBought, 0);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    // The player can close it after all.
    tapNode(box->widget("guanbi"));
    EXPECT_EQ(host_->getChildrenCount(), 1u);
}

TEST_F(AddBuffTest, ClosingLetsTheGameEndWithoutTheTime) {
    AddBuff* box = openOffer(2002, 30);
    // Set beforehand so that the 0 checked below proves that closing clears it.
    play()->buffBought = 1;
    // A tap away from the buttons must not reach the host under the box.
    tap(5, 5);
    EXPECT_EQ(host_->presses, 0);
    tapNode(box->widget("guanbi"));
    EXPECT_TRUE(net->sent().empty());
    EXPECT_EQ(play()->buffBought, 0);
    EXPECT_EQ(host_->getChildrenCount(), 1u);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_EQ(GameData::SharedGameData()->role->fruit, 30);
}
