#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "adventure/LearnedCharacters.h"
#include "adventure/jiesuanScene.h"
#include "adventure/shengjiScene.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "support/ScreenTestEnv.h"
#include "writing/CharacterCard.h"

using namespace engine;

class jiesuanSceneTest : public ScreenTestEnv {
  protected:
    jiesuanScene* openBox(HostScreen* host) {
        jiesuanScene* box = jiesuanScene::create();
        if (box) host->addChild(box, 2000);
        step();
        return box;
    }
    // Actions are counted on the image's inner picture renderer, not on the widget itself. A
    // widget that is missing or not an ImageView gives -1, which matches neither expected count.
    static int running(ui::Widget* w) {
        auto* image = dynamic_cast<ui::ImageView*>(w);
        return image ? static_cast<int>(image->getPictureRenderer()->getNumberOfRunningActions())
                     : -1;
    }
};

TEST_F(jiesuanSceneTest, TheServersFiguresStarsAndCharacters) {
    struct Case {
        int stars, seconds;
        const char* time;
        const char* chars[3];
        const char* shown;  // the character widgets shown
    };
    const Case cases[] = {
        {0, 75, "01:15", {"一", "", "三"}, "13"},
        {3, 25, "00:25", {"", "", ""}, ""},
        {2, 59, "00:59", {"大", "小", "人"}, "123"},
        // A reply's nonsense stays within the box: no minus sign, never past 99:59.
        {1, -5, "00:00", {"", "", ""}, ""},
        {1, 100000000, "99:59", {"", "", ""}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        TearDown();
        SetUp();
        GameData* data = GameData::SharedGameData();
        data->role->sex = 0;
        data->reward->expGain = 20;
        data->result->stars = c.stars;
        data->result->playSeconds = c.seconds;
        for (int k = 0; k < 3; ++k) copyFixed(data->result->learnedChars[k], c.chars[k]);
        copyFixed(data->result->learnedChars[3], "十");  // a fourth is never shown
        jiesuanScene* box = openBox(openHost());
        ASSERT_NE(box, nullptr);
        const kit::ScreenLayout& ui = box->layout();
        EXPECT_EQ(ui.widget("jingyan")->describeText(), "20");
        EXPECT_EQ(ui.widget("time")->describeText(), c.time);
        EXPECT_EQ(ui.widget("touxiang")->describePicture(), "jiesuan_1/nv.png");
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(running(ui.widget("xing_" + std::to_string(k))), k <= c.stars ? 1 : 0) << k;
        std::string shown;
        for (int k = 1; k <= 3; ++k)
            if (ui.widget("zi" + std::to_string(k))->isVisible()) shown += std::to_string(k);
        EXPECT_EQ(shown, c.shown);
        // A card without a character is not drawn, nor the line over the cards without one.
        std::string cards;
        for (int k = 1; k <= 3; ++k)
            if (ui.widget("zikuang" + std::to_string(k))->isVisible()) cards += std::to_string(k);
        EXPECT_EQ(cards, c.shown);
        EXPECT_EQ(ui.widget("xinzi")->isVisible(), !cards.empty());
        // The characters learned are first shown large over the box.
        auto* learned = dynamic_cast<LearnedCharacters*>(box->getChildByName("learned"));
        EXPECT_EQ(learned != nullptr, !cards.empty());
        if (learned) {
            EXPECT_EQ(learned->cards().size(), cards.size());
        }
        if (*c.chars[0]) {
            EXPECT_EQ(ui.widget("zi1")->describePicture(),
                      std::string("zi/") + c.chars[0] + ".png");
        }
        for (const char* shine : {"texiao", "texiao1", "texiao2"})
            EXPECT_EQ(running(ui.widget(shine)), 1);
        EXPECT_NE(box->getChildByName("snow"), nullptr);
    }
}

TEST_F(jiesuanSceneTest, ContinueShowsTheLevelUpOnlyWhenTheLevelRose) {
    // From 4 to 5 the level rose; from 5 to 5 it did not, so the list must already be shown after
    // one step.
    for (int before : {4, 5}) {
        SCOPED_TRACE(before);
        TearDown();
        SetUp();
        RoleData* role = GameData::SharedGameData()->role;
        role->previousLevel = before;
        role->level = 5;
        HostScreen* host = openHost();
        jiesuanScene* box = openBox(host);
        tapNode(box->layout().widget("jixu"));
        step();
        if (before == 5) {
            EXPECT_EQ(screenName(), "SmallCheckPoints");
            continue;
        }
        bool up = false;
        // The badge is looked for among the running scene's own children, beside the host screen,
        // not inside the result box.
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            up = up || dynamic_cast<shengjiScene*>(c);
        EXPECT_TRUE(up);
        EXPECT_EQ(screenName(), "HostScreen");
        advance(1.05);
        EXPECT_EQ(screenName(), "HostScreen");  // the badge stays a second
        // With the 1.05 s before, about 2.25 s have passed, by which time the list has replaced
        // the host.
        advance(1.2);
        EXPECT_EQ(screenName(), "SmallCheckPoints");
    }
}

TEST_F(jiesuanSceneTest, ShareNamesTheChapterAndTheCheckpointInIt) {
    for (auto [id, chapter, checkpoint] : {std::tuple{1020, 2, 10}, std::tuple{1021, 3, 1}}) {
        SCOPED_TRACE(id);
        TearDown();
        SetUp();
        GameData::SharedGameData()->role->checkPointId = id;
        jiesuanScene* box = openBox(openHost());
        tapNode(box->layout().widget("fenxiang"));
        EXPECT_EQ(calls("guankashu"), 0);
        holdParentalGate();
        ASSERT_EQ(calls("guankashu"), 1);
        const PlatformCall& call = PlatformSide::current()->calls().back();
        EXPECT_EQ(call.args, (std::vector<int>{chapter, checkpoint}));
    }
}

// Each character learned stands at least a third of the screen wide with its pinyin (drawn in
// its picture), is said in turn after the box's own line and 认识了新字, stands out while it is
// said, is said again when tapped, and stays until a tap beside the cards.
TEST_F(jiesuanSceneTest, TheCharactersLearnedAreShownLargeAndSaidInTurnUntilTapped) {
    const std::vector<std::vector<std::string>> sets = {{"大"}, {"一", "二"}, {"大", "小", "人"}};
    for (const auto& chars : sets) {
        SCOPED_TRACE(chars.size());
        TearDown();
        SetUp();
        GameData* data = GameData::SharedGameData();
        data->soundOn = true;
        for (size_t k = 0; k < 3; ++k)
            copyFixed(data->result->learnedChars[k], k < chars.size() ? chars[k] : "");
        AudioEngine* audio = AudioEngine::getInstance();
        audio->clearRequests();
        jiesuanScene* box = openBox(openHost());
        auto* learned = dynamic_cast<LearnedCharacters*>(box->getChildByName("learned"));
        ASSERT_NE(learned, nullptr);
        const Size win = Director::getInstance()->getWinSize();
        ASSERT_EQ(learned->cards().size(), chars.size());
        for (size_t k = 0; k < chars.size(); ++k) {
            Sprite* card = learned->cards()[k];
            EXPECT_EQ(card->describePicture(), "zi/" + chars[k] + ".png");
            const Rect r = card->boundingBox();
            EXPECT_GE(r.size.width, win.width / 3) << k;
            EXPECT_GE(r.minX(), 0) << k;
            EXPECT_LE(r.maxX(), win.width) << k;
            EXPECT_GE(r.minY(), 0) << k;
            EXPECT_LE(r.maxY(), win.height) << k;
            for (size_t j = 0; j < k; ++j)
                EXPECT_FALSE(r.intersects(learned->cards()[j]->boundingBox())) << k << j;
        }
        // Said one after another, each card larger while it is said.
        std::vector<std::string> heard, grown;
        for (int frame = 0; frame < 60 * 20; ++frame) {
            const std::string& now = audio->currentVoice();
            if (!now.empty() && (heard.empty() || heard.back() != now)) {
                heard.push_back(now);
                // The cards follow the voice on the next frame.
                advance(1.0 / 60);
                std::string big;
                for (size_t k = 0; k < chars.size(); ++k)
                    if (learned->standsOut(k)) big += chars[k];
                grown.push_back(big);
            }
            advance(1.0 / 60);
        }
        std::vector<std::string> expected = {"voice/adventure.win.ogg",
                                             "voice/adventure.learned.ogg"};
        for (const std::string& c : chars) expected.push_back("shizi/" + c + ".ogg");
        EXPECT_EQ(heard, expected);
        for (size_t k = 0; k < chars.size(); ++k) EXPECT_EQ(grown[2 + k], chars[k]) << k;
        EXPECT_EQ(grown[0], "");
        // Still there long after; a tap on a card says it again.
        EXPECT_EQ(box->getChildByName("learned"), learned);
        tapNode(learned->cards().back());
        EXPECT_EQ(audio->currentVoice(), "shizi/" + chars.back() + ".ogg");
        // A tap beside the cards puts them away; the box's buttons answer again.
        tap(win.width / 2, 4);
        step();
        EXPECT_EQ(box->getChildByName("learned"), nullptr);
        EXPECT_EQ(audio->currentVoice(), "");
        tapNode(box->layout().widget("jixu"));
        step();
        EXPECT_EQ(screenName(), "SmallCheckPoints");
    }
}

// Once the large cards are put away, a learned character pressed on the box opens its card,
// which writes it; its cross leads back to the box.
TEST_F(jiesuanSceneTest, ALearnedCharacterPressedOpensItsCard) {
    GameData* data = GameData::SharedGameData();
    copyFixed(data->result->learnedChars[0], "大");
    copyFixed(data->result->learnedChars[1], "口");
    jiesuanScene* box = openBox(openHost());
    ASSERT_NE(box, nullptr);
    const Size win = Director::getInstance()->getWinSize();
    tap(win.width / 2, 4);
    step();
    ASSERT_EQ(box->getChildByName("learned"), nullptr);
    tapNode(box->layout().widget("zi2"));
    auto* card = dynamic_cast<CharacterCard*>(box->getChildByName("CharacterCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->character().name, "口");
    tapNode(card->getChildByName("writingCard")->getChildByName("writingClose"));
    EXPECT_EQ(box->getChildByName("CharacterCard"), nullptr);
    tapNode(box->layout().widget("jixu"));
    step();
    EXPECT_EQ(screenName(), "SmallCheckPoints");
}
