/*
 * Checks the shared key-to-text table that GameXml fills from an XML file, and the HXmlParse
 * parser on its own in the last test. The table is process-wide state, so the fixture purges it
 * before and after each test and points the file search at the XML fixtures. load() purges before
 * it initialises, so its file is really read, while get() turns an absent key into a visible
 * marker. Tests that call initGameXMLFilePath() directly look at what a table already in place
 * does to a new init.
 */
#include <gtest/gtest.h>

#include "GameScene/GameXml.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

using engine::Log;

namespace {

class GameXmlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The search paths belong to a singleton that outlives the test, so they are kept here and
        // put back in TearDown.
        saved_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({SPROUT_FIXTURES "/xml"});
        GameXml::purgeSharedGameXml();
        Log::clearRecent();
    }
    void TearDown() override {
        GameXml::purgeSharedGameXml();
        engine::FileUtils::getInstance()->setSearchPaths(saved_);
        // No frame runs here to drain the parsers handed to the pool.
        engine::AutoreleasePool::instance().drain();
    }
    // The marker differs from every stored value, so a missing key cannot be mistaken for one with
    // blank text.
    static std::string get(const char* key) {
        return GameXml::sharedGameXml()->getStringForKey(key, "<absent>");
    }
    static void load(const char* file) {
        GameXml::purgeSharedGameXml();
        GameXml::initGameXMLFilePath(file);
    }
    std::vector<std::string> saved_;
};

TEST_F(GameXmlTest, ValuesFollowTheStoreRules) {
    load("store.xml");
    const std::pair<const char*, const char*> cases[] = {
        {"lv", "5,10,15,20,"},
        {"spaced", "  a b  "},  // whitespace inside the text stays
        {"multi", "line1\n  line2"},
        {"dup", "second"},      // the later element wins
        {"empty", "<absent>"},  // no text, no key
        {"selfclosed", "<absent>"},
        {"blank", "   "},
        {"group", "<absent>"},  // text before a child is dropped
        {"inner", "v"},
        {"outer", "tail"},  // text after the last child is the element's own
        {"indented", "\n    "},
        {"leaf", "x"},
        {"amp", "a&b"},
        {"zh", "你好 世界"},
        {"config", "<absent>"},  // the root is never a key
        {"nothere", "<absent>"},
    };
    for (auto [key, value] : cases) EXPECT_EQ(get(key), value) << key;
    EXPECT_EQ(GameXml::sharedGameXml()->getStringForKey("nothere", ""), "");
    // Looking up an absent key is an ordinary result and leaves nothing in the log.
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(GameXmlTest, InitLoadsOnlyOnceUntilPurged) {
    load("store.xml");
    EXPECT_EQ(get("lv"), "5,10,15,20,");
    load("other.xml");
    EXPECT_EQ(get("lv"), "<absent>");
    EXPECT_EQ(get("onlyB"), "b,");

    // Called without a purge, so the table from other.xml stays and store.xml is not read.
    GameXml::initGameXMLFilePath("store.xml");
    EXPECT_EQ(get("onlyB"), "b,");
    EXPECT_EQ(get("lv"), "<absent>");

    GameXml::purgeSharedGameXml();
    // After a purge a lookup gives the default; it does not reload the last file by itself.
    EXPECT_EQ(get("onlyB"), "<absent>");
    GameXml::initGameXMLFilePath("store.xml");
    EXPECT_EQ(get("lv"), "5,10,15,20,");
}

TEST_F(GameXmlTest, MissingOrMalformedFileGivesAnEmptyTable) {
    for (const char* file : {"missing.xml", "malformed.xml"}) {
        // Cleared for each file, so the single entry expected below belongs to this file alone.
        Log::clearRecent();
        load(file);
        EXPECT_EQ(get("lv"), "<absent>") << file;
        EXPECT_EQ(Log::recent().size(), 1u) << file;
        EXPECT_TRUE(Log::contains(file)) << file;
        // Still counts as loaded: the next init without a purge keeps the empty table.
        GameXml::initGameXMLFilePath("store.xml");
        EXPECT_EQ(get("lv"), "<absent>") << file;
    }
}

TEST_F(GameXmlTest, ParserIsAutoreleasedAndCollectsNames) {
    std::vector<std::string> names;
    // The pool may already hold objects, so the test compares against this starting count.
    size_t pending = engine::AutoreleasePool::instance().pending();
    HXmlParse* parser = HXmlParse::parserWithFile("other.xml", &names);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->referenceCount(), 1);
    EXPECT_EQ(engine::AutoreleasePool::instance().pending(), pending + 1);
    EXPECT_EQ(names, std::vector<std::string>{"onlyB"});
    EXPECT_EQ(parser->dictionary().size(), 1u);

    EXPECT_EQ(HXmlParse::parserWithFile("missing.xml"), nullptr);
    EXPECT_EQ(HXmlParse::parserWithFile("malformed.xml"), nullptr);
}

}  // namespace
