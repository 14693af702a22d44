// The numbers of the game's progression: stars, experience and levels, checkpoint unlocking,
// plausible play times and scores. Pure functions, so the tables can be tested on their own.
#pragma once

#include <optional>
#include <string>

#include "Roles.h"
#include "rules/RulesConfig.h"

namespace server::rules {

constexpr int kMaxLevel = 60;
constexpr int kMaxAttribute = 999;
// Seconds a reported play time may run past the level's limit (penalties taken in the last
// second can carry the clock below zero).
constexpr int kTimeSlack = 10;

// Experience needed to pass from `level` to the next one.
int expMaxFor(int level);

struct Growth {
    int level = 1;
    int exp = 0;
    int expMax = 0;
    int levelsGained = 0;
};
// Adds `gain` to the role's experience; every time it reaches the current need the level rises
// and the rest carries over. At the top level the experience stops at the need.
Growth addExperience(int level, int exp, int expMax, int gain);

// Stars of a won checkpoint from the seconds used against the level's limit.
int starsFor(int secondsUsed, int limit);
// The least seconds in which the level's target can be cleared: objects only appear at the
// spawn steps, at most `mostSpawn` at a time.
int leastWinSeconds(const LevelRow& level);

// Experience and fruit for a won checkpoint.
int winExperience(int stars, bool firstClear);
int winFruit(int stars, bool firstClear);

// Whether the role may start checkpoint `id` with its row: a checkpoint already reached, or the
// next one when the role meets its requirements (and, at the first checkpoint of a chapter, the
// chapter's entry requirements).
bool checkpointOpen(const RoleRecord& role, const CheckpointRow& row,
                    const std::optional<ChapterEntry>& entry);

// Attribute of a game: 1 shuli, 2 jiyi, 3 wenyi, 4 jiaoliu; 0 for none.
int attributeOf(int gameId);
// How much an attribute rises after a scored play.
int attributeRise(long long score, std::optional<long long> previousBest);

// Bounds of a plausible arena or duel result.
struct ScoreBounds {
    long long lowest = 0;
    long long highest = 0;
    int leastSeconds = 0;
};
std::optional<ScoreBounds> drillBounds(int gameId, const DrillConfig& drill);
ScoreBounds duelScoreBounds(const DuelBounds& duel);

// Whether the world progress code `code` ("pt" and four digits) goes beyond `current`.
bool puzzleCodeBeyond(const std::string& code, const std::string& current);

}  // namespace server::rules
