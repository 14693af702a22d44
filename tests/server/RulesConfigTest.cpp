/*
 * Checks that the shipped configuration fits the rules code that reads it. The fixture loads the
 * resource folder anew for each test, and the tests pass that config to lookups such as
 * checkpointRow, levelRow and wordList. The lookups return optionals, so a missing row shows up as
 * a failed expectation. The first two tests walk checkpoints 1001 to 1010 in order and carry state
 * from one to the next: the characters already taught, then the child's level and experience. The
 * others compare games, regions and chapter entries with fixed ids and numbers.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <set>
#include <string>

#include "Config.h"
#include "Log.h"
#include "rules/Progress.h"
#include "rules/RulesConfig.h"

namespace server::rules {
namespace {

class RulesConfig : public ::testing::Test {
  protected:
    void SetUp() override {
        log::setQuiet(true);
        std::string error;
        ASSERT_TRUE(config.load(SPROUT_RESOURCES, error)) << error;
    }
    Config config;
};

// Collects the "characters" array of the asset tool's data file into a set, so a word from the
// tables can be looked up by its text. The path is relative to the fixture folder, so moving
// either folder breaks it.
std::set<std::string> pronouncedCharacters() {
    std::ifstream in(std::string(SPROUT_FIXTURES) + "/../../tools/assets/data/characters.json");
    Json::Value root;
    in >> root;
    std::set<std::string> names;
    for (const Json::Value& c : root["characters"]) names.insert(c.asString());
    return names;
}

TEST_F(RulesConfig, ChapterOneTeachesAHundredPronouncedCharacters) {
    std::set<std::string> pronounced = pronouncedCharacters();
    std::set<std::string> seen;
    for (int k = 1; k <= 10; ++k) {
        int id = 1000 + k;
        SCOPED_TRACE(id);
        std::optional<CheckpointRow> row = checkpointRow(config, id);
        ASSERT_TRUE(row);
        // The level is found through the checkpoint's battleKey, not its id, so the row has to
        // exist before this lookup.
        std::optional<LevelRow> level = levelRow(config, row->battleKey);
        ASSERT_TRUE(level);
        std::vector<Word> words = wordList(config, 1, id);
        ASSERT_EQ(words.size(), 10u);
        std::set<std::string> names;
        for (size_t i = 0; i < words.size(); ++i) {
            // Ids run on across checkpoints: for k = 3 and i = 4 the word must have id 10 * 2 + 4
            // + 1 = 25.
            EXPECT_EQ(words[i].id, 10 * (k - 1) + static_cast<int>(i) + 1);
            EXPECT_TRUE(pronounced.count(words[i].name)) << words[i].name;
            // The insert fails when an earlier checkpoint already taught the character. The set
            // outlives the loop, so ten lists of ten distinct words give the 100 checked at the
            // end.
            EXPECT_TRUE(seen.insert(words[i].name).second) << words[i].name;
            names.insert(words[i].name);
        }
        // A reward can show any of the twenty slots: each must be a character of the word
        // list, or the game would leave it out of the settlement.
        for (const std::string& name : level->names) EXPECT_TRUE(names.count(name)) << name;
        EXPECT_TRUE(row->gameKind == 1 || row->gameKind == 2);
        EXPECT_GE(level->spawnRows, 1);
        EXPECT_LE(level->spawnRows, 5);
        EXPECT_LE(level->leastSpawn, level->mostSpawn);
        EXPECT_GE(level->period, 1);
        // Three stars are given up to half the time limit, so the fastest possible win has to come
        // in below that half.
        EXPECT_LT(leastWinSeconds(*level), level->seconds / 2) << "three stars must be possible";
    }
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(regionSets(config, 0).size(), 10u);
}

TEST_F(RulesConfig, ChapterOneNeedsNoReplayForItsLevels) {
    // A child who wins every checkpoint once with one star still meets each least level.
    int level = 1, exp = 0, expMax = expMaxFor(1);
    for (int id = 1001; id <= 1010; ++id) {
        std::optional<CheckpointRow> row = checkpointRow(config, id);
        ASSERT_TRUE(row);
        // The level is compared before this checkpoint's experience is added, because the child
        // must get in with what the earlier wins brought.
        EXPECT_GE(level, row->minLevel) << id;
        Growth g = addExperience(level, exp, expMax, winExperience(1, true));
        level = g.level, exp = g.exp, expMax = g.expMax;
    }
}

TEST_F(RulesConfig, EveryListedGameCanBeJudged) {
    for (int id : {1001, 1002, 1003, 2001, 2002}) {
        SCOPED_TRACE(id);
        std::optional<GameEntry> entry = gameEntry(config, id);
        ASSERT_TRUE(entry);
        EXPECT_GT(entry->price, 0);
        std::optional<DrillConfig> drill = drillConfig(config, id);
        ASSERT_TRUE(drill);
        EXPECT_TRUE(drillBounds(id, *drill));
        EXPECT_NE(attributeOf(id), 0);
    }
    for (int id : {4001, 4002, 4003}) {
        std::optional<GameEntry> entry = gameEntry(config, id);
        ASSERT_TRUE(entry) << id;
        EXPECT_EQ(entry->family, GameFamily::Duel);
        EXPECT_NE(attributeOf(id), 0);
    }
    // Duels have one set of bounds for all three games, so they are read once here and not per id
    // as for the drills.
    std::optional<DuelBounds> duel = duelBounds(config);
    ASSERT_TRUE(duel);
    EXPECT_EQ(duel->lowest, -27);
    EXPECT_EQ(duel->highest, 49);
    EXPECT_DOUBLE_EQ(duel->seconds, 57.0);
    EXPECT_FALSE(gameEntry(config, 3001));
}

TEST_F(RulesConfig, WorldRegionsAndChapterEntries) {
    int levels[] = {3, 6, 8, 10, 11};
    for (int r = 0; r < 5; ++r) {
        std::optional<RegionConfig> region = regionConfig(config, r);
        ASSERT_TRUE(region) << r;
        // Each region starts at the last checkpoint of its chapter: region 0 at 1010, region 4 at
        // 1050.
        EXPECT_EQ(region->startCheckpoint, 1010 + 10 * r);
        EXPECT_EQ(region->level, levels[r]);
        EXPECT_EQ(region->price, 10);
    }
    EXPECT_FALSE(regionConfig(config, 5));
    for (int chapter = 2; chapter <= 5; ++chapter) EXPECT_TRUE(chapterEntry(config, chapter));
    EXPECT_EQ(chapterEntry(config, 2)->minLevel, 5);
    EXPECT_EQ(chapterEntry(config, 2)->minJiyi, 2);
}

}  // namespace
}  // namespace server::rules
