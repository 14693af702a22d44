/*
 * Tests the box that sells one character of a region or sends the child to the checkpoint that
 * teaches it. A test fills the shared game data as the library or the jigsaw would, opens the box,
 * taps its widgets and then compares the request sent and the data left after a scripted reply.
 * The box is created without arguments, so the shared data must be complete before it opens.
 * Buying runs through the price card and the parental gate before a request goes out, and the
 * voice tests read the audio requests recorded meanwhile.
 */
#include <gtest/gtest.h>

#include "GameScene/FixedText.h"
#include "GameScene/PlayRequests.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Voices.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "kit/ShownScreen.h"
#include "purchase/GouMai.h"
#include "support/ScreenTestEnv.h"
#include "world/ShiJieBuy.h"
#include "world/ShiJieWords.h"
#include "world/WorldRules.h"

using namespace engine;

class ShiJieBuyTest : public ScreenTestEnv {
  protected:
    // The base set-up runs first, then the balances are laid over it. Fruit equals the price, so a
    // purchase is just affordable by default.
    void SetUp() override {
        ScreenTestEnv::SetUp();
        GameData* data = GameData::SharedGameData();
        data->role->fruit = 10;
        data->role->kaixinzhi = 5;
        data->play->buffPrice = 10;
    }
    // The box as the library opens it for item `index` of region r.
    ShiJieBuy* fromLibrary(HostScreen* host, int r, int index) {
        GameData* data = GameData::SharedGameData();
        data->world->regionIndex = r;
        data->worldBuyTag = index;
        // Ten characters belong to one checkpoint, so index 37 gives 3, the fourth checkpoint of
        // the region.
        data->world->buySelection = index / 10;
        data->overlayOrigin = 1;
        return openBox(host);
    }
    // The box as the jigsaw opens it for slot `slot` under word set `key`.
    ShiJieBuy* fromJigsaw(HostScreen* host, int r, const char* key, int slot) {
        GameData* data = GameData::SharedGameData();
        data->world->regionIndex = r;
        copyFixed(data->regions[r].wordSetKey, key);
        data->worldBuyValue = slot;
        // Marks that no library row is chosen; the checkpoint then comes from the word set key and
        // the character from the slot.
        data->world->buySelection = -1;
        data->overlayOrigin = 0;
        return openBox(host);
    }
    // Returns null if the box could not be created, so a caller should check before using it. The
    // step gives the added box a frame before the first tap.
    ShiJieBuy* openBox(HostScreen* host) {
        ShiJieBuy* box = ShiJieBuy::create();
        if (box) host->addChild(box, 1000);
        step();
        return box;
    }
    std::string picture(ShiJieBuy* box, const char* name) {
        return box->widget(name)->describePicture();
    }
    // The expected purchase request, compared as a whole string including the final newline. The
    // id is the character's number counted from 1 across all regions.
    static std::string body3000(int id) {
        return "[{\"id\":\"3000\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"1001\",\"p3\":\"" +
               std::to_string(id) + "\",\"tt\":\"T\"}]\n";
    }
    void buy(ShiJieBuy* box) {
        tapNode(box->widget("buy"));
        // Counted afresh because the sent list keeps earlier requests: a test may buy several
        // times, so expecting an empty list would fail on the second round.
        const size_t sent = net->sent().size();
        tapNode(box->widget("tsqueren"));
        // Nothing is bought before a grown-up holds the gate.
        EXPECT_EQ(net->sent().size(), sent);
        holdParentalGate();
    }
};

TEST_F(ShiJieBuyTest, TheLibrarysItemThirtySevenOfRegionTwoIsCharacter238) {
    HostScreen* host = openHost();
    ShiJieBuy* box = fromLibrary(host, 2, 37);
    ASSERT_NE(box, nullptr);
    // Region 2 is the third chapter and 37 / 10 = 3 is its fourth checkpoint, which gives the
    // ending 24.
    EXPECT_EQ(box->checkPointKey(), "ZGK1024");
    EXPECT_STREQ(GameData::SharedGameData()->selection->checkPointKey, "ZGK1024");
    EXPECT_EQ(picture(box, "shuzi"), "ShiJieZiTi/pt_z_4.png");
    EXPECT_EQ(picture(box, "daguanka"), "ShiJieBuy_1/pt_zhangjie3.png");
    EXPECT_EQ(picture(box, "touxiang"), "ShiJieBuy_1/nan.png");
    buy(box);
    ASSERT_EQ(net->sent().size(), 1u);
    // A region holds 100 characters and ids start at 1: 2 * 100 + 37 + 1 = 238.
    EXPECT_EQ(sentBody(0), body3000(238));
}

TEST_F(ShiJieBuyTest, TheJigsawsSlotFourUnderZGK1010IsCharacter95) {
    HostScreen* host = openHost();
    ShiJieBuy* box = fromJigsaw(host, 0, "ZGK1010", 4);
    EXPECT_EQ(picture(box, "shuzi"), "ShiJieZiTi/pt_z_10.png");
    buy(box);
    ASSERT_EQ(net->sent().size(), 1u);
    // The tenth checkpoint follows 90 characters, and slot 4 is its fifth: 90 + 4 + 1 = 95.
    EXPECT_EQ(sentBody(0), body3000(95));
}

// The box sends the child to a checkpoint: it names that checkpoint's chapter as the chapter map
// does, with a picture the resources hold, for every region.
TEST_F(ShiJieBuyTest, TheBoxNamesTheChapterOfTheCheckpointItSendsTheChildTo) {
    HostScreen* host = openHost();
    for (int r = 0; r < world::kRegions; ++r) {
        ShiJieBuy* box = fromLibrary(host, r, 95);
        // Asserted before use, because the next calls go through the pointer.
        ASSERT_NE(box, nullptr);
        // Item 95 of region r is taught by the last checkpoint of chapter r + 1.
        EXPECT_EQ(box->checkPointKey(), "ZGK10" + std::to_string(r + 1) + "0");
        std::string chapter = std::to_string(r + 1);
        EXPECT_EQ(picture(box, "shanming"), "ShiJieZiTi/pt_z_zhangjie" + chapter + ".png");
        EXPECT_EQ(picture(box, "daguanka"), "ShiJieBuy_1/pt_zhangjie" + chapter + ".png");
        for (const char* name : {"shanming", "daguanka"})
            EXPECT_TRUE(FileUtils::getInstance()->isFileExist(picture(box, name))) << name;
        // Takes the box off the host, so the next region's box opens with no earlier one beneath
        // it. The pointer must not be used after this.
        box->removeFromParent();
    }
}

TEST_F(ShiJieBuyTest, AWordSetWithoutACheckpointDigitBuysNothing) {
    HostScreen* host = openHost();
    // The reference keeps the box alive, so its parent can be read at the end even if the purchase
    // had closed it.
    RefPtr<ShiJieBuy> box(fromJigsaw(host, 0, "ZGK100x", 4));
    Log::clearRecent();
    buy(box.get());
    EXPECT_TRUE(net->sent().empty());
    // The refusal is reported by one log line, and the box stays on its host.
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_NE(box->getParent(), nullptr);
}

TEST_F(ShiJieBuyTest, FruitEqualToThePriceIsOfferedAndOneLessOpensTheFruitDialog) {
    // The price is 10, so the two values sit on either side of the limit: 10 passes and 9 does
    // not.
    for (int fruit : {10, 9}) {
        SCOPED_TRACE(fruit);
        GameData::SharedGameData()->role->fruit = fruit;
        HostScreen* host = openHost();
        ShiJieBuy* box = fromLibrary(host, 0, 5);
        tapNode(box->widget("buy"));
        bool enough = fruit == 10;
        EXPECT_EQ(box->widget("gmtishi")->isVisible(), enough);
        EXPECT_EQ(box->widget("buybj")->isVisible(), !enough);
        // The dialog is recognised by its type among the box's direct children, so it has to be
        // attached to the box and not to the host.
        bool dialog = false;
        for (Node* c : box->getChildren()) dialog |= dynamic_cast<GouMai*>(c) != nullptr;
        EXPECT_EQ(dialog, !enough);
        if (!enough) {
            EXPECT_EQ(GameData::SharedGameData()->role->purchaseKind, GouMai::kFruitShort);
        }
        EXPECT_TRUE(net->sent().empty());
    }
}

TEST_F(ShiJieBuyTest, APurchaseTakesTheFruitRefreshesTheLibraryAndCloses) {
    GameData* data = GameData::SharedGameData();
    data->world->regionIndex = 0;
    data->regions[0].regionLoaded = 1;
    world::readRegionNames(0, data->regions[0]);
    SceneManager::SharedSceneManager()->Go(Screen::ShiJieWords);
    // Gives the change of screen time to finish before the library is used.
    advance(1.5);
    auto* library = dynamic_cast<ShiJieWords*>(kit::shownScreen());
    ASSERT_NE(library, nullptr);
    library->tobuy(37);
    // The library adds the box as its newest child, hence the last one. The reference keeps it
    // valid while the replies are played.
    RefPtr<ShiJieBuy> box(dynamic_cast<ShiJieBuy*>(library->getChildren().back()));
    ASSERT_NE(box.get(), nullptr);
    buy(box.get());
    // A refusal and a failure each say so and leave the box open.
    answer("{\"id\":\"3000\",\"p1\":\"0\"}");
    EXPECT_NE(box->getParent(), nullptr);
    EXPECT_EQ(lastMessage(), kPurchaseRefusedText);
    // Dismissed before the next attempt, so that the taps of buy() meet the box and not the
    // message.
    tapNode(named("messagebox_ok"));
    buy(box.get());
    ASSERT_TRUE(net->failOldest());
    step();
    EXPECT_NE(box->getParent(), nullptr);
    EXPECT_EQ(lastMessage(), kPlayStartFailedText);
    tapNode(named("messagebox_ok"));
    buy(box.get());
    answer("{\"id\":\"3000\",\"p1\":\"1\",\"p4\":\"0\"}");
    EXPECT_EQ(data->role->fruit, 0);
    // The list is indexed from 0 within the region, so the library's index 37 is used unchanged; 1
    // marks a character that is owned but not yet learned.
    EXPECT_EQ(data->regions[0].charLearned[37], 1);
    EXPECT_EQ(library->item(37)->describePicture(), "ShiJiePT_1/pt_hanzilan.png");
    EXPECT_NE(library->getChildren().back()->typeName(), "ShiJieBuy");
    EXPECT_FALSE(Director::getInstance()->isPaused());
}

TEST_F(ShiJieBuyTest, GoPlaysTheCheckpointForItsHappinessOrAsksForMore) {
    HostScreen* host = openHost();
    GameData* data = GameData::SharedGameData();
    // With no happiness left, the tap must end in the dialog for more, without a request.
    data->role->kaixinzhi = 0;
    ShiJieBuy* box = fromLibrary(host, 0, 95);
    tapNode(box->widget("go"));
    EXPECT_TRUE(net->sent().empty());
    EXPECT_EQ(data->role->purchaseKind, GouMai::kHappiness);

    data->role->kaixinzhi = 5;
    box = fromJigsaw(host, 0, "ZGK1010", 2);
    tapNode(box->widget("go"));
    // ZGK1010 costs 2 happiness, charged by the server; a jigsaw's region is kept for the way
    // back.
    EXPECT_EQ(data->role->kaixinzhi, 5);
    EXPECT_EQ(data->world->regionCached[0], 1);
    EXPECT_STREQ(data->selection->chapterKey, "DGK1001");
    ASSERT_EQ(net->sent().size(), 1u);
    EXPECT_EQ(sentBody(0),
              "[{\"id\":\"2100\",\"key\":\"SESSIONKEY\",\"p1\":\"57\",\"p2\":\"ZGK1010\","
              "\"tt\":\"T\"}]\n");
    // A refusal and a failure each say so and charge nothing.
    answer("{\"id\":\"2100\",\"p1\":\"0\"}");
    EXPECT_EQ(lastMessage(), kPlayStartRefusedText);
    tapNode(named("messagebox_ok"));
    // Tapping again after a refusal has to send a fresh request, which is then made to fail.
    tapNode(box->widget("go"));
    ASSERT_TRUE(net->failOldest());
    step();
    EXPECT_EQ(lastMessage(), kPlayStartFailedText);
    tapNode(named("messagebox_ok"));
    EXPECT_EQ(data->role->kaixinzhi, 5);
    tapNode(box->widget("go"));
    answer("{\"id\":\"2100\",\"p1\":\"1\",\"p2\":\"3\"}");
    // The server's reply settles the charge: 5 - 2 = 3, the same figure the reply carries.
    EXPECT_EQ(data->role->kaixinzhi, 3);
    EXPECT_EQ(data->selection->gameKind, 2);
    EXPECT_STREQ(data->selection->battleKey, "ZDS1010");
}

TEST_F(ShiJieBuyTest, CloseLeavesTheScreenBelowAsItWas) {
    HostScreen* host = openHost();
    // Pausing first gives the check after closing something to prove: the director must be running
    // again by then.
    Director::getInstance()->pause();
    RefPtr<ShiJieBuy> box(fromLibrary(host, 0, 3));
    tapNode(box->widget("guanbi"));
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    // The tap on the close button must not fall through to the host as well.
    EXPECT_EQ(host->presses, 0);
}

TEST_F(ShiJieBuyTest, TheConfirmCardStatesAndSaysThePriceTheRegionFileAsks) {
    // The card's picture and its voice say the price as the texts table writes it.
    world::RegionConfig configs[world::kRegions];
    int32_t price = 0;
    world::readRegionConfigs(configs, price);
    // The price is part of the looked-up text, so a new price in the region file fails here until
    // the texts table has a line for it.
    const std::string line = "用" + std::to_string(price) + "个果实买下它吗？";
    EXPECT_EQ(Voices::fileForText(line), "voice/world.confirm_line.ogg") << line;
    // Fruit is set to exactly the price, so the tap brings the confirm card and not the fruit
    // dialog.
    GameData::SharedGameData()->role->fruit = price;
    GameData::SharedGameData()->play->buffPrice = price;
    ShiJieBuy* box = fromLibrary(openHost(), 0, 5);
    ASSERT_NE(box, nullptr);
    tapNode(box->widget("buy"));
    // Leaves time for the lines said on opening before the card's own line is looked for.
    advance(8);
    bool said = false;
    for (const auto& r : AudioEngine::getInstance()->requests())
        said |= r.kind == "voice" && r.name == "voice/world.confirm_line.ogg";
    EXPECT_TRUE(said);
}

// The card's line is said with the checkpoint its star shows, "第4关": the template's fixed
// parts around the number's voice, each one a voice the resources hold.
TEST_F(ShiJieBuyTest, TheCardSaysTheCheckpointItsStarShows) {
    struct Case {
        const char* key;  // empty: library item 37 of region 2 (ZGK1024)
        int number;
    } cases[] = {{"", 4}, {"ZGK1010", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Restarting the environment gives the case an audio list of its own; otherwise the second
        // case would also hold the first one's voices. The calls come in this order because gtest
        // has already run SetUp and will run TearDown at the end.
        TearDown();
        SetUp();
        HostScreen* host = openHost();
        ShiJieBuy* box = *c.key ? fromJigsaw(host, 0, c.key, 4) : fromLibrary(host, 2, 37);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(picture(box, "shuzi"), "ShiJieZiTi/pt_z_" + std::to_string(c.number) + ".png");
        advance(10);
        std::vector<std::string> said, missing;
        for (const auto& r : AudioEngine::getInstance()->requests()) {
            if (r.kind != "voice") continue;
            said.push_back(r.name);
            // An empty path marks a voice that was requested by name but has no file behind it.
            if (r.path.empty()) missing.push_back(r.name);
        }
        // Compared in order and in full, so an extra, absent or misplaced voice fails the case.
        // For ZGK1010 the middle entry is voice/numbers.10.ogg.
        const std::vector<std::string> want = {
            "voice/world.buy_title.ogg", "voice/world.buy_line.ogg", "voice/world.number.0.ogg",
            "voice/numbers." + std::to_string(c.number) + ".ogg", "voice/world.number.1.ogg"};
        EXPECT_EQ(said, want);
        EXPECT_EQ(missing, std::vector<std::string>{});
    }
}
