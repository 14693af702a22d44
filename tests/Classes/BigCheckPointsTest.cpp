#include <gtest/gtest.h>

#include <string>

#include "account/yanbaoScene.h"
#include "adventure/BigCheckPoints.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/PageView.h"
#include "hub/MainMenuScene.h"
#include "hub/MenuLayer.h"
#include "hub/tipWindows.h"
#include "support/ExitWalker.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

class BigCheckPointsTest : public ScreenTestEnv {
  protected:
    BigCheckPoints* openMap() {
        SceneManager::SharedSceneManager()->Go(Screen::BigCheckPoints);
        step();
        return dynamic_cast<BigCheckPoints*>(kitScreen());
    }
    static Node* kitScreen() {
        Scene* s = Director::getInstance()->getRunningScene();
        return s && !s->getChildren().empty() ? s->getChildren().front() : nullptr;
    }
    // The lines of chapter `n`'s lock badge, joined by "，"; "" without one.
    std::string badgeOf(BigCheckPoints* map, int n) {
        Node* lock = named("lock", map->layout().widget("bigmap" + std::to_string(n)));
        std::string text;
        if (lock)
            for (Node* line : lock->getChildren())
                if (line->getName() == "lock_badge")
                    text += (text.empty() ? "" : "，") + line->describeText();
        return text;
    }
    // What a tap on chapter `n` opened over the map: "reminder", "tip N", "box TEXT" (a
    // message box) or "".
    std::string tapChapter(BigCheckPoints* map, int n) {
        map->pages()->scrollToPage(n - 1);
        advance(0.4);
        engine::MessageBox::clearShown();
        tapNode(map->layout().widget("bigmap" + std::to_string(n)));
        if (!lastMessage().empty()) return "box " + lastMessage();
        for (Node* c : map->getChildren()) {
            if (auto* r = dynamic_cast<yanbaoScene*>(c)) {
                EXPECT_EQ(r->gettype(), yanbaoScene::kCheckPoints);
                return "reminder";
            }
            if (auto* t = dynamic_cast<tipWindows*>(c))
                return "tip " + std::to_string(t->getWindowsType());
        }
        return "";
    }
};

TEST_F(BigCheckPointsTest, FivePagesAndTheDotOfThePageShown) {
    BigCheckPoints* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->pageCount(), 5u);
    EXPECT_EQ(map->pages()->getPageCount(), 5u);
    // Two swipes to the left: the third page, and its dot lit.
    for (int k = 0; k < 2; ++k) {
        auto* td = Director::getInstance()->getTouchDispatcher();
        // The finger travels 200 units to the left in steps of 20, like a real drag. A single jump
        // would not exercise the moves in between.
        td->touchesBegan({{0, {260, 300}}});
        for (float x = 240; x >= 60; x -= 20) td->touchesMoved({{0, {x, 300}}});
        td->touchesEnded({{0, {60, 300}}});
        advance(0.5);
    }
    EXPECT_EQ(map->pages()->getCurPageIndex(), 2u);
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(map->layout().widget("cell" + std::to_string(n))->describePicture(),
                  n == 3 ? "bigcheck_1/dian1.png" : "bigcheck_1/dian.png")
            << n;
}

TEST_F(BigCheckPointsTest, AChapterOpensWhenReachedOrWhenItsEntryIsMet) {
    // Chapter 2's entry (under ZGK1010): level 5 and memory 2; chapter 3's (ZGK1020): level 7
    // and memory 4.
    // A closed chapter carries a badge with what opens it; a tap on one whose chapter before
    // is not finished says so in a box, else the tip leads to what is short.
    struct Case {
        int checkPointId, level, jiyi, chapter;
        const char* opened;
        const char* badge;
    };
    const Case cases[] = {
        {1010, 1, 0, 1, "reminder", ""},
        {1010, 5, 2, 2, "reminder", ""},
        {1010, 4, 2, 2, "tip 1", "5级开放"},
        {1010, 5, 1, 2, "tip 2", "记忆力还不够哦"},
        {1010, 4, 0, 2, "tip 1", "5级开放"},
        {1010, 9, 9, 3, "box 闯完第2章开放", "闯完第2章开放"},
        {1009, 4, 0, 2, "box 闯完第1章开放，5级开放", "闯完第1章开放，5级开放"},
        {1015, 4, 2, 2, "tip 1", "5级开放"},
        {1020, 1, 0, 2, "reminder", ""},
        {1020, 7, 3, 3, "tip 2", "记忆力还不够哦"},
        {0, 1, 0, 1, "reminder", ""},
        {0, 9, 9, 2, "box 闯完第1章开放", "闯完第1章开放"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.checkPointId) + " chapter " + std::to_string(c.chapter));
        TearDown();
        SetUp();
        RoleData* role = GameData::SharedGameData()->role;
        role->checkPointId = c.checkPointId;
        role->level = c.level;
        role->jiyi = c.jiyi;
        BigCheckPoints* map = openMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(badgeOf(map, c.chapter), c.badge);
        EXPECT_EQ(tapChapter(map, c.chapter), c.opened);
        EXPECT_EQ(std::string(GameData::SharedGameData()->selection->chapterKey),
                  "DGK100" + std::to_string(c.chapter));
    }
}

// The role panel's close cross lies where the map's 返回 stands: with the panel open the cross is
// drawn whole above it, a tap on it closes the panel, and the child stays on the map.
TEST_F(BigCheckPointsTest, TheRolePanelsCrossClosesItAboveTheBackButton) {
    BigCheckPoints* map = openMap();
    ASSERT_NE(map, nullptr);
    auto* bar = dynamic_cast<MainMenuScene*>(map->getChildByTag(MainMenuScene::kTag));
    ASSERT_NE(bar, nullptr);
    const int resting = bar->getLocalZOrder();
    tapNode(bar->widget("Button"));
    advance(0.4);
    MenuLayer* panel = bar->panel();
    ASSERT_NE(panel, nullptr);
    // Its round picture fills a little under four fifths of its box; the 返回 took a third.
    EXPECT_GE(exitwalk::drawnShare(panel->widget("zhu_back")), 0.5);
    tapNode(panel->widget("zhu_back"));
    advance(0.4);
    EXPECT_EQ(bar->panel(), nullptr);
    EXPECT_EQ(kitScreen(), map);
    EXPECT_EQ(bar->getLocalZOrder(), resting);
}
