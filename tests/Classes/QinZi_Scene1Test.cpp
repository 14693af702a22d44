/*
 * Plays whole duels against the engine's screens with hand-written picture and wave tables, and
 * checks scores, requests, boxes and scene changes. A test opens a duel through the scene manager,
 * parks pictures at known points, sends touches to the dispatcher and moves the clock on before it
 * looks at the outcome. Time matters throughout: the default wave table stops after its third
 * wave, so a duel ends by itself about four seconds in and posts its result. The tests then play
 * the server by answering that request. The last fixture skips the duel and builds the result box
 * straight from the shared play state.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "GameScene/GameXml.h"
#include "GameScene/PlayRequests.h"
#include "GameScene/SettlementPost.h"
#include "adventure/ShuXingUp.h"
#include "duel/QinZiTables.h"
#include "duel/QinZi_Scene1.h"
#include "duel/qinzijs.h"
#include "duel/qinzilist.h"
#include "duel/qinzizt.h"
#include "engine/core/Actions.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "support/ScreenTestEnv.h"

using namespace engine;

namespace {
// Pictures 1001 (kind 1, -2 points), 2001 (kind 2, 0 points), 3001 (kind 3, +5 points).
const char* const kPictures =
    "<qinziID><count>1,1,1,</count>"
    "<wuti1001>1001,qz_guo01.png,1,-2,</wuti1001>"
    "<wuti1002>2001,qz_chong01.png,2,0,</wuti1002>"
    "<wuti1003>3001,qz_xing01.png,3,5,</wuti1003></qinziID>";

// Waves of no pictures a second apart, 1 to 15 but `missing`: the duel ends at that wave.
std::string wavesWithout(int missing) {
    // Passing 0 skips nothing, since the loop runs from 1, so all fifteen waves are written.
    std::string xml = "<qinzi>";
    for (int n = 1; n <= 15; ++n) {
        if (n == missing) continue;
        // The longest line, for wave 15, is 50 characters and a terminator, so it fits.
        char line[96];
        // The number in the tag is padded to three digits, so wave 4 is qinzi004 and wave 15 is
        // qinzi015, while the first field holds the plain number.
        std::snprintf(line, sizeof line, "<qinzi0%02d>%d,1,0,0,0,0,0,0,0.0,2.0,1.0,</qinzi0%02d>",
                      n, n, n);
        xml += line;
    }
    return xml + "</qinzi>";
}
}  // namespace

// Each test gets its own table directory. The helpers below keep the tests free of random paths:
// they launch a picture, park it and then touch it at a known point.
class DuelTest : public ScreenTestEnv {
  protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal. If it fails, the tables go to /tmp itself.
        char name[] = "/tmp/sprout-duel-XXXXXX";
        dir = mkdtemp(name) ? name : "/tmp";
        // The temporary directory comes before the game's resources, so the tables written here
        // are found in place of the shipped ones, while pictures and layouts still come from
        // GameResHD.
        FileUtils::getInstance()->setSearchPaths({dir, "GameResHD"});
        write("qinziID.xml", kPictures);
        write("qinzi.xml", wavesWithout(4));
        // The tables are shared by the whole process, so what an earlier test loaded has to go
        // before a duel opens.
        QinZiTables::shared()->clear();
        // This id comes back as p2 in the requests checked below.
        GameData::SharedGameData()->play->gameId = 4001;
    }
    // The temporary stream is destroyed at the end of its statement, which closes the file before
    // the XML cache is purged. The next read therefore sees the complete new text and not a cached
    // document.
    void write(const std::string& name, const std::string& xml) {
        std::ofstream(dir + "/" + name) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" << xml;
        GameXml::purgeSharedGameXml();
    }
    // Looks only at the scene's direct children and returns the first of the wanted type, or null
    // when there is no scene or no such layer.
    template <class T>
    T* shown() const {
        Scene* s = scene();
        if (!s) return nullptr;
        for (Node* c : s->getChildren())
            if (auto* layer = dynamic_cast<T*>(c)) return layer;
        return nullptr;
    }
    // The step lets the scene change happen before the new scene is searched. The result is null
    // if the duel did not come up.
    QinZi_Scene1* openDuel() {
        SceneManager::SharedSceneManager()->Go(Screen::QinZi1);
        step();
        return shown<QinZi_Scene1>();
    }
    // A picture of `type` launched and held still at `at`.
    Sprite* still(QinZi_Scene1* duel, int type, Vec2 at) {
        // A launch that finds no picture leaves the list as it was, so the size tells success from
        // failure, and null is returned for the latter. A new picture is at the back of the list.
        size_t before = duel->pictures().size();
        duel->AddColorTo(type);
        if (duel->pictures().size() != before + 1) return nullptr;
        Sprite* s = duel->pictures().back().get();
        // Without this the launch path would carry the picture away from the point the test is
        // about to touch.
        s->stopAllActions();
        s->setPosition(at);
        return s;
    }
    // The phase is a pointer to a dispatcher method, so one helper serves began, moved, ended and
    // cancelled alike.
    void touches(void (TouchDispatcher::*phase)(const std::vector<std::pair<int, Vec2>>&),
                 const std::vector<std::pair<int, Vec2>>& points) {
        (Director::getInstance()->getTouchDispatcher()->*phase)(points);
    }
    // No move is sent in between, so the judgement rests on the start and end points alone. Y
    // grows upwards: a negative y in `by` sends a picture down to blue, a positive one up to red.
    void flick(int id, Vec2 from, Vec2 by) {
        touches(&TouchDispatcher::touchesBegan, {{id, from}});
        touches(&TouchDispatcher::touchesEnded, {{id, from + by}});
    }
    // Searches depth first, the root included, and returns the first match.
    static Node* findNamed(Node* root, const std::string& name) {
        if (root->getName() == name) return root;
        for (Node* c : root->getChildren())
            if (Node* n = findNamed(c, name)) return n;
        return nullptr;
    }
    // A missing node and a node that is no label both give "?", so a wrong name fails the
    // comparison instead of crashing.
    std::string text(Node* root, const std::string& name) {
        Node* n = findNamed(root, name);
        auto* label = dynamic_cast<Label*>(n);
        return label ? label->getString() : "?";
    }
    // Returns the last direct child of the type, where shown() returns the first, and null if
    // there is none.
    template <class T>
    static T* childOf(Node* parent) {
        T* found = nullptr;
        for (Node* c : parent->getChildren())
            if (auto* t = dynamic_cast<T*>(c)) found = t;
        return found;
    }
    // Works as text() does, for the text widgets of a result box.
    std::string shownText(qinzijs* box, const std::string& name) {
        auto* t = dynamic_cast<ui::Text*>(box->widget(name));
        return t ? t->getString() : "?";
    }

    // Has no trailing slash; write() adds it.
    std::string dir;
};

// The limits differ by direction: 20 down is enough, but up needs more than 20. The vertical
// travel must also be greater than the sideways travel, so {25, -25}, a tie, moves nothing.
TEST_F(DuelTest, FlicksAreJudgedByTheirVerticalTravel) {
    struct Case {
        const char* name;
        Vec2 by;
        int blue, red;
    };
    // Picture 3001 is worth 5.
    const Case cases[] = {
        {"down exactly 20 goes to blue", {0, -20}, 5, 0},
        {"up exactly 20 does nothing", {0, 20}, 0, 0},
        {"up 21 goes to red", {0, 21}, 0, 5},
        {"down 19 does nothing", {0, -19}, 0, 0},
        {"diagonal, as far sideways as down, does nothing", {25, -25}, 0, 0},
        {"more sideways than up does nothing", {-40, 30}, 0, 0},
    };
    // A fresh duel for each case starts both totals at 0, so the expected scores are those of the
    // one flick.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QinZi_Scene1* duel = openDuel();
        ASSERT_NE(duel, nullptr);
        Sprite* star = still(duel, 3, {160, 240});
        ASSERT_NE(star, nullptr);
        flick(0, {160, 240}, c.by);
        // The award is looked for a moment after the finger lifts, and 0.15 s is long enough for
        // it.
        advance(0.15);
        EXPECT_EQ(duel->blueScore(), c.blue);
        EXPECT_EQ(duel->redScore(), c.red);
        bool claimed = c.blue || c.red;
        // A claimed picture leaves the list, while one that was not flicked far enough stays in
        // it.
        EXPECT_EQ(duel->pictures().size(), claimed ? 0u : 1u);
        EXPECT_EQ(text(duel, "score_lan"), std::to_string(c.blue));
        EXPECT_EQ(text(duel, "score_hong"), std::to_string(c.red));
    }
}

// The share of picture time (frames a shown picture's centre lies on the screen) spent in the
// bottom player's half, with a seed.
TEST_F(DuelTest, PicturesSpendAboutAsLongInEachHalfOnThePhoneAndTheLargeTablet) {
    struct Case {
        DeviceKind kind;
        float w, h;
    };
    for (const Case& c :
         {Case{DeviceKind::Android, 320, 480}, Case{DeviceKind::LargeTablet, 640, 960}}) {
        SCOPED_TRACE(c.w);
        // The fixture is rebuilt by hand for each device. The kind and the design size are set
        // after SetUp and before the duel opens, so that the duel is made for that screen.
        TearDown();
        SetUp();
        Device::setKind(c.kind);
        Director::getInstance()->setDesignResolutionSize(c.w, c.h, ResolutionPolicy::ShowAll);
        // A fixed seed gives the same paths on every run, so the share cannot drift over a limit
        // by chance.
        srand48(24);
        QinZi_Scene1* duel = openDuel();
        ASSERT_NE(duel, nullptr);
        // The types take turns, 1, 2, 3, 1 and so on, which gives 30 launches of each.
        for (int i = 0; i < 90; ++i) duel->AddColorTo(1 + i % 3);
        long top = 0, bottom = 0;
        for (int frame = 0; frame < 6 * 60; ++frame) {
            step();
            for (const auto& p : duel->pictures()) {
                Vec2 at = p->getPosition();
                if (!p->isVisible() || at.x < 0 || at.x > c.w || at.y < 0 || at.y > c.h) continue;
                (at.y < c.h / 2 ? bottom : top) += 1;
            }
        }
        // Guards the division below: if no picture was ever seen on the screen there is no share
        // to judge.
        ASSERT_GT(top + bottom, 0);
        double share = static_cast<double>(bottom) / static_cast<double>(top + bottom);
        // Five points either side of an even split are allowed. With 1000 counted picture frames,
        // the bottom half may hold 450 to 550.
        EXPECT_GE(share, 0.45);
        EXPECT_LE(share, 0.55);
    }
}

TEST_F(DuelTest, AnUnclaimedPictureRestsHiddenOffTheScreenAndStaysInTheList) {
    write("qinzi.xml", wavesWithout(0));  // a duel that outlasts the longest path
    // Needed after the write, as SetUp's clear came before this wave table existed.
    QinZiTables::shared()->clear();
    QinZi_Scene1* duel = openDuel();
    duel->AddColorTo(1);
    ASSERT_EQ(duel->pictures().size(), 1u);
    Sprite* picture = duel->pictures().front().get();
    EXPECT_TRUE(picture->isVisible());
    advance(5.1);  // the longest path
    ASSERT_EQ(duel->pictures().size(), 1u);
    EXPECT_FALSE(picture->isVisible());
    float x = picture->getPositionX();
    // The resting place is 300 beyond the left or the right edge of the 320 wide screen, so x is
    // -300 or 620.
    EXPECT_TRUE(x == -300 || x == 320 + 300) << x;
}

// The pick follows launch order and not drawing order: the later picture wins although its higher
// neighbour in z covers it.
TEST_F(DuelTest, TheLaterOfTwoOverlappingPicturesIsFlicked) {
    QinZi_Scene1* duel = openDuel();
    Sprite* first = still(duel, 1, {160, 240});
    Sprite* later = still(duel, 3, {165, 240});
    ASSERT_TRUE(first && later);
    EXPECT_GT(first->getLocalZOrder(), later->getLocalZOrder());  // drawn beneath
    // The touch is 2 from the first picture's centre and 3 from the later one's, so a pick by
    // nearest centre would fail here. It would also show in the score, as the first is worth -2
    // and the later one 5.
    flick(0, {162, 240}, {0, 60});
    advance(0.15);
    EXPECT_EQ(duel->redScore(), 5);
    ASSERT_EQ(duel->pictures().size(), 1u);
    EXPECT_EQ(duel->pictures().front().get(), first);
}

// Covers the three signs of an award. Zero shows "0" and face 03, a loss shows "-2" and face 02,
// and a gain carries a plus sign, "+5".
TEST_F(DuelTest, ClaimsAddTheirPointsShowThePopupAndTheMonkeysFace) {
    QinZi_Scene1* duel = openDuel();
    Sprite* bug = still(duel, 2, {80, 240});
    Sprite* fruit = still(duel, 1, {240, 240});
    ASSERT_TRUE(bug && fruit);
    flick(0, {80, 240}, {0, -50});
    advance(0.15);
    EXPECT_EQ(text(duel, "score_lan"), "0");
    EXPECT_EQ(text(duel, "popup_lan"), "0");
    EXPECT_TRUE(findNamed(duel, "popup_lan")->isVisible());
    EXPECT_EQ(findNamed(duel, "houzi_lan")->describePicture(), "pao_houzi_lan_03.png");
    flick(0, {240, 240}, {0, -50});
    advance(0.15);
    // The total is 0 + -2. Totals may go below zero; they are not held at 0.
    EXPECT_EQ(duel->blueScore(), -2);
    EXPECT_EQ(text(duel, "score_lan"), "-2");
    EXPECT_EQ(text(duel, "popup_lan"), "-2");
    EXPECT_EQ(findNamed(duel, "houzi_lan")->describePicture(), "pao_houzi_lan_02.png");
    // 0.3 s after the first award the popup goes and the monkey waits again; the second award
    // did not move that moment (it would have come 0.3 s after the second one).
    advance(0.2);
    // The clock stands at 0.5 s. The first award had come by 0.15 s, so its popup was due to go by
    // 0.45 s.
    EXPECT_FALSE(findNamed(duel, "popup_lan")->isVisible());
    EXPECT_EQ(findNamed(duel, "houzi_lan")->describePicture(), "pao_houzi_lan_01.png");
    // Held here, since a claimed picture leaves the screen and may be freed.
    RefPtr<Sprite> star(still(duel, 3, {160, 240}));
    flick(1, {160, 240}, {0, 40});
    advance(0.15);
    EXPECT_EQ(text(duel, "popup_hong"), "+5");
    EXPECT_EQ(duel->pictures().size(), 0u);
    // Leaving the list is not enough: the claimed picture must also be off the scene.
    EXPECT_EQ(star->getParent(), nullptr);
}

TEST_F(DuelTest, TwoFingersEachFlickTheirOwnPicture) {
    QinZi_Scene1* duel = openDuel();
    Sprite* a = still(duel, 1, {80, 240});
    Sprite* b = still(duel, 3, {240, 240});
    ASSERT_TRUE(a && b);
    // Both hold their picture; the right-hand finger is cancelled, the left one still flicks.
    touches(&TouchDispatcher::touchesBegan, {{0, {80, 240}}});
    // The second finger comes down in its own event while the first is still held, so each id has
    // to keep its own start point and picture.
    touches(&TouchDispatcher::touchesBegan, {{1, {240, 240}}});
    touches(&TouchDispatcher::touchesMoved, {{0, {80, 230}}, {1, {240, 250}}});
    touches(&TouchDispatcher::touchesCancelled, {{1, {240, 250}}});
    // Finger 0 ends 40 below its start and gives blue the -2. The cancelled finger judges nothing,
    // so its picture stays and red remains at 0.
    touches(&TouchDispatcher::touchesEnded, {{0, {80, 200}}});
    advance(0.15);
    EXPECT_EQ(duel->blueScore(), -2);
    EXPECT_EQ(duel->redScore(), 0);
    ASSERT_EQ(duel->pictures().size(), 1u);
    // Two fingers that lift in one event are each judged by their own start and picture.
    RefPtr<Sprite> c(still(duel, 2, {80, 300}));
    // The ids are used again on other pictures: finger 0 now takes the one the cancelled finger
    // let go, finger 1 the new one. This would fail if a cancelled or ended touch left its old
    // picture behind.
    touches(&TouchDispatcher::touchesBegan, {{0, {240, 240}}, {1, {80, 300}}});
    touches(&TouchDispatcher::touchesEnded, {{0, {240, 280}}, {1, {80, 250}}});
    advance(0.15);
    // Finger 0 rose 40, so red gets 5. Finger 1 fell 50 with a picture worth 0, so blue stays at
    // -2.
    EXPECT_EQ(duel->redScore(), 5);
    EXPECT_EQ(duel->blueScore(), -2);
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_TRUE(duel->pictures().empty());
}

// The duel ends when the next wave is not in the table. The server gets one figure for the pair:
// red -2 and blue 5 are sent as 3, the second number in p3.
TEST_F(DuelTest, AMissingWaveEndsTheDuelAndSendsTheSumOfBothTotals) {
    QinZi_Scene1* duel = openDuel();
    ASSERT_NE(duel, nullptr);
    flick(0, {0, 0}, {0, 0});  // no picture: nothing
    Sprite* fruit = still(duel, 1, {80, 240});
    Sprite* star = still(duel, 3, {240, 240});
    ASSERT_TRUE(fruit && star);
    flick(0, {80, 240}, {0, 30});    // red -2
    flick(1, {240, 240}, {0, -30});  // blue +5
    // Stops just short of the fourth second, when three waves have come and nothing may have been
    // sent yet.
    advance(3.9);
    EXPECT_EQ(duel->wave(), 3);
    EXPECT_TRUE(net->sent().empty());
    // A star launched just before the end (as wave 15's last) is still on its path.
    duel->AddColorTo(3);
    Sprite* late = duel->pictures().back().get();
    // The clock is now at 4.05 s. The counter still moves on to 4, the number of the wave that was
    // not found.
    advance(0.15);
    EXPECT_EQ(duel->wave(), 4);
    EXPECT_TRUE(duel->ended());
    // Once the score is sent nothing flies on.
    const Vec2 stopped = late->getPosition();
    EXPECT_FALSE(late->isVisible());
    EXPECT_EQ(late->getNumberOfRunningActions(), 0u);
    advance(1.5);
    EXPECT_EQ(late->getPosition(), stopped);
    // Checked after a further 1.5 s, so a second send in that time would show up too.
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(
        sentBody(0),
        "[{\"id\":\"2111\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"4001\",\"p3\":\"1,3\","
        "\"tt\":\"T\"}]\n");
    const PlayState* play = GameData::SharedGameData()->play;
    // The first score is red's and the second blue's, and the result box reads them in that order.
    EXPECT_EQ(play->duelScore1, -2);
    EXPECT_EQ(play->duelScore2, 5);
    // Nothing more is scheduled: no wave 5.
    advance(3);
    EXPECT_EQ(duel->wave(), 4);
    EXPECT_EQ(net->sent().size(), 1u);
}

TEST_F(DuelTest, TheServersAnswerFillsTheResultBox) {
    QinZi_Scene1* duel = openDuel();
    ASSERT_NE(still(duel, 1, {80, 240}), nullptr);
    flick(0, {80, 240}, {0, 30});  // red -2, blue 0
    // Past the fourth second, so the missing wave has ended the duel and its result is waiting for
    // an answer.
    advance(4.1);
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_NE(sentBody(0).find("\"p3\":\"1,-2\""), std::string::npos);
    RoleData* role = GameData::SharedGameData()->role;
    // The answer's p6 brings 12. Starting from 10 makes that a rise, which sets attrRaised and
    // later opens the growth box.
    role->jiaoliu = 10;
    answer("{\"id\":\"2111\",\"p1\":\"1\",\"p4\":\"1,-2,2,4,4,9\",\"p5\":\"7,\",\"p6\":\"4,12\"}");
    qinzijs* box = childOf<qinzijs>(duel);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getLocalZOrder(), QinZi_Scene1::kResultZ);
    EXPECT_EQ(shownText(box, "score1"), "-2");
    EXPECT_EQ(shownText(box, "score2"), "0");
    EXPECT_EQ(shownText(box, "chengji"), "-2");
    EXPECT_EQ(shownText(box, "cishu"), "4");
    EXPECT_EQ(shownText(box, "zuigao"), "9");
    EXPECT_EQ(role->kaixinzhi, 7);
    EXPECT_EQ(role->jiaoliu, 12);
    EXPECT_TRUE(GameData::SharedGameData()->play->attrRaised);
    // The attribute rose, but the result and its crown are seen first: the growth box opens
    // only on the way out, and closing it goes on the way the button led.
    EXPECT_EQ(childOf<ShuXingUp>(box), nullptr);
    tapNode(box->widget("chongxin"));
    ShuXingUp* growth = childOf<ShuXingUp>(box);
    ASSERT_NE(growth, nullptr);
    EXPECT_EQ(growth->getLocalZOrder(), qinzijs::kGrowthZ);
    // The count has not moved: the start request waits until the growth box is closed.
    EXPECT_EQ(net->sent().size(), 1u);
    tapNode(growth->widget("guanbi"));
    EXPECT_EQ(childOf<ShuXingUp>(box), nullptr);

    // Play again: the server starts (and charges) the game; the client takes nothing.
    ASSERT_EQ(net->sent().size(), 2u);
    EXPECT_EQ(
        sentBody(1),
        "[{\"id\":\"2110\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"4001\",\"tt\":\"T\"}]"
        "\n");
    // A p1 of "0" refuses the start, and the same duel object must still be on show with its
    // result box.
    answer("{\"id\":\"2110\",\"p1\":\"0\"}");
    EXPECT_EQ(screenName(), "QinZi_Scene1");
    EXPECT_EQ(shown<QinZi_Scene1>(), duel);
    // The refusal says so; its box closes and the result box stays.
    EXPECT_EQ(MessageBox::shown().back().text, kPlayStartRefusedText);
    tapNode(findNamed(scene(), "messagebox_ok"));
    tapNode(box->widget("chongxin"));
    answer("{\"id\":\"2110\",\"p1\":\"1\",\"p2\":\"5\"}");
    step();
    // The hearts are the server's count after the start.
    EXPECT_EQ(role->kaixinzhi, 5);
    QinZi_Scene1* again = shown<QinZi_Scene1>();
    ASSERT_NE(again, nullptr);
    // The same screen name would not prove a restart, so the object itself must differ and its
    // wave count must be back at 0.
    EXPECT_NE(again, duel);
    EXPECT_EQ(again->wave(), 0);
}

TEST_F(DuelTest, AResultWithoutFiguresShowsNoneOfThePreviousPlays) {
    PlayState* play = GameData::SharedGameData()->play;
    // Figures left from an earlier play. The answer below has no p4, so the box must show zeros
    // and not these.
    play->chengji = 9;
    play->cishu = 4;
    play->zuigao = 12;
    QinZi_Scene1* duel = openDuel();
    advance(4.1);
    answer("{\"id\":\"2111\",\"p1\":\"1\"}");
    qinzijs* box = childOf<qinzijs>(duel);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(shownText(box, "chengji"), "0");
    EXPECT_EQ(shownText(box, "cishu"), "0");
    EXPECT_EQ(shownText(box, "zuigao"), "0");
}

TEST_F(DuelTest, AResultThatRaisedNothingOpensNoGrowthBox) {
    QinZi_Scene1* duel = openDuel();
    advance(4.1);
    // The role already has the 12 that p6 brings, so nothing rises and the flag stays clear.
    GameData::SharedGameData()->role->jiaoliu = 12;
    answer("{\"id\":\"2111\",\"p1\":\"1\",\"p4\":\"1,0,2,1,4,0\",\"p5\":\"7,\",\"p6\":\"4,12\"}");
    qinzijs* box = childOf<qinzijs>(duel);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(GameData::SharedGameData()->play->attrRaised);
    EXPECT_EQ(childOf<ShuXingUp>(box), nullptr);
}

TEST_F(DuelTest, AResultThatFailsIsOfferedAgainAndARefusedOneSaysSoAndLeadsToTheList) {
    QinZi_Scene1* duel = openDuel();
    advance(4.1);
    ASSERT_EQ(net->sent().size(), 1u);
    // Copied, because the list of sent requests grows with the retry and the two bodies are
    // compared afterwards.
    const std::string body = net->sent().back().body;
    ASSERT_TRUE(net->failOldest());
    step();
    EXPECT_EQ(lastMessage(), kSettlementRetryText);
    tapNode(findNamed(scene(), "messagebox_yes"));
    ASSERT_EQ(net->sent().size(), 2u);
    // The retry repeats the request exactly, so the score cannot change between attempts.
    EXPECT_EQ(net->sent().back().body, body);
    // A refusal differs from a failed send: there is no second offer and no result box, and OK
    // leads to the list.
    answer("{\"id\":\"2111\",\"p1\":\"0\"}");
    EXPECT_EQ(childOf<qinzijs>(duel), nullptr);
    EXPECT_EQ(screenName(), "QinZi_Scene1");
    EXPECT_EQ(lastMessage(), kSettlementRefusedText);
    tapNode(findNamed(scene(), "messagebox_ok"));
    advance(0.1);
    EXPECT_EQ(screenName(), "qinzilist");
}

TEST_F(DuelTest, EitherPlayerCanContinueOrLeaveFromThePauseBox) {
    struct Case {
        const char* pause;
        const char* button;
        bool leaves;
    };
    // Each row pairs a pause button with a box button of the other suffix, so the player who
    // paused need not be the one who answers.
    const Case cases[] = {{"zanting_x", "back_s", false},
                          {"zanting_s", "back_x", false},
                          {"zanting_x", "exit_s", true},
                          {"zanting_s", "exit_x", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QinZi_Scene1* duel = openDuel();
        Sprite* fruit = still(duel, 1, {80, 240});
        // Gives the picture a steady 100 points a second. Half a second of running time would
        // bring it to 130, so staying at 80 proves the pause.
        fruit->runAction(MoveBy::create(1, {100, 0}));
        tapNode(findNamed(duel, c.pause));
        RefPtr<qinzizt> box(childOf<qinzizt>(duel));  // held: continuing removes it
        ASSERT_NE(box.get(), nullptr);
        EXPECT_EQ(box->getLocalZOrder(), QinZi_Scene1::kPauseZ);
        EXPECT_TRUE(Director::getInstance()->isPaused());
        advance(0.5);
        EXPECT_FLOAT_EQ(fruit->getPositionX(), 80);
        // The duel below takes no touch while the box is open.
        flick(0, {80, 240}, {0, 40});
        advance(0.2);
        EXPECT_EQ(duel->redScore(), 0);
        tapNode(box->widget(c.button));
        step();
        EXPECT_FALSE(Director::getInstance()->isPaused());
        if (c.leaves) {
            EXPECT_EQ(screenName(), "qinzilist");
        } else {
            EXPECT_EQ(screenName(), "QinZi_Scene1");
            EXPECT_EQ(box->getParent(), nullptr);
            // The interrupted move goes on where it stopped, so the picture is now past 80.
            advance(0.5);
            EXPECT_GT(fruit->getPositionX(), 80);
        }
    }
}

// A box coming in lets the frame cache drop what nothing shows: the pictures of types not yet
// launched must still come after the pause box.
TEST_F(DuelTest, EveryKindOfPictureStillComesAfterThePauseBox) {
    QinZi_Scene1* duel = openDuel();
    tapNode(findNamed(duel, "zanting_x"));
    RefPtr<qinzizt> box(childOf<qinzizt>(duel));
    ASSERT_NE(box.get(), nullptr);
    tapNode(box->widget("back_s"));
    step();
    // Clears what opening and closing the boxes logged, so that any line found below comes from
    // the launches.
    Log::clearRecent();
    for (int type = 1; type <= QinZiTables::kTypeCount; ++type)
        EXPECT_NE(still(duel, type, {160, 240}), nullptr) << "type " << type;
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(DuelTest, AnEmptyTypeOrAMissingIdLaunchesNothingAndLogsOneLine) {
    struct Case {
        const char* name;
        const char* pictures;
        int type;
        const char* log;
    };
    // In the second row the count promises two pictures of type 1, but the second has id 1005, so
    // a draw of 1002 finds nothing. The expected text is only the beginning of that id.
    const Case cases[] = {
        {"no pictures of type 2",
         "<qinziID><count>1,0,1,</count><wuti1001>1001,qz_guo01.png,1,1,</wuti1001>"
         "<wuti1002>3001,qz_xing01.png,3,3,</wuti1002></qinziID>",
         2, "type 2, which has none"},
        {"id 1002 missing",
         "<qinziID><count>2,0,0,</count><wuti1001>1001,qz_guo01.png,1,1,</wuti1001>"
         "<wuti1002>1005,qz_guo02.png,1,1,</wuti1002></qinziID>",
         1, "no picture 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("qinziID.xml", c.pictures);
        QinZi_Scene1* duel = openDuel();
        ASSERT_NE(duel, nullptr);
        int launched = 0;
        // A fixed draw, so the run is the same every time; with two ids of type 1 the missing
        // one comes up within a few launches.
        srand48(5);
        for (int i = 0; i < 20; ++i) {
            Log::clearRecent();
            duel->AddColorTo(c.type);
            // Stops at the first failed launch, so `launched` counts the successes before it. For
            // the empty type that is 0.
            if (Log::contains(c.log)) break;
            ++launched;
        }
        EXPECT_TRUE(Log::contains(c.log));
        size_t lines = 0;
        // Adds 1 for each line that names the duel, so other log lines do not count.
        for (const auto& l : Log::recent()) lines += l.find("QinZi_Scene1") != std::string::npos;
        EXPECT_EQ(lines, 1u);
        // A failed launch must not leave an entry in the list.
        EXPECT_EQ(duel->pictures().size(), static_cast<size_t>(launched));
    }
}

// Needs no tables, as the box takes its figures from the play state alone.
class DuelResultTest : public ScreenTestEnv {};

// The result box crowns the player with more points, both on a draw, each crown in its
// player's band (the red one turned round, as that player reads from the top end); a best
// score the server does not have yet reads 0, never a negative number.
TEST_F(DuelResultTest, TheWinnerIsCrownedBothOnADrawAndTheBestIsNeverNegative) {
    struct Case {
        int red, blue, best;
        bool redCrown, blueCrown;
        const char* bestShown;
    };
    // The middle row has a negative loser, so 0 beats -2, and a best of -1 that must read "0".
    const Case cases[] = {
        {12, 9, 30, true, false, "30"},
        {-2, 0, -1, false, true, "0"},
        {7, 7, 0, true, true, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.red) + ":" + std::to_string(c.blue));
        TearDown();
        SetUp();
        PlayState* play = GameData::SharedGameData()->play;
        // The scores have to be in place before the box is created, since it is built from them.
        play->duelScore1 = c.red;
        play->duelScore2 = c.blue;
        play->zuigao = c.best;
        play->attrRaised = 0;
        HostScreen* host = openHost();
        qinzijs* box = qinzijs::create();
        ASSERT_NE(box, nullptr);
        host->addChild(box, 3000);
        step();
        ui::Widget* red = box->widget(qinzijs::kRedCrown);
        ui::Widget* blue = box->widget(qinzijs::kBlueCrown);
        // A crown that was not earned is absent from the box, so the lookup gives null.
        EXPECT_EQ(red != nullptr, c.redCrown);
        EXPECT_EQ(blue != nullptr, c.blueCrown);
        if (red) {
            EXPECT_EQ(red->describePicture(), "qinzijs_1/crown.png");
            EXPECT_FLOAT_EQ(red->getRotation(), 180);
            // score2 holds blue's points and score1 red's, so each crown is measured against the
            // other player's figure: red's lies above it, blue's below.
            EXPECT_GT(red->getPositionY(), box->widget("score2")->getPositionY());
        }
        if (blue) {
            EXPECT_FLOAT_EQ(blue->getRotation(), 0);
            EXPECT_LT(blue->getPositionY(), box->widget("score1")->getPositionY());
        }
        auto* best = dynamic_cast<ui::Text*>(box->widget("zuigao"));
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best->getString(), c.bestShown);
    }
}
