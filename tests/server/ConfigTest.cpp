/*
 * Checks how Config turns XML text into tables read by file name and key, and how text is cut into
 * comma items and numbers. Tables come from text handed over with loadText or from a folder read
 * with load, which reports failure by its return value and an error text. The test of number
 * limits writes a small resource folder for each case and loads that.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "Config.h"
#include "Log.h"
#include "protocol/CommaList.h"

using server::Config;

TEST(Config, ReadsKeysAsTheGameDoes) {
    Config config;
    ASSERT_TRUE(config.loadText("Demo.xml",
                                "<?xml version=\"1.0\"?><Demo><a>1,2,3,</a><b> spaced </b>"
                                "<a>4,5,</a><empty></empty><c>7,8</c><n>12abc</n></Demo>"));
    struct Case {
        const char* key;
        const char* text;
        bool present;
    };
    const Case cases[] = {
        {"a", "4,5,", true},      // a later duplicate wins
        {"b", " spaced ", true},  // text exactly as written
        {"empty", "", false},     // empty text is no key
        {"missing", "", false},  {"n", "12abc", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config.get("Demo.xml", c.key), c.text) << c.key;
        EXPECT_EQ(config.has("Demo.xml", c.key), c.present) << c.key;
    }
    // The table was loaded as "Demo.xml", so a lookup with a folder in front must reach the same
    // one.
    EXPECT_EQ(config.get("GameResHD/Demo.xml", "a"), "4,5,");
    EXPECT_EQ(config.intList("Demo.xml", "a"), (std::vector<int>{4, 5}));
    // The game reads only items ended by a comma.
    EXPECT_EQ(config.list("Demo.xml", "c"), (std::vector<std::string>{"7"}));
    // Reading stops at the first character that is no digit, so "12abc" gives 12.
    EXPECT_EQ(config.getInt("Demo.xml", "n"), 12);
    EXPECT_EQ(config.getInt("Demo.xml", "missing", -3), -3);
    EXPECT_EQ(config.get("Other.xml", "a"), "");
}

TEST(Config, RefusesWhatDoesNotParse) {
    // Lines logged earlier could otherwise satisfy the contains check below.
    server::log::clear();
    Config config;
    EXPECT_TRUE(config.loadText("Good.xml", "<r><k>v</k></r>"));
    EXPECT_FALSE(config.loadText("Good.xml", "<r><k>v</r>"));
    EXPECT_TRUE(server::log::contains("Good.xml does not parse"));
    EXPECT_EQ(config.get("Good.xml", "k"), "v");  // the earlier table stays

    std::string error;
    EXPECT_FALSE(config.load("/nonexistent-sprout-folder", error));
    EXPECT_NE(error.find("GameResHD"), std::string::npos);
}

TEST(Config, LoadsTheGameResources) {
    Config config;
    std::string error;
    ASSERT_TRUE(config.load(SPROUT_RESOURCES, error)) << error;
    EXPECT_TRUE(config.has("server.xml", "refillPrice"));
    EXPECT_TRUE(config.has("kuangchang.xml", "BP1"));
    // The fallback of -1 differs from the expected 10, so a key that was not found cannot pass.
    EXPECT_EQ(config.serverInt("refillPrice", -1), 10);
}

TEST(CommaItems, ReadsLikeTheClient) {
    struct Case {
        const char* text;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"3,5,7,", {"3", "5", "7"}},
        {"3,5,7", {"3", "5"}},
        {"", {}},
        {",,", {"", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(commaItems(c.text), c.items) << c.text;
    EXPECT_EQ(textToInt64("  -42x"), -42);
    EXPECT_EQ(textToInt64("x1"), 0);
    // A number too large for 64 bits stops at the highest value instead of wrapping.
    EXPECT_EQ(textToInt64("99999999999999999999"), INT64_MAX);
}

TEST(Config, NumbersOutOfRangeAreRefusedAtStart) {
    namespace fs = std::filesystem;
    struct Case {
        const char* value;
        bool loads;
    };
    // The limit is one million either way, inclusive, and holds for list items and for a lone
    // number without a comma. Text such as "1.5" or "abc" does not stop the load. 4294967317 is
    // 2^32 + 21, which would look like a harmless 21 if it were cut to 32 bits before the check.
    const Case cases[] = {
        {"1,1000000,-1000000,", true}, {"1.5,abc,-,", true},   {"1,1000001,", false},
        {"-1000001", false},           {"4294967317,", false}, {"99999999999999999999", false},
    };
    for (const Case& c : cases) {
        fs::path dir = fs::path(::testing::TempDir()) / "config-numbers";
        fs::remove_all(dir);
        fs::create_directories(dir / "GameResHD");
        std::FILE* f = std::fopen((dir / "GameResHD" / "server.xml").c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "<server><price>%s</price></server>", c.value);
        // Closing flushes the buffered text, so load finds the whole file.
        std::fclose(f);
        Config config;
        std::string error;
        EXPECT_EQ(config.load(dir.string(), error), c.loads) << c.value;
        if (!c.loads) {
            EXPECT_NE(error.find("server.xml price"), std::string::npos) << error;
        }
    }
}
