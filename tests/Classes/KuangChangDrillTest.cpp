#include <gtest/gtest.h>

#include "GameScene/Replies.h"
#include "GameScene/SettlementPost.h"
#include "adventure/AddBuff.h"
#include "adventure/ShuXingUp.h"
#include "arena/ArenaPlay.h"
#include "arena/KuangChang.h"
#include "arena/KuangChang2.h"
#include "arena/KuangChang3.h"
#include "arena/KuangChangPause.h"
#include "arena/KuangChangjiesuan.h"
#include "arena/ShuErTe.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/Widget.h"
#include "kit/ShownScreen.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

// Drills opened by the router as a list opens them, played through the touch dispatcher on the
// test's clock: every answer's time is the frames run since its picture came.
class KuangChangDrillTest : public ScreenTestEnv {
  protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        srand48(11);
        RoleData* role = GameData::SharedGameData()->role;
        role->level = 12;
        role->fruit = 20;
        role->jiyi = 4;
        role->shuli = 7;
    }
    // The drill of `gameId`, shown, past its instructions and countdown, its first picture up.
    template <typename Drill>
    Drill* play(int gameId) {
        GameData::SharedGameData()->play->gameId = gameId;
        goArenaGame(gameId);
        advance(1.5);  // the entering transition
        Drill* drill = kit::shownScreenAs<Drill>();
        if (!drill) return nullptr;
        tapNode(named(drill, "game_go01"));
        // Four countdown frames of 0.8 s (and the memory drills' look at the pictures), up to
        // the frame the centre picture comes in.
        for (int i = 0; i < 600 && !drill->centrePicture(); ++i) step();
        return drill;
    }
    static Node* named(Node* n, const std::string& name) {
        if (n->getName() == name && n->isVisible()) return n;
        for (Node* c : n->getChildren())
            if (Node* f = named(c, name)) return f;
        return nullptr;
    }
    // A drag from the centre of play by (dx, dy) over `frames` frames, one move a frame.
    void swipe(float dx, float dy, int frames = 12) {
        auto* td = Director::getInstance()->getTouchDispatcher();
        Vec2 from(160, 232);
        td->touchesBegan({{1, from}});
        for (int i = 1; i <= frames; ++i) {
            step();
            td->touchesMoved({{1, from + Vec2(dx * i / frames, dy * i / frames)}});
        }
        td->touchesEnded({{1, from + Vec2(dx, dy)}});
    }
    // The swipe that answers the picture in the centre, and one that does not.
    static Vec2 towards(int tag, float d = 80) {
        switch (tag - KuangChangDrill::kCentreTag) {
            case 1:
                return {-d, 0};
            case 2:
                return {0, -d};
            case 3:
                return {d, 0};
            default:
                return {0, d};
        }
    }
    static Vec2 away(int tag) { return towards(tag % 4 + 1 + KuangChangDrill::kCentreTag); }
    void answer(KuangChangDrill* d, float wait) {
        advance(wait);
        Vec2 v = towards(d->centrePicture()->getTag());
        swipe(v.x, v.y);
        advance(0.25);  // the fly-off
    }
    template <typename T>
    T* box(Node* parent) {
        for (Node* c : parent->getChildren())
            if (auto* b = dynamic_cast<T*>(c)) return b;
        return nullptr;
    }
    void runOutOfTime(KuangChangDrill* d) {
        for (int i = 0; i < 200 && d->running(); ++i) advance(1.0);
    }
};

TEST_F(KuangChangDrillTest, QuickAnswersScoreMoreAndBuildACombo) {
    KuangChang2* d = play<KuangChang2>(1001);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->centrePicture(), nullptr);
    // A swipe of 12 frames and a fly-off of 12: 400 ms, perfect and in the combo.
    answer(d, 0);
    EXPECT_EQ(d->score(), 13);
    EXPECT_EQ(d->combo(), 1);
    EXPECT_TRUE(named(d, "indicator")->isVisible());
    EXPECT_EQ(dynamic_cast<Label*>(named(d, "popup"))->getString(), "+13");
    // 1.0 s more: good (1400 ms) and still in the combo.
    answer(d, 1.0);
    EXPECT_EQ(d->score(), 21);
    EXPECT_EQ(d->combo(), 2);
    // 2.0 s more: slow, one point, and the combo ran out while the child thought.
    answer(d, 2.0);
    EXPECT_EQ(d->score(), 22);
    EXPECT_EQ(d->combo(), 0);
    EXPECT_EQ(d->best(), 2);
}

TEST_F(KuangChangDrillTest, AnAnswerOfExactlyThePerfectTimeIsOnlyGood) {
    KuangChang2* d = play<KuangChang2>(1001);
    ASSERT_NE(d, nullptr);
    // 36 frames of waiting, 12 of swipe and 12 of fly-off: 60 frames, 1000 ms on the clock.
    advance(0.6);
    Vec2 v = towards(d->centrePicture()->getTag());
    swipe(v.x, v.y);
    advance(0.2);
    EXPECT_EQ(d->score(), 5 + 3);
}

TEST_F(KuangChangDrillTest, AWrongSwipeBouncesAndTheRightOneIsStillTimedFromThePicture) {
    KuangChang2* d = play<KuangChang2>(1001);
    ASSERT_NE(d, nullptr);
    Node* picture = d->centrePicture();
    int tag = picture->getTag();
    Vec2 wrong = away(tag);
    swipe(wrong.x, wrong.y);
    EXPECT_FALSE(d->swipeAllowed());
    advance(0.35);  // the bounce there and back
    EXPECT_EQ(d->centrePicture(), picture);
    EXPECT_EQ(picture->getPosition(), Vec2(160, 232));
    EXPECT_TRUE(d->swipeAllowed());
    EXPECT_EQ(d->score(), 0);
    // 12 + 21 + 12 + 12 frames: 950 ms from the picture, still perfect.
    Vec2 v = towards(tag);
    swipe(v.x, v.y);
    advance(0.25);
    EXPECT_EQ(d->score(), 13);
}

TEST_F(KuangChangDrillTest, AShortSwipeStopsSwipingUntilAPauseAfterThePicture) {
    KuangChang2* d = play<KuangChang2>(1001);
    ASSERT_NE(d, nullptr);
    int tag = d->centrePicture()->getTag();
    Vec2 v = towards(tag, 30);  // exactly 30 units: nowhere
    swipe(v.x, v.y);
    EXPECT_FALSE(d->swipeAllowed());
    Vec2 full = towards(tag);
    Node* centre = d->centrePicture();
    const Vec2 at = centre->getPosition();
    swipe(full.x, full.y);  // too soon: ignored, and the picture shakes to show it
    ASSERT_NE(centre->getActionByTag(KuangChangDrill::kShakeTag), nullptr);
    advance(KuangChangDrill::kShakeTime / 4);
    EXPECT_GT(centre->getPosition().x, at.x);
    EXPECT_EQ(centre->getPosition().y, at.y);
    advance(0.3);
    EXPECT_EQ(centre->getActionByTag(KuangChangDrill::kShakeTag), nullptr);
    EXPECT_FLOAT_EQ(centre->getPosition().x, at.x);
    EXPECT_EQ(d->score(), 0);
    EXPECT_EQ(d->centrePicture()->getTag(), tag);
    advance(1.0);  // past 1500 ms since the picture and 599 ms since the last touch
    swipe(full.x, full.y);
    advance(0.25);
    EXPECT_EQ(d->score(), 1);
}

TEST_F(KuangChangDrillTest, TimeUpOffersExtraTimeOnceAndTheResultShowsTheServersRewards) {
    GameData* data = GameData::SharedGameData();
    KuangChang2* d = play<KuangChang2>(1001);
    ASSERT_NE(d, nullptr);
    answer(d, 0);
    // 1001 drains a whole percent a second: about a hundred seconds.
    advance(98);
    EXPECT_TRUE(d->running());
    runOutOfTime(d);
    AddBuff* offer = box<AddBuff>(d);
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_EQ(data->play->buffPrice, 5);
    tapNode(offer->widget("queren"));
    ScreenTestEnv::holdParentalGate();
    ScreenTestEnv::answer(R"({"id":"3000","p1":"1","p4":"15"})");
    EXPECT_EQ(data->role->fruit, 15);
    EXPECT_TRUE(d->running());
    EXPECT_EQ(d->barPercent(), 33);
    // The turn goes on: its picture came before the time ran out, so the answer is slow.
    ASSERT_NE(d->centrePicture(), nullptr);
    answer(d, 0);
    EXPECT_EQ(d->score(), 14);
    // The second time-up goes straight to the result.
    runOutOfTime(d);
    EXPECT_EQ(box<AddBuff>(d), nullptr);
    ASSERT_EQ(net->sent().size(), 2u);
    EXPECT_EQ(
        sentBody(1),
        "[{\"id\":\"2111\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"1001\",\"p3\":\"1,14\","
        "\"tt\":\"T\"}]\n");
    ScreenTestEnv::answer(R"({"id":"2111","p1":"1","p4":"1,14,2,3,4,40","p5":"6,","p6":"1,9"})");
    EXPECT_EQ(data->play->chengji, 14);
    EXPECT_EQ(data->play->cishu, 3);
    EXPECT_EQ(data->play->zuigao, 40);
    EXPECT_EQ(data->role->kaixinzhi, 6);
    EXPECT_EQ(data->role->shuli, 9);
    EXPECT_EQ(data->play->attrBefore, 7);
    EXPECT_EQ(data->bestCombo, 1);
    KuangChangjiesuan* result = box<KuangChangjiesuan>(d);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(dynamic_cast<Label*>(named(result, "zuigao"))->getString(), "40");
    EXPECT_EQ(dynamic_cast<Label*>(named(result, "chengji"))->getString(), "14");
    // The attribute rose: its box comes after the result, not over it. Continue opens it, and
    // its close leads back to the reaction list.
    EXPECT_EQ(box<ShuXingUp>(result), nullptr);
    tapNode(result->widget("game_jixu"));
    ASSERT_NE(box<ShuXingUp>(result), nullptr);
    advance(0.1);
    EXPECT_EQ(screenName(), "KuangChang2");
    tapNode(box<ShuXingUp>(result)->widget("guanbi"));
    advance(0.1);
    EXPECT_EQ(screenName(), "KuangChangList");
}

TEST_F(KuangChangDrillTest, TimeRunningOutDuringAFlyOffScoresOnlyIfTimeIsBought) {
    for (bool buy : {false, true}) {
        SCOPED_TRACE(buy);
        TearDown();
        SetUp();
        KuangChang2* d = play<KuangChang2>(1001);
        ASSERT_NE(d, nullptr);
        // Bring the bar to its last tick and swipe so that the fly-off is cut by the time-up.
        for (int i = 0; i < 200 && d->barPercent() >= 1; ++i) advance(1.0);
        advance(0.85);
        Vec2 v = towards(d->centrePicture()->getTag());
        swipe(v.x, v.y, 6);
        advance(0.3);
        EXPECT_FALSE(d->running());
        EXPECT_EQ(d->score(), 0);
        AddBuff* offer = box<AddBuff>(d);
        ASSERT_NE(offer, nullptr);
        if (!buy) {
            tapNode(offer->widget("guanbi"));
            advance(0.3);
            EXPECT_EQ(d->score(), 0);
            EXPECT_NE(sentBody(0).find("\"p3\":\"1,0\""), std::string::npos);
            continue;
        }
        tapNode(offer->widget("queren"));
        ScreenTestEnv::holdParentalGate();
        ScreenTestEnv::answer(R"({"id":"3000","p1":"1"})");
        // The fly-off ends in the bought time: a late answer, and the next turn.
        advance(0.3);
        EXPECT_EQ(d->score(), 1);
        ASSERT_NE(d->centrePicture(), nullptr);
        answer(d, 0);
        EXPECT_EQ(d->score(), 14);
    }
}

TEST_F(KuangChangDrillTest, AMemoryDrillCoversItsPicturesBeforeTheCentreOneComes) {
    KuangChang* d = nullptr;
    GameData::SharedGameData()->play->gameId = 2001;
    goArenaGame(2001);
    advance(1.5);
    d = kit::shownScreenAs<KuangChang>();
    ASSERT_NE(d, nullptr);
    tapNode(named(d, "game_go01"));
    advance(3.25);
    EXPECT_NE(d->getChildByTag(11), nullptr);
    EXPECT_EQ(d->getChildByTag(KuangChangDrill::coverTag(SwipePlace::Left)), nullptr);
    EXPECT_FALSE(d->isTouchEnabled());
    advance(3.0);
    EXPECT_NE(d->getChildByTag(KuangChangDrill::coverTag(SwipePlace::Left)), nullptr);
    EXPECT_EQ(d->centrePicture(), nullptr);
    advance(1.0);
    ASSERT_NE(d->centrePicture(), nullptr);
    EXPECT_TRUE(d->isTouchEnabled());
    answer(d, 0);
    EXPECT_EQ(d->score(), 13);
    // The next turn shows its pictures uncovered again.
    EXPECT_EQ(d->getChildByTag(KuangChangDrill::coverTag(SwipePlace::Top)), nullptr);
}

TEST_F(KuangChangDrillTest, PausingStopsTheDrillAndTheListButtonSendsNothing) {
    KuangChang* d = play<KuangChang>(2001);
    ASSERT_NE(d, nullptr);
    float bar = d->barPercent();
    tapNode(named(d, "pause"));
    KuangChangPause* pause = box<KuangChangPause>(d);
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(Director::getInstance()->isPaused());
    EXPECT_EQ(GameData::SharedGameData()->overlayOrigin, 2);
    advance(5);
    EXPECT_EQ(d->barPercent(), bar);
    tapNode(pause->widget("jixu"));
    EXPECT_FALSE(Director::getInstance()->isPaused());
    tapNode(named(d, "pause"));
    tapNode(box<KuangChangPause>(d)->widget("liebiao"));
    advance(0.1);
    EXPECT_EQ(screenName(), "KuangChangListjy");
    EXPECT_TRUE(net->sent().empty());
}

TEST_F(KuangChangDrillTest, ClosingTheOfferEndsTheDrillAndARefusedResultLeadsBackToTheList) {
    GameData* data = GameData::SharedGameData();
    KuangChang* d = play<KuangChang>(2001);
    ASSERT_NE(d, nullptr);
    runOutOfTime(d);
    tapNode(box<AddBuff>(d)->widget("guanbi"));
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_NE(sentBody(0).find("\"p2\":\"2001\",\"p3\":\"1,0\""), std::string::npos);
    ScreenTestEnv::answer(R"({"id":"2111","p1":"0"})");
    EXPECT_EQ(box<KuangChangjiesuan>(d), nullptr);
    // The refusal says so, and its OK leads back to the list.
    EXPECT_EQ(MessageBox::shown().back().text, kSettlementRefusedText);
    tapNode(named(scene(), "messagebox_ok"));
    advance(0.1);
    EXPECT_EQ(screenName(), "KuangChangListjy");
    EXPECT_EQ(data->play->attrRaised, 0);
}

TEST_F(KuangChangDrillTest, ABrokenConfigurationSendsThePlayerBackToTheList) {
    // The store gives the drills a file without their keys.
    FileUtils::getInstance()->setSearchPaths({SPROUT_FIXTURES "/arena", "GameResHD"});
    GameData::SharedGameData()->play->gameId = 1002;
    goArenaGame(1002);
    advance(0.5);
    EXPECT_EQ(screenName(), "KuangChangList");
    ASSERT_EQ(MessageBox::shown().size(), 1u);
    EXPECT_EQ(MessageBox::shown()[0].text, kBrokenDrillText);
    // The message stands on the list, where the player can read it and close it.
    EXPECT_NE(named(scene(), "messagebox_ok"), nullptr);
}

TEST_F(KuangChangDrillTest, APictureAndCharacterDrillAsksDuePairsFirstAndSendsEachTurnsAnswer) {
    // 月 (22) and 山 (25), pairs 2 and 5, are due for review.
    PlayState* state = GameData::SharedGameData()->play;
    readDueCharacters("22,25,", *state);
    KuangChang3* d = play<KuangChang3>(1002);
    ASSERT_NE(d, nullptr);
    const int ids[] = {121, 21, 22, 40, 37, 25};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(d->pairId(k), ids[k]);
    std::vector<int> asked;
    auto centreIndex = [&] {
        return d->shownAt(
            static_cast<SwipePlace>(d->centrePicture()->getTag() - KuangChangDrill::kCentreTag));
    };
    // Both due pairs stand among the four and are asked before any other.
    for (int turn = 0; turn < 2; ++turn) {
        std::vector<int> shown;
        for (int p = 1; p <= 4; ++p) shown.push_back(d->shownAt(static_cast<SwipePlace>(p)));
        int index = centreIndex();
        EXPECT_TRUE(index == 2 || index == 5) << "turn " << turn << " asked " << index;
        for (int due : {2, 5}) {
            if (std::find(asked.begin(), asked.end(), due) == asked.end() && due != index) {
                EXPECT_NE(std::find(shown.begin(), shown.end(), due), shown.end());
            }
        }
        asked.push_back(index);
        if (turn == 0) {
            // A wrong swipe first: right after a miss.
            Vec2 wrong = away(d->centrePicture()->getTag());
            swipe(wrong.x, wrong.y);
            advance(0.35);
        }
        answer(d, 0.2);
    }
    ASSERT_EQ(d->answers().size(), 2u);
    EXPECT_EQ(d->answers()[0].charId, ids[asked[0]]);
    EXPECT_EQ(d->answers()[0].kind, protocol::AnswerKind::AfterMiss);
    EXPECT_EQ(d->answers()[1].charId, ids[asked[1]]);
    EXPECT_EQ(d->answers()[1].kind, protocol::AnswerKind::FirstTry);
    // Timed as the drill scores it: 0.2 s waited, a 12-frame swipe and the fly-off.
    EXPECT_EQ(d->answers()[1].millis, 650);
    // A turn left after a wrong swipe when the time runs out is a wrong answer.
    Vec2 wrong = away(d->centrePicture()->getTag());
    int last = ids[centreIndex()];
    swipe(wrong.x, wrong.y);
    advance(0.35);
    runOutOfTime(d);
    if (AddBuff* offer = box<AddBuff>(d)) tapNode(offer->widget("guanbi"));
    advance(0.1);
    ASSERT_FALSE(net->sent().empty());
    std::string body = sentBody(net->sent().size() - 1);
    std::vector<protocol::CharacterAnswer> sent = d->answers();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], (protocol::CharacterAnswer{last, protocol::AnswerKind::Wrong, 0}));
    EXPECT_NE(body.find("\"p4\":\"" + protocol::writeAnswers(sent) + "\""), std::string::npos)
        << body;
    readDueCharacters("", *state);
}

// The combo count sits clear of the praise badge (good or perfect), never drawn over it, in
// the reaction drills and the Schulte table alike.
TEST_F(KuangChangDrillTest, TheComboCountIsNeverDrawnOverThePraiseBadge) {
    auto clear = [](Node* screen) {
        auto* indicator = dynamic_cast<Sprite*>(screen->getChildByName("indicator"));
        auto* combo = dynamic_cast<Label*>(screen->getChildByName("combo"));
        if (!indicator || !combo) return std::string("no badge or count");
        std::string seen;
        for (const char* frame : {"game_good.png", "game_prefect.png"}) {
            showIndicator(indicator, frame);
            combo->setString("88");
            if (indicator->boundingBox().size.width <= 0) return std::string("no badge picture");
            const Rect a = indicator->boundingBox(), b = combo->boundingBox();
            seen += a.intersects(b) ? "over " : "clear ";
        }
        return seen;
    };
    KuangChang2* d = play<KuangChang2>(1001);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(clear(d), "clear clear ");
    TearDown();
    SetUp();
    GameData::SharedGameData()->play->gameId = 1003;
    goArenaGame(1003);
    advance(1.5);
    auto* table = kit::shownScreenAs<ShuErTe>();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(clear(table), "clear clear ");
}
