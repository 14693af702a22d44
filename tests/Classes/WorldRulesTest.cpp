/*
 * Checks the rules behind the world regions without opening a screen: parsing enter replies,
 * turning item positions into ids and keys, comparing puzzle progress, opening regions and reading
 * the configuration files. Most of them are tables of inputs and expected results. Malformed input
 * has to give an empty result or a fixed fallback, and a failed read must leave what the caller
 * already held.
 */
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "support/GameTestEnv.h"
#include "world/WorldRules.h"

using namespace world;

class WorldRulesTest : public GameTestEnv {};

TEST_F(WorldRulesTest, EnterRepliesWithoutTheirSemicolonOrTenIdsAreNotUsed) {
    struct Case {
        const char* p4;
        int region;
        bool used;
        int stage;
        const char* key;
    };
    // The number before the semicolon picks the form of the rest. Stage 0 needs exactly ten ids
    // belonging to the region, and the other stages here need a checkpoint key, whose trailing
    // comma may be absent.
    const Case cases[] = {
        {"0;1,2,3,4,5,6,7,8,9,10", 0, true, 0, ""},
        {"0;101,102,103,104,105,106,107,108,109,110", 1, true, 0, ""},
        {"1;ZGK1003,", 0, true, 1, "ZGK1003"},
        {"2;ZGK1010", 0, true, 2, "ZGK1010"},
        {"0,1,2,3,4,5,6,7,8,9,10", 0, false, 0, ""},  // no semicolon
        {"", 0, false, 0, ""},
        {"0;1,2,3,4,5,6,7,8,9", 0, false, 0, ""},        // nine
        {"0;1,2,3,4,5,6,7,8,9,10,11", 0, false, 0, ""},  // eleven
        {"0;1,2,3,4,5,6,7,8,9,10,", 0, false, 0, ""},    // an empty eleventh
        {"0;1,2,3,4,x,6,7,8,9,10", 0, false, 0, ""},
        {"0;1,2,3,4,5,6,7,8,9,101", 0, false, 0, ""},  // a character of another region
        {"0;0,2,3,4,5,6,7,8,9,10", 0, false, 0, ""},
        {"1;", 0, false, 0, ""},
        {"1;,ZGK1001,", 0, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p4);
        // Emptying the log first lets the check below count the entries of this parse alone: one
        // for a rejected reply.
        engine::Log::clearRecent();
        std::optional<EnterReply> r = parseEnterReply(c.p4, c.region);
        ASSERT_EQ(r.has_value(), c.used);
        if (!c.used) {
            EXPECT_EQ(engine::Log::recent().size(), 1u);
            // The optional is empty here, so the checks below must not dereference it.
            continue;
        }
        EXPECT_EQ(r->stage, c.stage);
        EXPECT_EQ(r->wordSetKey, c.key);
        if (c.stage == 0) {
            // The tenth id is 10 for region 0 and 110 for region 1.
            EXPECT_EQ(r->ids[9], c.region * 100 + 10);
        }
    }
}

TEST_F(WorldRulesTest, PurchaseIdsCheckpointKeysAndNumberPictures) {
    // The library's item 37 of region 2, and the jigsaw's slot 4 under word set ZGK1010.
    EXPECT_EQ(libraryCharId(2, 37), 238);
    // Keys take ten numbers per region: 1000 + 2 * 10 + 3 + 1 = 1024, for the group 37 / 10 = 3.
    EXPECT_EQ(libraryCheckPointKey(2, 37 / 10), "ZGK1024");
    EXPECT_EQ(checkPointNumberPicture(libraryCheckPointKey(2, 3)), "ShiJieZiTi/pt_z_4.png");
    // ZGK1010 is the tenth set of region 0, so nine sets of ten come before it: 90 + 4 + 1 = 95.
    EXPECT_EQ(jigsawCharId(0, "ZGK1010", 4), 95);
    EXPECT_EQ(jigsawCharId(3, "ZGK1031", 0), 301);

    struct Key {
        const char* key;
        std::optional<int> slot0Id;
        const char* picture;
    };
    // A key that cannot be read gives no character id but still a picture, that of number 1.
    // ZGK1010 must give 10, not its last digit 0.
    const Key keys[] = {
        {"ZGK1001", 1, "ShiJieZiTi/pt_z_1.png"},
        {"ZGK1009", 81, "ShiJieZiTi/pt_z_9.png"},
        {"ZGK1010", 91, "ShiJieZiTi/pt_z_10.png"},
        {"ZGK100x", std::nullopt, "ShiJieZiTi/pt_z_1.png"},
        {"ZGK", std::nullopt, "ShiJieZiTi/pt_z_1.png"},
        {"", std::nullopt, "ShiJieZiTi/pt_z_1.png"},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(jigsawCharId(0, k.key, 0), k.slot0Id);
        EXPECT_EQ(checkPointNumberPicture(k.key), k.picture);
    }
}

TEST_F(WorldRulesTest, PuzzleProgressMovesOnlyForward) {
    struct Case {
        const char* code;
        const char* progress;
        bool beyond;
    };
    // Equal codes are not beyond each other, so repeating a puzzle does not count as progress.
    // Progress without a number is passed by pt1001.
    const Case cases[] = {{"pt1002", "pt1003", false}, {"pt1005", "pt1003", true},
                          {"pt1003", "pt1003", false}, {"pt1001", "pt1000", true},
                          {"pt1001", "", true},        {"pt1001", "pt", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " over " + c.progress);
        EXPECT_EQ(puzzleBeyond(c.code, c.progress), c.beyond);
    }
}

TEST_F(WorldRulesTest, RegionsOpenAboveTheirLevelOnceTheirChapterIsPassed) {
    RegionConfig configs[kRegions];
    int32_t price = 0;
    ASSERT_EQ(readRegionConfigs(configs, price), kRegions);
    EXPECT_EQ(price, 10);
    EXPECT_EQ(configs[0].startCheckpoint, 1010);
    struct Case {
        int region, level, checkPointId;
        bool open;
    };
    // The level must be strictly above the region's, while the checkpoint may equal its start:
    // 1010 opens region 0 and 1009 does not. For region 1 the border is 1020.
    int l0 = configs[0].regionLevel;
    const Case cases[] = {{0, l0, 1010, false},
                          {0, l0 + 1, 1010, true},
                          {0, l0 + 1, 1009, false},
                          {0, 60, 1050, true},
                          {1, configs[1].regionLevel + 1, 1019, false},
                          {1, configs[1].regionLevel + 1, 1020, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.region) + " " + std::to_string(c.level) + " " +
                     std::to_string(c.checkPointId));
        EXPECT_EQ(regionOpen(configs[c.region], c.region, c.level, c.checkPointId), c.open);
    }
    // Two regions starting at the same checkpoint: the later one plays its animation.
    configs[3].startCheckpoint = configs[1].startCheckpoint;
    EXPECT_EQ(regionStartingAt(configs, configs[1].startCheckpoint), 3);
    // No region starts at 999, and -1 says so.
    EXPECT_EQ(regionStartingAt(configs, 999), -1);
}

TEST_F(WorldRulesTest, ARegionWithoutItsKeyStaysClosed) {
    RegionConfig configs[kRegions];
    // The 7 is a marker: it must still be there afterwards, showing that a failed read does not
    // touch the price.
    int32_t price = 7;
    engine::FileUtils::getInstance()->setSearchPaths({SPROUT_FIXTURES "/xml"});
    int read = readRegionConfigs(configs, price);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(price, 7);
    for (int r = 0; r < kRegions; ++r) {
        // Level 60 with checkpoint 1050 opened region 0 in the test above, so here the missing
        // configuration alone keeps the regions closed.
        EXPECT_FALSE(regionOpen(configs[r], r, 60, 1050));
        EXPECT_EQ(configs[r].startCheckpoint, -1);
    }
}

TEST_F(WorldRulesTest, TheCheckpointRowCountedFromZeroNamesTheItemsCountedFromOne) {
    // The thirteenth item is the happiness price, the twelfth the game kind and the
    // fourteenth the question set: items 12, 11 and 13 counted from 0.
    EXPECT_EQ(checkPointItem("ZGK1005", kRowGameKind), "2");
    EXPECT_EQ(checkPointItem("ZGK1001", kRowHappiness), "1");
    EXPECT_EQ(checkPointItem("ZGK1001", kRowBattleKey), "ZDS1001");
    // An unknown key gives an empty string.
    EXPECT_EQ(checkPointItem("ZGK9999", kRowHappiness), "");
}

TEST_F(WorldRulesTest, TheRegionFileGivesNamesAndWordSets) {
    static WorldRegion region;
    // The record is static, so it is reset before being filled.
    region = WorldRegion{};
    EXPECT_EQ(readRegionNames(0, region), 100);
    EXPECT_STREQ(region.charNames[0], "一");
    ASSERT_TRUE(readWordSet(0, "ZGK1002", region));
    // The second set begins at character 11, whose name stands at index 10 because names count
    // from 0.
    EXPECT_EQ(region.slotCharId[0], 11);
    EXPECT_EQ(std::string(region.slotPictures[0]), characterPicture(region.charNames[10]));
    // The copy is taken before a read that fails, to show that the slots loaded for ZGK1002 stay.
    WorldRegion before = region;
    EXPECT_FALSE(readWordSet(0, "ZGK2002", region));
    EXPECT_EQ(region.slotCharId[0], before.slotCharId[0]);
}
