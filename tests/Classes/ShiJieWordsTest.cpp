/*
 * Checks the library of a region's hundred characters and the screen that leads to it, both opened
 * through the scene manager. Ownership lives in the region's charLearned array: the library draws
 * each item from it, and a purchase writes it, so the result outlasts the screen. Tapping an owned
 * item speaks it and opens its card, while one not owned leads to the purchase box.
 */
#include <gtest/gtest.h>

#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "kit/ShownScreen.h"
#include "support/ScreenTestEnv.h"
#include "world/ShiJieBuy.h"
#include "world/ShiJieRepeat.h"
#include "world/ShiJieWords.h"
#include "world/WorldRules.h"
#include "writing/CharacterCard.h"

using namespace engine;

// Works on region 0 unless a test changes regionIndex before opening a screen.
class ShiJieWordsTest : public ScreenTestEnv {
  protected:
    void SetUp() override {
        // The base set-up comes first, as the lines after it write into the game data it prepares.
        ScreenTestEnv::SetUp();
        GameData* data = GameData::SharedGameData();
        data->world->regionIndex = 0;
        world::readRegionNames(0, data->regions[0]);
    }
    // Goes to the screen, waits out the change and casts what is shown; the result is null if that
    // is not a T.
    template <typename T>
    T* open(Screen screen) {
        SceneManager::SharedSceneManager()->Go(screen);
        advance(1.5);
        return dynamic_cast<T*>(kit::shownScreen());
    }
    WorldRegion& region() { return GameData::SharedGameData()->regions[0]; }
};

TEST_F(ShiJieWordsTest, ALibraryOfNothingOwnedIsAHundredQuestionMarks) {
    auto* library = open<ShiJieWords>(Screen::ShiJieWords);
    ASSERT_NE(library, nullptr);
    for (int i = 0; i < 100; ++i) {
        ASSERT_NE(library->item(i), nullptr) << i;
        EXPECT_EQ(library->item(i)->describePicture(), "ShiJiePT_1/pt_wenhao.png");
    }
    // Rows of five from the top of the inner area, which starts scrolled to its top.
    Node* first = library->item(0);
    // Five to a row, so item 5 is the first of the second row and lies one item height lower.
    Node* sixth = library->item(5);
    EXPECT_EQ(first->getPositionY(), 1112);
    EXPECT_EQ(sixth->getPositionY(), 1112 - first->getContentSize().height);
    // Items are placed by their centres: the fifth column is 4 whole widths plus a half from the
    // left.
    EXPECT_EQ(library->item(4)->getPositionX(), 4.5f * first->getContentSize().width);
    // The inner area is 1140 high, which leaves the first row's centre at 1112, 28 below the top.
    EXPECT_EQ(library->grid()->getInnerContainerSize().height, 300 + 840);
    EXPECT_EQ(library->widget("guanka")->describePicture(), "ShiJieZiTi/pt_z_huoshan.png");
    EXPECT_EQ(library->widget("daojing")->describePicture(), "ShiJieWords_1/pt_bj_huoshan.png");
}

TEST_F(ShiJieWordsTest, OwnedCharactersSpeakAndOthersOpenThePurchaseBox) {
    region().charLearned[0] = 1;
    // Both 1 and 2 count as owned; only 0 gives a question mark.
    region().charLearned[1] = 2;
    auto* library = open<ShiJieWords>(Screen::ShiJieWords);
    EXPECT_EQ(library->item(0)->describePicture(), "ShiJiePT_1/pt_hanzilan.png");
    EXPECT_EQ(library->item(1)->describePicture(), "ShiJiePT_1/pt_hanzilan.png");
    tapNode(library->item(1));
    ASSERT_FALSE(audio->records().empty());
    EXPECT_EQ(AudioEngine::getInstance()->requests().back().name, "shizi/二.ogg");
    // Its card opens over the library, writing it; the cross closes it again.
    auto* card = dynamic_cast<CharacterCard*>(library->getChildren().back());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->character().name, "二");
    // The card lies over the library, so it is closed before the next part.
    card->close();
    step();

    // What a question mark's release calls, for an item below the first screenful.
    library->tobuy(37);
    GameData* data = GameData::SharedGameData();
    // Item 37 goes out with selection 3 and origin 1, where the jigsaw sends -1 and 0. The tag is
    // the item's index among the hundred.
    EXPECT_EQ(data->world->buySelection, 3);
    EXPECT_EQ(data->worldBuyTag, 37);
    EXPECT_EQ(data->overlayOrigin, 1);
    EXPECT_NE(dynamic_cast<ShiJieBuy*>(library->getChildren().back()), nullptr);
}

TEST_F(ShiJieWordsTest, ABoughtCharacterShowsAsOwnedOnTheNextVisit) {
    region().regionLoaded = 1;
    auto* library = open<ShiJieWords>(Screen::ShiJieWords);
    // ShuaXinWord() takes no argument and learns from this field which item was bought.
    GameData::SharedGameData()->worldBuyTag = 12;
    ShuaXinWord();
    EXPECT_EQ(library->item(12)->describePicture(), "ShiJiePT_1/pt_hanzilan.png");
    // The mark is written to the region and not just to the picture, so the library opened next
    // still shows it.
    EXPECT_EQ(region().charLearned[12], 1);
    tapNode(library->widget("back"));
    advance(1.5);
    EXPECT_EQ(screenName(), "ShiJieRepeat");
    library = open<ShiJieWords>(Screen::ShiJieWords);
    EXPECT_EQ(library->item(12)->describePicture(), "ShiJiePT_1/pt_hanzilan.png");
    // The neighbour shows that one item was changed, not the row.
    EXPECT_EQ(library->item(13)->describePicture(), "ShiJiePT_1/pt_wenhao.png");
}

TEST_F(ShiJieWordsTest, TheRepeatScreenLeadsToTheLibraryTheJigsawAndTheMap) {
    GameData::SharedGameData()->world->regionIndex = 3;
    struct Case {
        const char* button;
        const char* screen;
    };
    for (Case c : {Case{"ziku", "ShiJieWords"}, Case{"repeat", "ShiJiePT"},
                   Case{"repeatback", "ShiJieEnter"}}) {
        SCOPED_TRACE(c.button);
        // Each button leaves the screen, so it is opened afresh for each case.
        auto* repeat = open<ShiJieRepeat>(Screen::ShiJieRepeat);
        ASSERT_NE(repeat, nullptr);
        EXPECT_EQ(repeat->widget("dao")->describePicture(), "ShiJiePT_1/pt_haidi_wcdh03.png");
        tapNode(repeat->widget(c.button));
        advance(1.5);
        EXPECT_EQ(screenName(), c.screen);
    }
    auto* repeat = open<ShiJieRepeat>(Screen::ShiJieRepeat);
    repeat->keyBackClicked();
    // The back key here asks the platform to quit, while the repeatback button leads to the map.
    EXPECT_EQ(calls("quitGame"), 1);
}
