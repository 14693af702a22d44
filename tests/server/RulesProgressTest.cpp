/*
 * Pins down the pure rules of progress with fixed inputs and results, without a database,
 * configuration or clock. The tests cover stars, experience and rewards, then which checkpoints
 * are open, how attributes rise and which scores are plausible. Many cases sit on either side of a
 * limit, so a changed comparison or rounding shows up. In the unlocking tests one role is changed
 * step by step, so each expectation depends on the assignments above it.
 */
#include <gtest/gtest.h>

#include "rules/Progress.h"

namespace server::rules {
namespace {

TEST(RulesProgress, StarsByTimeUsed) {
    struct Case {
        int seconds, limit, stars;
    };
    // Three stars reach up to half the limit and two up to three quarters, both inclusive.
    // Fractions are not rounded in the child's favour: of 75 s the half is 37.5, so 37 earns three
    // stars and 38 two, and 57 is past 56.25 and earns one.
    for (Case c : {Case{0, 60, 3}, Case{30, 60, 3}, Case{31, 60, 2}, Case{45, 60, 2},
                   Case{46, 60, 1}, Case{59, 60, 1}, Case{37, 75, 3}, Case{38, 75, 2},
                   Case{57, 75, 1}, Case{45, 90, 3}, Case{67, 90, 2}, Case{68, 90, 1}}) {
        EXPECT_EQ(starsFor(c.seconds, c.limit), c.stars) << c.seconds << " of " << c.limit;
    }
}

TEST(RulesProgress, ExpMaxRisesWithTheLevel) {
    // These values fit 20 + 10 * level. The loop below adds that the need rises strictly up to
    // kMaxLevel.
    EXPECT_EQ(expMaxFor(1), 30);
    EXPECT_EQ(expMaxFor(2), 40);
    EXPECT_EQ(expMaxFor(10), 120);
    for (int level = 1; level < kMaxLevel; ++level)
        EXPECT_LT(expMaxFor(level), expMaxFor(level + 1));
}

TEST(RulesProgress, ExperienceCarriesOverLevelUps) {
    struct Case {
        int level, exp, expMax, gain;
        Growth want;
    };
    // The wanted values are level, exp, expMax and levels gained. Reaching the need exactly is
    // enough: 5 + 25 = 30 gives level 2 with 0 left, while 20 + 25 = 45 carries 15 over.
    for (const Case& c : {
             Case{1, 0, 30, 25, {1, 25, 30, 0}},
             Case{1, 5, 30, 25, {2, 0, 40, 1}},
             Case{1, 20, 30, 25, {2, 15, 40, 1}},
             // 15 + 75: level 2 needs 40, level 3 needs 50, leaving 0 at level 4.
             Case{2, 15, 40, 75, {4, 0, 60, 2}},
             // A stored need from role creation is honoured before the table takes over.
             Case{1, 0, 10, 12, {2, 2, 40, 1}},
             Case{kMaxLevel,
                  10,
                  expMaxFor(kMaxLevel),
                  1000,
                  {kMaxLevel, expMaxFor(kMaxLevel), expMaxFor(kMaxLevel), 0}},
             Case{kMaxLevel - 1,
                  0,
                  expMaxFor(kMaxLevel - 1),
                  10000,
                  {kMaxLevel, expMaxFor(kMaxLevel), expMaxFor(kMaxLevel), 1}},
         }) {
        Growth g = addExperience(c.level, c.exp, c.expMax, c.gain);
        EXPECT_EQ(g.level, c.want.level) << c.level << "+" << c.gain;
        EXPECT_EQ(g.exp, c.want.exp) << c.level << "+" << c.gain;
        EXPECT_EQ(g.expMax, c.want.expMax) << c.level << "+" << c.gain;
        EXPECT_EQ(g.levelsGained, c.want.levelsGained) << c.level << "+" << c.gain;
    }
}

TEST(RulesProgress, RewardsOfAWin) {
    // The second argument marks a first win and adds a bonus: one star with it brings 6 fruit, two
    // stars without it only 2.
    EXPECT_EQ(winExperience(1, false), 5);
    EXPECT_EQ(winExperience(3, true), 25);
    EXPECT_EQ(winFruit(2, false), 2);
    EXPECT_EQ(winFruit(1, true), 6);
}

TEST(RulesProgress, LeastWinningTime) {
    LevelRow level;
    // The target needs 8 waves of one, and the first comes at once, so seven periods of 3 s pass:
    // 21.
    level.target = 8, level.mostSpawn = 1, level.period = 3;
    EXPECT_EQ(leastWinSeconds(level), 21);
    // 25 in waves of at most 3 needs 9 waves, rounded up, hence 8 * 2 = 16 s.
    level.target = 25, level.mostSpawn = 3, level.period = 2;
    EXPECT_EQ(leastWinSeconds(level), 16);
    level.target = 1;
    EXPECT_EQ(leastWinSeconds(level), 0);
    // The same level without the cost would need 16 s. A negative rewardCost takes the lower bound
    // away, so the result is 0.
    level.target = 25, level.rewardCost = -2;
    EXPECT_EQ(leastWinSeconds(level), 0);
}

// A checkpoint whose only demand is level 2: thresholds of 0 are met by a role without attributes,
// and "0" asks for no world progress. Each test then raises the one condition it is about.
CheckpointRow row(int id) {
    CheckpointRow r;
    r.id = id;
    r.minLevel = 2;
    r.worldProgress = "0";
    r.anyThreshold = 0;
    r.allThreshold = 0;
    return r;
}

TEST(RulesProgress, CheckpointUnlocking) {
    RoleRecord role;
    role.level = 2;
    role.checkPointId = 1003;
    ChapterEntry entry{5, 1, 2};

    // With 1003 as the last one won, earlier checkpoints and 1003 itself stay open for replay and
    // just the next one, 1004, is added. The entry asks for level 5, yet a role of level 2 passes:
    // it doesn't count inside a chapter.
    EXPECT_TRUE(checkpointOpen(role, row(1002), entry));
    EXPECT_TRUE(checkpointOpen(role, row(1003), entry));
    EXPECT_TRUE(checkpointOpen(role, row(1004), entry));
    EXPECT_FALSE(checkpointOpen(role, row(1005), entry));

    CheckpointRow high = row(1004);
    high.minLevel = 3;
    EXPECT_FALSE(checkpointOpen(role, high, entry));

    // Minima of every attribute, then the any- or all-threshold.
    CheckpointRow memory = row(1004);
    memory.minJiyi = 1;
    EXPECT_FALSE(checkpointOpen(role, memory, entry));
    role.jiyi = 1;
    EXPECT_TRUE(checkpointOpen(role, memory, entry));
    CheckpointRow thresholds = row(1004);
    thresholds.anyThreshold = 3;
    thresholds.allThreshold = 1;
    // Either threshold is enough. Here no attribute has reached 3 and not all have reached 1;
    // shuli = 3 then meets the first although wenyi and jiaoliu are still 0.
    EXPECT_FALSE(checkpointOpen(role, thresholds, entry));
    role.shuli = 3;
    EXPECT_TRUE(checkpointOpen(role, thresholds, entry));
    // An absent any-threshold is not the same as 0, which would be met at once. Without it only
    // the all-threshold can open the checkpoint.
    thresholds.anyThreshold.reset();
    EXPECT_FALSE(checkpointOpen(role, thresholds, entry));
    role.wenyi = role.jiaoliu = 1;
    EXPECT_TRUE(checkpointOpen(role, thresholds, entry));

    CheckpointRow world = row(1004);
    world.worldProgress = "pt1002";
    role.puzzleProgress = "pt1001";
    EXPECT_FALSE(checkpointOpen(role, world, entry));
    role.puzzleProgress = "pt1002";
    EXPECT_TRUE(checkpointOpen(role, world, entry));
}

TEST(RulesProgress, FirstCheckpointsOfChapters) {
    RoleRecord role;
    role.level = 1;
    role.checkPointId = 0;
    // A role that has won nothing gets into 1001 at level 1 although the row asks for 2. With
    // checkPointId 1000 the row's minimum level applies again.
    EXPECT_TRUE(checkpointOpen(role, row(1001), std::nullopt));
    EXPECT_FALSE(checkpointOpen(role, row(1002), std::nullopt));
    role.checkPointId = 1000;
    EXPECT_FALSE(checkpointOpen(role, row(1001), std::nullopt));
    role.level = 2;
    EXPECT_TRUE(checkpointOpen(role, row(1001), std::nullopt));

    role.checkPointId = 1010;
    role.level = 4;
    // 1011 begins a new chapter, so the row's own conditions are not enough: without a chapter
    // entry it stays closed, and with one the role needs both level 5 and jiyi 2.
    EXPECT_FALSE(checkpointOpen(role, row(1011), std::nullopt));
    ChapterEntry entry{5, 0, 2};
    EXPECT_FALSE(checkpointOpen(role, row(1011), entry));
    role.level = 5;
    EXPECT_FALSE(checkpointOpen(role, row(1011), entry));
    role.jiyi = 2;
    EXPECT_TRUE(checkpointOpen(role, row(1011), entry));
}

TEST(RulesProgress, AttributesOfGamesAndTheirRise) {
    EXPECT_EQ(attributeOf(1001), 1);
    EXPECT_EQ(attributeOf(1003), 1);
    EXPECT_EQ(attributeOf(2002), 2);
    EXPECT_EQ(attributeOf(4002), 3);
    EXPECT_EQ(attributeOf(4001), 4);
    // 0 means the game trains no attribute.
    EXPECT_EQ(attributeOf(3001), 0);
    // A score of 0 or less brings nothing. A positive one brings 2 when there is no earlier value
    // or it beats that value, and 1 when it only equals it.
    EXPECT_EQ(attributeRise(0, std::nullopt), 0);
    EXPECT_EQ(attributeRise(-4, 10), 0);
    EXPECT_EQ(attributeRise(5, std::nullopt), 2);
    EXPECT_EQ(attributeRise(5, 5), 1);
    EXPECT_EQ(attributeRise(6, 5), 2);
}

TEST(RulesProgress, PlausibleDrillAndDuelResults) {
    DrillConfig drill;
    drill.duration = 60, drill.goodPts = 5, drill.perfectPts = 10, drill.comboPts = 3;
    drill.flyCs = 20, drill.buffSeconds = 20;
    // The whole-number drain of drill 1001 makes its bar last 100 s.
    ScoreBounds reaction = *drillBounds(1001, drill);
    // Two seconds less than the bar lasts are accepted: 98 of 100 here, 58 of 60 for drill 1002
    // and 55 of 57 for the duel.
    EXPECT_EQ(reaction.leastSeconds, 98);
    // Each answer is counted at its best, 10 perfect plus 3 combo points. The bar lasts 40 s
    // longer than the 60 s of drill 1002, which allows 200 more answers: 610 against 410.
    EXPECT_EQ(reaction.highest, 610 * 13);
    ScoreBounds exact = *drillBounds(1002, drill);
    EXPECT_EQ(exact.leastSeconds, 58);
    EXPECT_EQ(exact.highest, 410 * 13);
    drill.memorizeSec = 3;
    ScoreBounds memory = *drillBounds(2001, drill);
    // With 3 s to memorize, 60 s hold 20 rounds.
    EXPECT_EQ(memory.highest, 20 * 13);
    ScoreBounds schulte = *drillBounds(1003, drill);
    EXPECT_EQ(schulte.highest, 50 * 13 + 100);
    EXPECT_EQ(schulte.leastSeconds, 5);
    EXPECT_FALSE(drillBounds(4001, drill));

    ScoreBounds duel = duelScoreBounds(DuelBounds{-30, 107, 57.0});
    EXPECT_EQ(duel.lowest, -30);
    EXPECT_EQ(duel.highest, 107);
    EXPECT_EQ(duel.leastSeconds, 55);
}

TEST(RulesProgress, WorldProgressCodes) {
    // An empty stored code lies before every real one. An equal code is not beyond, so finishing
    // the same region again doesn't count as progress.
    EXPECT_TRUE(puzzleCodeBeyond("pt1001", ""));
    EXPECT_TRUE(puzzleCodeBeyond("pt1005", "pt1003"));
    EXPECT_FALSE(puzzleCodeBeyond("pt1002", "pt1003"));
    EXPECT_FALSE(puzzleCodeBeyond("pt1003", "pt1003"));
}

}  // namespace
}  // namespace server::rules
