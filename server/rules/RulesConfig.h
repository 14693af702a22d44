// Typed views of the game's XML configuration that the rules read. Every view is read on demand
// from the loaded Config, so the server and the game always judge by the same files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace server {
class Config;
}

namespace server::rules {

// Items of a request text, separated by commas, the last one without a comma.
std::vector<std::string> splitItems(const std::string& text);
// Leading decimal digits as the game reads numbers (see textToInt64), as an int.
int leadingInt(const std::string& text);
// The whole text as a decimal integer, or nothing when it is not exactly one.
std::optional<long long> exactInt(const std::string& text);

// A checkpoint row of "SmallCheck.xml".
struct CheckpointRow {
    int id = 0;
    int minLevel = 0;
    std::string worldProgress;
    int minShuli = 0;
    int minJiyi = 0;
    int minWenyi = 0;
    int minJiaoliu = 0;
    std::optional<int> anyThreshold;
    std::optional<int> allThreshold;
    int gameKind = 0;
    int cost = 0;
    std::string battleKey;
};
std::optional<CheckpointRow> checkpointRow(const Config& config, int checkpointId);

// A level row of "Check.xml".
struct LevelRow {
    int seconds = 0;
    int target = 0;
    int wrongPenalty = 0;
    int missPenalty = 0;
    int leastSpawn = 0;
    int mostSpawn = 0;
    int period = 0;
    int spawnRows = 0;
    std::vector<std::string> names;
    int rewardCost = 0;
};
std::optional<LevelRow> levelRow(const Config& config, const std::string& battleKey);

// Entry requirements of a chapter in "guankaCheck.xml", filed under the last checkpoint of the
// chapter before it.
struct ChapterEntry {
    int minLevel = 0;
    int minShuli = 0;
    int minJiyi = 0;
};
std::optional<ChapterEntry> chapterEntry(const Config& config, int chapter);

// A word list entry: the characters that a checkpoint teaches, from the chapter's file
// "DGK%04d.xml" (the same file is the world region's).
struct Word {
    int id = 0;
    std::string name;
};
std::vector<Word> wordList(const Config& config, int chapter, int checkpointId);

// One game of the arena lists or the parent-child list.
enum class GameFamily { Reaction, Memory, Duel };
struct GameEntry {
    int id = 0;
    std::string name;
    int needLevel = 0;
    int needChars = 0;
    int price = 0;
    GameFamily family = GameFamily::Reaction;
};
std::optional<GameEntry> gameEntry(const Config& config, int gameId);

// The parameters of a drill ("kuangchang.xml") or of the Schulte table ("shuerte.xml") that
// bound a plausible result.
struct DrillConfig {
    int duration = 0;
    int goodPts = 0;
    int perfectPts = 0;
    int comboPts = 0;
    int memorizeSec = 0;
    int flyCs = 0;
    int buffSeconds = 0;
};
std::optional<DrillConfig> drillConfig(const Config& config, int gameId);

// Score bounds and length of the parent-child duel from "qinziID.xml" and "qinzi.xml".
struct DuelBounds {
    long long lowest = 0;
    long long highest = 0;
    double seconds = 0;
};
std::optional<DuelBounds> duelBounds(const Config& config);

// A world region of "shijietiaojian.xml" (index 0..4).
struct RegionConfig {
    std::string name;
    int startCheckpoint = 0;
    int level = 0;
    int price = 0;
};
std::optional<RegionConfig> regionConfig(const Config& config, int region);

// The word sets of a region: its checkpoints' word lists that hold exactly ten characters,
// in checkpoint order; each set is known by its checkpoint id.
struct WordSet {
    int checkpointId = 0;
    std::vector<Word> words;
};
std::vector<WordSet> regionSets(const Config& config, int region);

}  // namespace server::rules
