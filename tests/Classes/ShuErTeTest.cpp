#include <gtest/gtest.h>

#include "adventure/AddBuff.h"
#include "arena/ArenaPlay.h"
#include "arena/KuangChangjiesuan.h"
#include "arena/ShuErTe.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/Widget.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

// The Schulte table opened by the router, tapped through the touch dispatcher on the test's
// clock.
class ShuErTeTest : public ScreenTestEnv {
  protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        srand48(5);
        GameData::SharedGameData()->play->gameId = 1003;
    }
    ShuErTe* play() {
        goArenaGame(1003);
        advance(1.5);
        ShuErTe* t = kit::shownScreenAs<ShuErTe>();
        if (!t) return nullptr;
        tapNode(named(t, "game_go01"));
        for (int i = 0; i < 600 && !t->button(1); ++i) step();
        return t;
    }
    static Node* named(Node* n, const std::string& name) {
        if (n->getName() == name && n->isVisible()) return n;
        for (Node* c : n->getChildren())
            if (Node* f = named(c, name)) return f;
        return nullptr;
    }
    // Taps number k of the grid shown, then lets `after` seconds pass.
    void press(ShuErTe* t, int k, double after = 0) {
        MenuItem* b = t->button(k);
        ASSERT_NE(b, nullptr) << k;
        tap(b->getPositionX(), b->getPositionY());
        advance(after);
    }
    // Taps the whole grid in order, 0.1 s apart, and waits for the next grid's fade-in.
    void clearGrid(ShuErTe* t) {
        int n = t->gridSize();
        for (int k = 1; k <= n * n; ++k) press(t, k, 0.1);
        advance(1.6);
    }
};

TEST_F(ShuErTeTest, TheButtonsStandShuffledInTheCellsOfEachGrid) {
    ShuErTe* t = play();
    ASSERT_NE(t, nullptr);
    for (int n : {3, 4, 5}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(t->gridSize(), n);
        std::vector<bool> cellUsed(n * n + 1, false);
        int inPlace = 0;
        for (int k = 1; k <= n * n; ++k) {
            MenuItem* b = t->button(k);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->describePicture(),
                      "fanying_03_" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".png");
            int cell = 0;
            for (int c = 1; c <= n * n; ++c)
                if (b->getPosition() == ShuErTe::cellPoint(n, c)) cell = c;
            ASSERT_GT(cell, 0);
            EXPECT_FALSE(cellUsed[cell]);
            cellUsed[cell] = true;
            inPlace += cell == k;
        }
        EXPECT_LT(inPlace, n * n);
        if (n < 5) clearGrid(t);
    }
    EXPECT_EQ(ShuErTe::cellPoint(3, 1), Vec2(85, 335));
    EXPECT_EQ(ShuErTe::cellPoint(4, 16), Vec2(250, 125));
    EXPECT_EQ(ShuErTe::cellPoint(5, 7), Vec2(110, 285));
}

TEST_F(ShuErTeTest, QuickTapsInOrderScoreAndAWrongOneBreaksTheCombo) {
    ShuErTe* t = play();
    ASSERT_NE(t, nullptr);
    press(t, 1, 0.5);  // 0 ms after the grid: perfect and combo
    EXPECT_EQ(t->score(), 12);
    EXPECT_EQ(t->combo(), 1);
    press(t, 2, 1.0);  // 500 ms: perfect and combo
    EXPECT_EQ(t->score(), 24);
    press(t, 1, 0.1);  // found already: wrong, nothing lost, the combo ends
    EXPECT_EQ(t->score(), 24);
    EXPECT_EQ(t->combo(), 0);
    EXPECT_EQ(t->best(), 2);
    EXPECT_EQ(t->expected(), 3);
    press(t, 3, 0);  // 1100 ms after the last correct tap: perfect, combo
    EXPECT_EQ(t->score(), 36);
    advance(3.0);
    press(t, 4, 0);  // 3000 ms: slow, one point
    EXPECT_EQ(t->score(), 37);
}

// A grid changes when a mark goes while every number has been found: with taps more than
// the mark's 0.4 s apart, that is the last number's mark.
TEST_F(ShuErTeTest, AWrongTapWhileAGridEndsNeitherSkipsNorRepeatsAGridAndTheBonusComesOnce) {
    ShuErTe* t = play();
    ASSERT_NE(t, nullptr);
    for (int n : {3, 4, 5}) {
        SCOPED_TRACE(n);
        for (int k = 1; k < n * n; ++k) press(t, k, 0.45);
        Vec2 found = t->button(1)->getPosition();
        press(t, n * n, 0.2);
        EXPECT_EQ(t->expected(), n * n + 1);
        tap(found.x, found.y);  // 1 again: wrong, within the last mark's 0.4 s
        EXPECT_EQ(t->combo(), 0);
        if (n < 5) {
            advance(0.25);
            EXPECT_EQ(t->gridSize(), n + 1);
            EXPECT_EQ(t->expected(), 1);
            advance(0.3);  // the wrong tap's mark goes too: the grid stays
            EXPECT_EQ(t->gridSize(), n + 1);
            advance(1.5);
        }
    }
    int before = t->score();
    advance(0.25);
    float bar = t->barPercent();
    EXPECT_EQ(t->score(), before + static_cast<int>(bar));
    advance(1.0);
    EXPECT_EQ(t->score(), before + static_cast<int>(bar));
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_NE(sentBody(0).find("\"p2\":\"1003\",\"p3\":\"1," + std::to_string(t->score()) + "\""),
              std::string::npos);
    answer(R"({"id":"2111","p1":"1","p4":"1,90,2,1,4,90","p5":"7,","p6":""})");
    EXPECT_NE(named(t, "zuigao"), nullptr);
    EXPECT_EQ(GameData::SharedGameData()->play->attrRaised, 0);
    tapNode(named(t, "game_jixu"));
    advance(0.1);
    EXPECT_EQ(screenName(), "KuangChangList");
}

TEST_F(ShuErTeTest, TheFirstTapOfALaterGridIsTimedFromTheLastTapOfTheOneBefore) {
    ShuErTe* t = play();
    ASSERT_NE(t, nullptr);
    for (int k = 1; k <= 9; ++k) press(t, k, 0.45);
    advance(1.55);
    // 0.4 s of mark and 1.5 s of fade-in: the first tap of the 4 x 4 grid comes 2.0 s after
    // the 9, good but out of the combo.
    int before = t->score();
    ASSERT_EQ(t->gridSize(), 4);
    press(t, 1, 0);
    EXPECT_EQ(t->score(), before + 5);
}

TEST_F(ShuErTeTest, TheTimeRunsOutToTheOfferAndTheGridGoesOnWithTheBoughtTime) {
    ShuErTe* t = play();
    ASSERT_NE(t, nullptr);
    press(t, 1, 0);
    for (int i = 0; i < 200 && !Director::getInstance()->isPaused(); ++i) advance(1.0);
    AddBuff* offer = nullptr;
    for (Node* c : t->getChildren())
        if (auto* b = dynamic_cast<AddBuff*>(c)) offer = b;
    ASSERT_NE(offer, nullptr);
    GameData::SharedGameData()->role->fruit = 5;
    tapNode(offer->widget("queren"));
    holdParentalGate();
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_NE(sentBody(0).find("\"p2\":\"4003\""), std::string::npos);
    answer(R"({"id":"3000","p1":"1"})");
    EXPECT_EQ(t->barPercent(), 33);
    EXPECT_EQ(t->gridSize(), 3);
    press(t, 2, 0.5);
    EXPECT_EQ(t->expected(), 3);
}
