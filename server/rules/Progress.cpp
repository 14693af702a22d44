/*
 * Works out progression from plain values and configuration rows, without touching the database.
 * One part turns a finished play into stars, experience, fruit and attribute points; another
 * decides whether a checkpoint may be started; the last gives the limits a reported time or score
 * has to fit. Products are widened to long long where large configured numbers could overflow an
 * int, and the time limits are clamped before they go back to int.
 */
#include "rules/Progress.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace server::rules {

// Level 1 needs 30 and level 60 needs 620; a level outside that range takes the nearer end.
int expMaxFor(int level) {
    return 20 + 10 * std::clamp(level, 1, kMaxLevel);
}

Growth addExperience(int level, int exp, int expMax, int gain) {
    // A stored need of 0 or less is replaced by the formula's, and a negative gain adds nothing.
    Growth g{level, exp + std::max(gain, 0), expMax > 0 ? expMax : expMaxFor(level), 0};
    // Level 1 with 25 of 30 and a gain of 50 holds 75: minus 30 leaves 45 at level 2, minus 40
    // leaves 5 at level 3, where the need is 50.
    while (g.exp >= g.expMax && g.level < kMaxLevel) {
        g.exp -= g.expMax;
        ++g.level;
        ++g.levelsGained;
        g.expMax = expMaxFor(g.level);
    }
    if (g.level >= kMaxLevel) g.exp = std::min(g.exp, g.expMax);
    return g;
}

// With a limit of 60, up to 30 seconds give 3 stars and up to 45 give 2; any slower win still gets
// 1.
int starsFor(int secondsUsed, int limit) {
    if (secondsUsed * 2LL <= limit) return 3;
    if (secondsUsed * 4LL <= limit * 3LL) return 2;
    return 1;
}

int leastWinSeconds(const LevelRow& level) {
    long long most = std::max(level.mostSpawn, 1);
    long long steps = (level.target + most - 1) / most;
    // Character rewards that add time could make the clock's figure smaller than the real time.
    if (level.rewardCost < 0) return 0;
    // The first spawn step costs no waiting: a target of 25 at 10 a step takes 3 steps, so a
    // period of 3 gives 6 seconds.
    long long seconds = std::max(steps - 1, 0LL) * std::max(level.period, 1);
    return static_cast<int>(std::min<long long>(seconds, INT32_MAX));
}

int winExperience(int stars, bool firstClear) {
    return 5 * stars + (firstClear ? 10 : 0);
}

int winFruit(int stars, bool firstClear) {
    return stars + (firstClear ? 5 : 0);
}

namespace {

int progressNumber(const std::string& code) {
    return code.size() > 2 ? leadingInt(code.substr(2)) : 0;
}

}  // namespace

bool checkpointOpen(const RoleRecord& role, const CheckpointRow& row,
                    const std::optional<ChapterEntry>& entry) {
    // This comes first so that a reached checkpoint stays open whatever its requirements are.
    if (row.id <= role.checkPointId) return true;
    // A role that has reached nothing may always begin at the first checkpoint.
    if (role.checkPointId == 0) return row.id == 1001;
    if (row.id != role.checkPointId + 1) return false;
    if (role.level < row.minLevel) return false;
    if (row.worldProgress.size() > 3 &&
        progressNumber(row.worldProgress) > progressNumber(role.puzzleProgress)) {
        return false;
    }
    if (role.shuli < row.minShuli || role.jiyi < row.minJiyi || role.wenyi < row.minWenyi ||
        role.jiaoliu < row.minJiaoliu) {
        return false;
    }
    int attrs[] = {role.wenyi, role.shuli, role.jiyi, role.jiaoliu};
    // Either threshold is enough: with 50 for any and 20 for all, one attribute at 50 passes, and
    // so do four at 20. With neither threshold set the checkpoint stays closed.
    bool any = row.anyThreshold && std::any_of(std::begin(attrs), std::end(attrs),
                                               [&](int a) { return a >= *row.anyThreshold; });
    bool all = row.allThreshold && std::all_of(std::begin(attrs), std::end(attrs),
                                               [&](int a) { return a >= *row.allThreshold; });
    if (!any && !all) return false;
    // 1011 and 1021 begin a chapter, while 1010 ends one.
    bool firstOfChapter = (row.id - 1000) % 10 == 1 && row.id > 1001;
    if (firstOfChapter) {
        // The chapter map keeps a chapter without entry requirements closed.
        if (!entry) return false;
        if (role.level < entry->minLevel || role.shuli < entry->minShuli ||
            role.jiyi < entry->minJiyi) {
            return false;
        }
    }
    return true;
}

int attributeOf(int gameId) {
    switch (gameId) {
        case 1001:
        case 1002:
        case 1003:
            return 1;
        case 2001:
        case 2002:
            return 2;
        case 4002:
            return 3;
        case 4001:
        case 4003:
            return 4;
        default:
            return 0;
    }
}

// Against a best of 120, a score of 121 gives 2 and 120 gives 1; a first positive score gives 2.
int attributeRise(long long score, std::optional<long long> previousBest) {
    if (score <= 0) return 0;
    return (!previousBest || score > *previousBest) ? 2 : 1;
}

std::optional<ScoreBounds> drillBounds(int gameId, const DrillConfig& drill) {
    long long perAnswer = static_cast<long long>(std::max({drill.perfectPts, drill.goodPts, 1})) +
                          std::max(drill.comboPts, 0);
    if (gameId == 1003) {
        // Fifty buttons over the three grids, and at most the whole time bar as the finish bonus.
        return ScoreBounds{0, 50 * perAnswer + 100, 5};
    }
    if (gameId != 1001 && gameId != 1002 && gameId != 2001 && gameId != 2002) return std::nullopt;
    // Worked in hundredths of a second so that the bounds are exact.
    long long drainCs = 100LL * drill.duration;
    // Both divisions drop their remainder: a duration of 30 gives 10000 / 3 = 3333. Above 100 the
    // inner one would be 0, so the plain duration is kept.
    if (gameId == 1001 && drill.duration > 0 && drill.duration <= 100)
        drainCs = 10000 / (100 / drill.duration);
    long long turnCs = std::max(drill.flyCs, 10);
    if (gameId >= 2001) turnCs += 100LL * (drill.memorizeSec + 1);
    long long totalCs = drainCs + 100LL * (drill.buffSeconds + 2);
    // A turn that has begun counts in full: 3500 hundredths at 150 a turn make 24 turns. The floor
    // of 10 on turnCs keeps the divisor above zero.
    long long turns = (totalCs + turnCs - 1) / turnCs;
    return ScoreBounds{0, turns * perAnswer,
                       static_cast<int>(std::clamp(drainCs / 100 - 2, 0LL, 1LL << 30))};
}

ScoreBounds duelScoreBounds(const DuelBounds& duel) {
    // A duel of 61.7 seconds must last at least 59; a very short one is held at 0.
    return ScoreBounds{duel.lowest, duel.highest,
                       static_cast<int>(std::clamp(std::floor(duel.seconds) - 2, 0.0, 1e9))};
}

bool puzzleCodeBeyond(const std::string& code, const std::string& current) {
    if (current.empty()) return true;
    // A code of four characters or fewer gives an empty part here, which never sorts above the
    // other.
    std::string mine = code.size() > 4 ? code.substr(4, 2) : std::string();
    std::string theirs = current.size() > 4 ? current.substr(4, 2) : std::string();
    return mine > theirs;
}

}  // namespace server::rules
