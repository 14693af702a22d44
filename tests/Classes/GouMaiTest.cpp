/*
 * Opens the purchase dialog over a host screen or the hub, presses its buttons and feeds it server
 * replies, then checks the role data, the requests sent and what is left on screen. The dialog
 * takes its kind from role->purchaseKind, so that field is set before the dialog is created. A
 * refill runs from the OK button through the parental gate to a request, and changes fruit and
 * happiness only when an accepting reply arrives. Too little fruit swaps the dialog for another
 * form without asking the server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameScene/PlayRequests.h"
#include "account/LoadingScene.h"
#include "engine/platform/Log.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"
#include "hub/MainMenuScene.h"
#include "hub/RoleDataView.h"
#include "purchase/GouMai.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
// Stands in for the status bar: counts how often it was told to read the role again.
class FakeStatusBar : public Node, public RoleDataView {
  public:
    static FakeStatusBar* create() { return createAutoreleased<FakeStatusBar>(); }
    // Copies the happiness at the moment of the call, so a test can tell whether the role was
    // updated before the bar was told to refresh.
    void setRoleData() override {
        ++refreshes;
        shownHappiness = GameData::SharedGameData()->role->kaixinzhi;
    }
    int refreshes = 0;
    int shownHappiness = -1;
};

const char* const kBody3001 =
    "[{\"id\":\"3000\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"3001\",\"tt\":\"T\"}]\n";
}  // namespace

class GouMaiTest : public ScreenTestEnv {
  protected:
    // Ten fruit is just enough for a refill, which the test with nine relies on. Happiness starts
    // at 2 of 10, so a refill shows as a change.
    void SetUp() override {
        ScreenTestEnv::SetUp();
        RoleData* role = GameData::SharedGameData()->role;
        role->kaixinzhi = 2;
        role->kaixinzhiMax = 10;
        role->fruit = 10;
    }
    // The dialog of `kind` over the host screen, as an opener adds it.
    GouMai* openDialog(HostScreen* host, int kind) {
        GameData::SharedGameData()->role->purchaseKind = kind;
        GouMai* d = GouMai::create();
        // create() returns null when the layout is missing, so the caller has to check the result.
        if (d) host->addChild(d, 100);
        step();
        return d;
    }
    // Joins the names of all visible panels, so comparing with one name also proves the other two
    // hidden. No visible panel gives an empty string.
    std::string shownPanels(GouMai* d) {
        std::string shown;
        for (const char* name : {"bj_hl", "bj_sj", "bj_kx"})
            if (d->widget(name)->isVisible()) shown += name;
        return shown;
    }
    RoleData* role() { return GameData::SharedGameData()->role; }
};

TEST_F(GouMaiTest, EachKindShowsItsPanel) {
    struct Case {
        int kind;
        const char* panel;
        bool close;
    };
    const Case cases[] = {
        {1, "bj_hl", false}, {2, "bj_sj", true}, {3, "bj_kx", true}, {0, "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        HostScreen* host = openHost();
        GouMai* d = openDialog(host, c.kind);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(shownPanels(d), c.panel);
        EXPECT_EQ(d->widget("btclose")->isVisible(), c.close);
    }
}

TEST_F(GouMaiTest, TenFruitRequestARefillThatFillsHappinessAndRefreshesTheBar) {
    HostScreen* host = openHost();
    FakeStatusBar* bar = FakeStatusBar::create();
    // The dialog is given no pointer to the bar: the bar has to be a child of the same parent
    // under this tag.
    host->addChild(bar, 2, GouMai::kStatusBarTag);
    GouMai* d = openDialog(host, GouMai::kHappiness);
    tapNode(d->widget("ok"));
    holdParentalGate();
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(net->sent()[0].url, "127.0.0.1:28005");
    EXPECT_EQ(sentBody(0), kBody3001);
    EXPECT_TRUE(overlayUp());
    // The server's count stands, even when it is not ten less.
    answer(R"({"id":"3000","p1":"1","p4":"3"})");
    EXPECT_FALSE(overlayUp());
    // The reply's p4 replaces the local count: 3 is kept, not 10 - 10 = 0. Happiness goes to its
    // maximum, and the bar's copy of 10 shows that it was refreshed after the role was written.
    EXPECT_EQ(role()->fruit, 3);
    EXPECT_EQ(role()->kaixinzhi, 10);
    EXPECT_EQ(bar->refreshes, 1);
    EXPECT_EQ(bar->shownHappiness, 10);
    EXPECT_EQ(role()->purchaseKind, 0);
    EXPECT_EQ(host->getChildByTag(GouMai::kStatusBarTag), bar);
    // The dialog may already be freed here, so the test looks through the children by type name
    // and leaves d alone.
    for (Node* n : host->getChildren()) EXPECT_NE(n->typeName(), "GouMai");
}

TEST_F(GouMaiTest, ARefillOverTheHubRefreshesItsStatusBar) {
    SceneManager::SharedSceneManager()->Go(Screen::Menu);
    step();
    Node* hub = scene()->getChildren().front();
    auto* bar = dynamic_cast<MainMenuScene*>(hub->getChildByTag(GouMai::kStatusBarTag));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->widget("kaixinzhi")->describeText(), "2/10");
    role()->purchaseKind = GouMai::kHappiness;
    GouMai* d = GouMai::create();
    hub->addChild(d, 100);
    step();
    tapNode(d->widget("ok"));
    holdParentalGate();
    answer(R"({"id":"3000","p1":"1","p4":"0"})");
    EXPECT_EQ(bar->widget("kaixinzhi")->describeText(), "10/10");
    for (Node* n : hub->getChildren()) EXPECT_NE(n->typeName(), "GouMai");
}

TEST_F(GouMaiTest, NineFruitTurnIntoTheFruitFormWithoutAClose) {
    role()->fruit = 9;
    HostScreen* host = openHost();
    GouMai* d = openDialog(host, GouMai::kHappiness);
    tapNode(d->widget("ok"));
    step();
    EXPECT_TRUE(net->sent().empty());
    EXPECT_EQ(role()->purchaseKind, GouMai::kFruitShort);
    EXPECT_EQ(role()->purchaseItem, 3001);
    for (Node* n : host->getChildren()) EXPECT_NE(n->typeName(), "GouMai");
    // The replacement hangs on the scene and not on the host, so it must be looked up there by its
    // own tag.
    auto* fruit = dynamic_cast<GouMai*>(scene()->getChildByTag(GouMai::kReplacementTag));
    ASSERT_NE(fruit, nullptr);
    EXPECT_EQ(fruit->getLocalZOrder(), GouMai::kReplacementZ);
    EXPECT_EQ(shownPanels(fruit), "bj_hl");
    EXPECT_FALSE(fruit->widget("btclose")->isVisible());
    // Its OK only closes it, and lets the paused game run again.
    Director::getInstance()->pause();
    tapNode(fruit->widget("ok"));
    EXPECT_EQ(scene()->getChildByTag(GouMai::kReplacementTag), nullptr);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_TRUE(net->sent().empty());
    EXPECT_EQ(role()->fruit, 9);
}

TEST_F(GouMaiTest, ARefusedOrFailedRefillSaysSoAndLeavesTheDialogOpen) {
    // The cases are a refusal, a reply that cannot be parsed and a failed transport. Any reply
    // that arrives but does not accept gets the refusal text, while the transport failure gets the
    // other one. The cast gives the null the same type as the strings, without which the list's
    // element type could not be deduced.
    for (const char* reply :
         {R"({"id":"3000","p1":"0","p4":"0"})", "{", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(reply ? reply : "transport failure");
        // A fresh environment restores 10 fruit and 2 happiness for each case. It also lets the
        // count of two requests below stand for this case alone.
        TearDown();
        SetUp();
        HostScreen* host = openHost();
        GouMai* d = openDialog(host, GouMai::kHappiness);
        tapNode(d->widget("ok"));
        holdParentalGate();
        if (reply) {
            answer(reply);
        } else {
            ASSERT_TRUE(net->failOldest());
            step();
        }
        EXPECT_FALSE(overlayUp());
        EXPECT_EQ(d->getParent(), host);
        // The refusal carries p4 as 0, so a count still at 10 shows that p4 is ignored unless the
        // purchase was accepted.
        EXPECT_EQ(role()->fruit, 10);
        EXPECT_EQ(role()->kaixinzhi, 2);
        EXPECT_EQ(role()->purchaseKind, GouMai::kHappiness);
        // It says why, and once its message is closed it can be pressed again.
        EXPECT_EQ(lastMessage(), reply ? kPurchaseRefusedText : kPlayStartFailedText);
        tapNode(named("messagebox_ok"));
        tapNode(d->widget("ok"));
        holdParentalGate();
        EXPECT_EQ(net->sent().size(), 2u);
    }
}

TEST_F(GouMaiTest, CloseResumesAndRemovesAndTheWorldFormsOkDoesNothing) {
    HostScreen* host = openHost();
    GouMai* d = openDialog(host, GouMai::kWorld);
    tapNode(d->widget("ok"));
    step();
    EXPECT_EQ(d->getParent(), host);
    EXPECT_TRUE(net->sent().empty());
    // Paused by hand so that the close button has something to resume.
    Director::getInstance()->pause();
    tapNode(d->widget("btclose"));
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_EQ(host->getChildrenCount(), 1u);
    // Closing leaves the kind as it was, unlike a successful refill, which resets it to 0.
    EXPECT_EQ(role()->purchaseKind, GouMai::kWorld);
}

TEST_F(GouMaiTest, AListBelowIsBlockedWhileOpenAndUsableAfterARefill) {
    HostScreen* list = openHost();
    GouMai* d = openDialog(list, GouMai::kHappiness);
    tap(160, 240);
    tap(10, 470);
    EXPECT_EQ(list->presses, 0);
    tapNode(d->widget("ok"));
    holdParentalGate();
    answer(R"({"id":"3000","p1":"1","p4":"0"})");
    // Zero is a valid count from the server and is stored like any other.
    EXPECT_EQ(role()->fruit, 0);
    tap(160, 240);
    EXPECT_EQ(list->presses, 1);
    tap(10, 470);
    EXPECT_EQ(list->presses, 2);
    EXPECT_EQ(screenName(), "HostScreen");
}

TEST_F(GouMaiTest, MissingLayoutGivesNoDialog) {
    FileUtils::getInstance()->setResourceRoot(SPROUT_FIXTURES);
    EXPECT_EQ(GouMai::create(), nullptr);
    EXPECT_TRUE(Log::contains("goumai_1.json"));
}

namespace {

// A node's box in design points.
Rect worldBox(Node* n) {
    Vec2 a = n->convertToWorldSpace({0, 0});
    Vec2 b = n->convertToWorldSpace({n->getContentSize().width, n->getContentSize().height});
    // A flipped or turned node can swap the two corners. With a.x = 200 and b.x = 120 this still
    // gives a left edge of 120 and a width of 80.
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

TEST_F(GouMaiTest, TheBusyPillAndSpinnerLeaveTheDialogInSight) {
    HostScreen* host = openHost();
    GouMai* d = openDialog(host, GouMai::kHappiness);
    tapNode(d->widget("ok"));
    holdParentalGate();
    // No reply is given in this test, so the request stays pending and the overlay stays up to be
    // measured.
    auto* overlay = static_cast<LoadingScene*>(scene()->getChildByTag(GameHttp::kBusyOverlayTag));
    ASSERT_NE(overlay, nullptr);
    Node* pill = ui::helper::seekWidgetByName(overlay->m_pUILayer->getRootWidget(), "loading_pill");
    ASSERT_NE(pill, nullptr);
    std::vector<Node*> busy{pill};
    for (Node* n : overlay->getChildren())
        if (n->typeName() == "Sprite") busy.push_back(n);
    // The pill and exactly one sprite, the spinner. Without this check a missing spinner would let
    // the loops below pass untested.
    ASSERT_EQ(busy.size(), 2u);
    for (const char* name : {"bj_hl", "ok"}) {
        for (Node* b : busy) {
            SCOPED_TRACE(std::string(name) + " against " + b->typeName());
            EXPECT_FALSE(worldBox(b).intersects(worldBox(d->widget(name))));
            EXPECT_LT(worldBox(b).maxY(), LoadingScene::kBoxesAbove);
        }
    }
}

}  // namespace
