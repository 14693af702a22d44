/*
 * Opens each of the three result boxes on a plain host screen and taps its play-again button
 * twice, first one short of the price and then with exactly enough. The shared role and play data
 * decide the outcome, so they are set before the box is made.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adventure/shibaiScene.h"
#include "arena/KuangChangjiesuan.h"
#include "duel/qinzijs.h"
#include "engine/ui/UIHelper.h"
#include "purchase/GouMai.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class ReplayTest : public ScreenTestEnv {};

// The result boxes' play-again buttons ask for the happiness a start costs as the lists do:
// with too little the refill dialog opens over the box and nothing is sent; with enough, the
// start goes to the server.
TEST_F(ReplayTest, PlayAgainWithTooLittleHappinessOpensTheRefillDialogInEveryMode) {
    // The box is made by a function, because it may only be created after the fixture has been
    // rebuilt for its row.
    struct Case {
        const char* mode;
        std::function<Node*()> open;
        const char* button;
        const char* request;
    };
    const Case cases[] = {
        {"adventure", [] { return static_cast<Node*>(shibaiScene::create()); }, "chongxinkaishi",
         "\"id\":\"2100\""},
        {"arena", [] { return static_cast<Node*>(KuangChangjiesuan::create()); }, "game_chongxin",
         "\"id\":\"2110\""},
        {"duel", [] { return static_cast<Node*>(qinzijs::create()); }, "chongxin",
         "\"id\":\"2110\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        GameData* data = GameData::SharedGameData();
        // The adventure's price comes from this key, the other two modes' from play->price. Both
        // are 2, so one amount suits every row.
        copyFixed(data->selection->checkPointKey, "ZGK1006");  // costs 2
        data->play->gameId = 4001;
        data->play->price = 2;
        data->role->kaixinzhi = 1;
        HostScreen* host = openHost();
        Node* box = c.open();
        ASSERT_NE(box, nullptr);
        host->addChild(box, 10);
        step();
        Node* again = ui::helper::seekWidgetByName(box, c.button);
        ASSERT_NE(again, nullptr);
        tapNode(again);
        EXPECT_TRUE(net->sent().empty());
        EXPECT_EQ(data->role->purchaseKind, GouMai::kHappiness);
        GouMai* refill = nullptr;
        for (Node* n : box->getChildren())
            if (auto* g = dynamic_cast<GouMai*>(n)) refill = g;
        ASSERT_NE(refill, nullptr);
        // The dialog lies over the box, so it has to go before the button can be tapped again.
        refill->removeFromParent();

        // Exactly the price is enough: 2 against 2 sends the start.
        data->role->kaixinzhi = 2;
        tapNode(again);
        ASSERT_EQ(net->sent().size(), 1u);
        EXPECT_NE(sentBody(0).find(c.request), std::string::npos);
    }
}
