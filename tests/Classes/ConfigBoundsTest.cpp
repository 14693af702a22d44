// Counts read from the configuration files are bounded before anything loops over them, and
// extreme stored values (a crafted reply, a damaged file) are compared rather than subtracted.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameScene/GameXml.h"
#include "adventure/AddBuff.h"
#include "adventure/BigCheckPoints.h"
#include "arena/KuangChangList.h"
#include "arena/KuangChangListjy.h"
#include "duel/QinZiTables.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/ui/ScrollView.h"
#include "kit/BoxRegistry.h"
#include "kit/ShownScreen.h"
#include "purchase/GouMai.h"
#include "support/ScreenTestEnv.h"
#include "world/ShiJieBuy.h"

using namespace engine;

// Gives each test its own temporary directory, listed ahead of the game's resources, so that a
// file written there stands in for the one of the same name.
class ConfigBoundsTest : public ScreenTestEnv {
  protected:
    void SetUp() override {
        ScreenTestEnv::SetUp();
        // mkdtemp replaces the X characters in place, so name has to be a writable array.
        char name[] = "/tmp/sprout-bounds-XXXXXX";
        dir = mkdtemp(name) ? name : "/tmp";
        FileUtils::getInstance()->setSearchPaths({dir, "GameResHD"});
    }
    // The duel tables are shared by the whole process, so what one test loaded is cleared before
    // the next one starts.
    void TearDown() override {
        QinZiTables::shared()->clear();
        std::filesystem::remove_all(dir);
        ScreenTestEnv::TearDown();
    }
    // Wraps body in a root element and drops the shared parsers, so the next read takes the new
    // text and not a document parsed earlier. The temporary stream closes at the end of its
    // statement, so the file is complete before the purge.
    void write(const std::string& name, const std::string& root, const std::string& body) {
        std::ofstream(dir + "/" + name) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" << root
                                        << ">" << body << "</" << root << ">";
        GameXml::purgeSharedGameXml();
    }
    // Counts log lines and not occurrences: a line that holds the text twice still adds 1.
    static size_t linesWith(const std::string& text) {
        size_t n = 0;
        for (const auto& l : Log::recent()) n += l.find(text) != std::string::npos;
        return n;
    }
    std::string dir;
};

TEST_F(ConfigBoundsTest, ListCountsAreBoundedAndSaidOnce) {
    struct Case {
        const char* file;
        const char* count;
        bool logged;
    };
    // 2147483647 and -5 are out of bounds and must each leave one log line; 1 is within them and
    // must leave none.
    const Case cases[] = {
        {"kuangchanglistfy.xml", "2147483647,", true},
        {"kuangchanglistjy.xml", "-5,", true},
        {"kuangchanglistfy.xml", "1,", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.count);
        write(c.file, "list",
              std::string("<count>") + c.count + "</count><Game01>1001,fy01,0,0,1,</Game01>");
        // Cleared for each case, so a line logged for an earlier file cannot be counted for this
        // one.
        Log::clearRecent();
        if (std::string(c.file) == "kuangchanglistfy.xml") {
            SceneManager::SharedSceneManager()->GoLayer(KuangChangList::create(), 0);
        } else {
            SceneManager::SharedSceneManager()->GoLayer(KuangChangListjy::create(), 0);
        }
        step();
        EXPECT_NE(kit::shownScreen(), nullptr);
        EXPECT_EQ(linesWith(std::string(c.file) + ": count"), c.logged ? 1u : 0u);
    }
}

TEST_F(ConfigBoundsTest, TheDuelsCountsAndTheirSumAreBounded) {
    write("qinzilist.xml", "qinzilist",
          "<count>2147483647,</count><Game01>4001,qz01,0,0,1,</Game01>");
    Log::clearRecent();
    QinZiTables::shared()->readGames();
    // The stored 2147483647 is cut to 99, even though the file holds a single game entry.
    EXPECT_EQ(QinZiTables::shared()->gameCount(), 99);
    EXPECT_EQ(linesWith("qinzilist.xml: count"), 1u);

    // Each count is within the bound, their sum is not (and overflows 32 bits unbounded).
    write("qinziID.xml", "qinziID",
          "<count>2147483647,2147483647,3,</count><wuti1001>1001,qz_guo01.png,1,1,</wuti1001>");
    Log::clearRecent();
    QinZiTables::shared()->readSprites();
    // The file asks for 2147483647, 2147483647 and 3. How the 99 are shared among the three kinds
    // is left open; only their sum is fixed.
    EXPECT_EQ(QinZiTables::shared()->spriteCount(1) + QinZiTables::shared()->spriteCount(2) +
                  QinZiTables::shared()->spriteCount(3),
              99);
    // At least one line, because the test does not fix how many of the three counts are reported.
    EXPECT_GE(linesWith("qinziID.xml: count"), 1u);
}

// Extreme values that a crafted reply or a damaged file can store: every check compares them,
// so nothing overflows (the sanitizer build would stop here), and a purchase still opens the
// refill dialog.
TEST_F(ConfigBoundsTest, ExtremeStoredValuesAreComparedWithoutOverflow) {
    GameData* data = GameData::SharedGameData();
    // Looks at direct children only, so the dialog has to hang on the very node that was asked to
    // buy.
    auto dialogUnder = [](Node* parent) {
        for (Node* c : parent->getChildren())
            if (dynamic_cast<GouMai*>(c)) return true;
        return false;
    };
    HostScreen* host = openHost();
    // With the price at INT_MAX and the fruit at INT_MIN, subtracting one from the other would
    // leave the int range, while comparing them cannot.
    data->play->buffPrice = INT_MAX;
    data->role->fruit = INT_MIN;
    data->play->gameId = 1001;
    AddBuff* offer = AddBuff::create();
    ASSERT_NE(offer, nullptr);
    host->addChild(offer, 100);
    offer->querenCallback(nullptr);
    EXPECT_TRUE(dialogUnder(offer));
    // The dialog is a child of the offer and goes with it, before the next box is opened.
    offer->removeFromParent();

    Node* buy = kit::findBox("ShiJieBuy")->build(5);
    ASSERT_NE(buy, nullptr);
    host->addChild(buy, 100);
    // Set again after the box is built, so the purchase meets the extreme price whatever building
    // the box stored there.
    data->play->buffPrice = INT_MAX;
    static_cast<ShiJieBuy*>(buy)->buyCallback(nullptr);
    EXPECT_TRUE(dialogUnder(buy));
    buy->removeFromParent();

    // Both ends of the int range have to open both screens. Nothing is asserted about the tap on
    // bigmap3 beyond its running to the end.
    for (int id : {INT_MAX, INT_MIN}) {
        data->role->checkPointId = id;
        SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints);
        step();
        EXPECT_EQ(screenName(), "SmallCheckPoints");
        SceneManager::SharedSceneManager()->Go(Screen::BigCheckPoints);
        step();
        auto* chapters = dynamic_cast<BigCheckPoints*>(kit::shownScreen());
        ASSERT_NE(chapters, nullptr);
        tapNode(chapters->layout().widget("bigmap3"));
    }

    write("kuangchanglistfy.xml", "list", "<count>1,</count><Game01>1001,fy01,0,0,1,</Game01>");
    data->role->kaixinzhi = INT_MIN;
    SceneManager::SharedSceneManager()->GoLayer(KuangChangList::create(), 0);
    step();
    auto* list = dynamic_cast<ArenaList*>(kit::shownScreen());
    ASSERT_NE(list, nullptr);
    Node* start = nullptr;
    // The entry is found by its tag, the 1001 that the file written above gives to Game01.
    for (Node* c : list->scrollView()->getInnerContainer()->getChildren())
        if (c->getTag() == 1001) start = c;
    ASSERT_NE(start, nullptr);
    list->StartScene(start);
    EXPECT_TRUE(dialogUnder(list));
    // The start has to stop at the dialog: with kaixinzhi at INT_MIN no request may have gone out.
    EXPECT_TRUE(net->sent().empty());
}
