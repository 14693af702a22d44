/*
 * Checks how the server starts and settles adventure checkpoints: what a start costs, when it is
 * refused, what a win or a loss changes and which settlements are turned down. The tests seed a
 * role, send request 2100 to open a row in plays, move the manual clock and send 2101 to settle
 * that row. The clock step matters, because a claimed time is held against the time that passed on
 * the server. Replies are compared as member maps; role() and counts over plays then show what was
 * stored.
 */
#include "RulesHarness.h"
#include "rules/Progress.h"
#include "rules/RulesConfig.h"

namespace server::rules {
namespace {

class RulesAdventure : public RulesHarness {
  protected:
    Members start(const std::string& key) { return call("2100", {{"p2", key}}); }
    Members win(const std::string& key, const std::string& seconds, const std::string& shown) {
        return call("2101",
                    {{"p2", key}, {"p3", "1"}, {"p4", seconds}, {"p5", "1"}, {"p6", shown}});
    }
    // Unlike win, sends no p6 at all. Empty seconds mean a loss without a time, which is accepted
    // well before the limit.
    Members lose(const std::string& key, const std::string& seconds) {
        return call("2101", {{"p2", key}, {"p3", "0"}, {"p4", seconds}, {"p5", "1"}});
    }
    // State 0 is a play neither settled nor replaced. The role filter matters in tests that call
    // createRole in a loop, since the plays of earlier roles stay in the same database.
    int64_t openPlays() {
        return count("SELECT COUNT(*) FROM plays WHERE state = 0 AND role_id = ?1", {roleId()});
    }
};

TEST_F(RulesAdventure, StartChargesTheHappinessCostAndOpensAPlay) {
    createRole();
    // p2 is the happiness left, 10 - 1 = 9. Comparing the whole map also fails on a missing or
    // extra member.
    EXPECT_EQ(start("ZGK1001"),
              (Members{{"id", "2100"}, {"p1", "1"}, {"p2", "9"}, {"p3", ""}, {"p4", ""}}));
    EXPECT_EQ(role().kaixinzhi, 9);
    EXPECT_EQ(openPlays(), 1);
}

TEST_F(RulesAdventure, StartRefusals) {
    struct Case {
        const char* why;
        RoleSetup role;
        const char* key;
    };
    // Level 1 with 1003 as the furthest checkpoint: 1004 is next in line, so only its level stands
    // in the way, while 1005 skips one.
    RoleSetup low;
    low.checkPointId = 1003;
    RoleSetup broke;
    broke.kaixinzhi = 0;
    // Level and progress both suffice for 1006, which leaves the happiness of 1 against the cost
    // of 2 as the reason to refuse.
    RoleSetup costly;
    costly.kaixinzhi = 1;
    costly.level = 3;
    costly.checkPointId = 1006;
    for (const Case& c :
         {Case{"not yet unlocked", {}, "ZGK1002"}, Case{"two beyond the furthest", low, "ZGK1005"},
          Case{"level too low for the next one", low, "ZGK1004"},
          Case{"too little happiness", broke, "ZGK1001"},
          Case{"one point short of the cost 2", costly, "ZGK1006"},
          Case{"no such checkpoint", {}, "ZGK1099"}, Case{"not a checkpoint key", {}, "ZGK10x1"},
          Case{"a padded checkpoint number", {}, "ZGK01001"},
          Case{"a signed checkpoint number", {}, "ZGK+1001"}, Case{"no key at all", {}, ""}}) {
        SCOPED_TRACE(c.why);
        createRole(c.role);
        EXPECT_EQ(start(c.key), refused("2100"));
        // A refusal must leave no trace: nothing charged and no play opened.
        EXPECT_EQ(role().kaixinzhi, c.role.kaixinzhi);
        EXPECT_EQ(openPlays(), 0);
    }
}

TEST_F(RulesAdventure, TheNextCheckpointOpensWithItsLevel) {
    // The furthest checkpoint of the refused case above, but one level higher and with exactly the
    // one point of happiness the start costs.
    RoleSetup r;
    r.level = 2;
    r.checkPointId = 1003;
    r.kaixinzhi = 1;
    createRole(r);
    EXPECT_EQ(start("ZGK1004")["p1"], "1");
    EXPECT_EQ(role().kaixinzhi, 0);
}

TEST_F(RulesAdventure, AWinRaisesLevelFurthestCheckpointFruitAndCharacters) {
    RoleSetup r;
    r.exp = 20;
    createRole(r);
    start("ZGK1001");
    // Has to cover the 25 s claimed below, or the settlement would be refused.
    advance(40);
    // 25 of 60 s is three stars; a first clear: 25 experience, 8 fruit. 20 + 25 passes the 30
    // of level 1, leaving 15 of level 2's 40; the happiness maximum grows and fills.
    EXPECT_EQ(win("ZGK1001", "25", "3,1,3,7"), (Members{{"id", "2101"},
                                                        {"p1", "1"},
                                                        {"p3", "1"},
                                                        {"p4", "2,15,40,11,11,28,1001"},
                                                        {"p5", "25,8,3,1"},
                                                        {"p6", "ZGK1001,1,25,60,8,2,3,0,ZDS1001,3"},
                                                        {"p7", "3;3,1,7"},
                                                        {"p8", "0"}}));
    RoleRecord after = role();
    EXPECT_EQ(after.level, 2);
    EXPECT_EQ(after.expMax, 40);
    EXPECT_EQ(after.checkPointId, 1001);
    // p4 is a string of 100 digits in which places 1, 3 and 7 are set, the characters shown during
    // the win.
    EXPECT_EQ(call("2052", {{"p2", "DGK1001"}})["p4"], "1010001" + std::string(93, '0'));
    EXPECT_EQ(openPlays(), 0);
}

TEST_F(RulesAdventure, AReplayEarnsLessAndKeepsTheFurthestCheckpoint) {
    RoleSetup r;
    r.level = 2;
    r.expMax = 40;
    r.checkPointId = 1002;
    createRole(r);
    start("ZGK1001");
    advance(60);
    EXPECT_EQ(win("ZGK1001", "30", "")["p6"], "ZGK1001,1,30,60,8,2,3,0,ZDS1001,3");
    start("ZGK1001");
    advance(60);
    Members replay = win("ZGK1001", "50", "1");
    // Both wins pay as replays, since 1002 was already reached: experience 20 is 15 for three
    // stars plus 5 for one, and fruit 24 is 20 + 3 + 1.
    EXPECT_EQ(replay["p4"], "2,20,40,8,10,24,1002");
    EXPECT_EQ(replay["p5"], "5,1,1,0");
    // The 1 is this run's stars and the 3 after it the earlier best.
    EXPECT_EQ(replay["p6"], "ZGK1001,1,50,60,8,2,1,3,ZDS1001,3");
    EXPECT_EQ(replay["p7"], "1;1");
}

TEST_F(RulesAdventure, LevelsRiseWithGrowingExperienceNeeds) {
    RoleSetup r;
    r.kaixinzhi = 3;
    createRole(r);
    // Values expected before each start. Two wins of 15 meet the need of 30 exactly, which already
    // raises the level and leaves 0, so the third win ends at 15 of 40.
    int levels[] = {1, 1, 2};
    int needs[] = {30, 30, 40};
    const char* keys[] = {"ZGK1001", "ZGK1002", "ZGK1003"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(role().level, levels[k]);
        EXPECT_EQ(role().expMax, needs[k]);
        start(keys[k]);
        advance(60);
        // One star each time: 15 experience on a first clear.
        EXPECT_EQ(win(keys[k], "59", "")["p1"], "1");
    }
    RoleRecord after = role();
    EXPECT_EQ(after.level, 2);
    EXPECT_EQ(after.exp, 15);
    EXPECT_EQ(after.expMax, 40);
    EXPECT_EQ(after.checkPointId, 1003);
}

TEST_F(RulesAdventure, SettlementNeedsAStartedUnsettledPlayOfThatCheckpoint) {
    createRole();
    EXPECT_EQ(win("ZGK1001", "25", ""), refused("2101"));
    EXPECT_TRUE(log::contains("no started play"));
    EXPECT_EQ(lose("ZGK1001", ""), refused("2101"));
    start("ZGK1001");
    advance(30);
    // The open play is of 1001, so this key finds nothing to settle. The refusal must leave that
    // play open for the win that follows.
    EXPECT_EQ(win("ZGK1002", "25", ""), refused("2101"));
    Members first = win("ZGK1001", "25", "");
    EXPECT_EQ(first["p1"], "1");
    // A settlement whose answer was lost comes again: the first answer, nothing applied twice.
    advance(5);
    // call stamps tt from the moved clock, so the repeat has to be recognised although its tt
    // differs. A changed time or outcome, as in the next two requests, makes it a different
    // settlement.
    EXPECT_EQ(win("ZGK1001", "25", ""), first);
    EXPECT_EQ(win("ZGK1001", "24", ""), refused("2101"));
    EXPECT_EQ(lose("ZGK1001", ""), refused("2101"));
    // 20 + 8: the reward was granted once although the win was answered twice.
    EXPECT_EQ(role().fruit, 28);
    // Once another play has started, the old settlement is no repeat any more.
    start("ZGK1001");
    // Replaces the play of 1001 opened just before, so the latest play now belongs to another
    // checkpoint.
    start("ZGK1002");
    advance(30);
    EXPECT_EQ(win("ZGK1001", "25", ""), refused("2101"));
    EXPECT_EQ(role().fruit, 28);
}

TEST_F(RulesAdventure, ANewStartClosesTheOpenPlay) {
    createRole();
    start("ZGK1001");
    start("ZGK1001");
    advance(30);
    Members first = win("ZGK1001", "25", "");
    EXPECT_EQ(first["p1"], "1");
    // The replaced play of the same checkpoint must not keep the repeat from finding the settled
    // one.
    EXPECT_EQ(win("ZGK1001", "25", ""), first);
    // State 2 marks a play closed by a later start; the settled one has a different state.
    EXPECT_EQ(count("SELECT COUNT(*) FROM plays WHERE state = 2"), 1);
}

TEST_F(RulesAdventure, ImplausibleSettlementsAreRefusedAndThePlayStaysOpen) {
    struct Case {
        const char* why;
        bool won;
        // Text, so that malformed values reach the server unchanged. 4294967317 is 2^32 + 21: cut
        // to 32 bits it would become 21, exactly the shortest win allowed.
        const char* seconds;
        const char* shown;
        int64_t wait;
    };
    createRole();
    // Every case tries to settle this one play, so the waits add up: 10 s have passed at the first
    // case and 70 s at the second, from where on a claim of 30 s would fit the clock.
    start("ZGK1001");
    // Checkpoint 1001 spawns one object every 3 s and needs 8: a win takes at least 21 s.
    for (const Case& c :
         {Case{"less time passed on the server", true, "30", "", 10},
          Case{"faster than the objects appear", true, "20", "", 60},
          Case{"past the limit and its slack", true, "71", "", 60},
          Case{"no time", true, "", "", 60}, Case{"not a number", true, "2x", "", 60},
          Case{"a time that only fits once cut to 32 bits", true, "4294967317", "", 60},
          Case{"a padded time", true, "025", "", 60}, Case{"a signed time", true, "+25", "", 60},
          Case{"a padded character id", true, "30", "01", 60},
          Case{"a character of another checkpoint", true, "30", "11", 60},
          Case{"a character id that is not a number", true, "30", "1,a", 60},
          Case{"a time-out before the limit", false, "59", "", 0}}) {
        SCOPED_TRACE(c.why);
        advance(c.wait);
        Members reply = c.won ? win("ZGK1001", c.seconds, c.shown) : lose("ZGK1001", c.seconds);
        EXPECT_EQ(reply, refused("2101"));
        EXPECT_EQ(openPlays(), 1);
    }
    EXPECT_EQ(role().fruit, 20);
}

TEST_F(RulesAdventure, ALossGivesNothingAndSendsTheRoleUpdate) {
    createRole();
    // Happiness 9 of 10 is the only trace of the play; level, experience, fruit 20 and furthest
    // checkpoint 0 are those of a new role.
    Members lost{{"id", "2101"}, {"p1", "1"}, {"p3", "0"}, {"p4", "1,0,30,9,10,20,0"}};
    start("ZGK1001");
    advance(70);
    // A time-out reported a little late, 62 s against the limit of 60, is still accepted.
    EXPECT_EQ(lose("ZGK1001", "62"), lost);
    // Quitting from the pause box reports no time.
    lost["p4"] = "1,0,30,8,10,20,0";
    start("ZGK1001");
    advance(5);
    EXPECT_EQ(lose("ZGK1001", ""), lost);
    EXPECT_EQ(openPlays(), 0);
}

TEST_F(RulesAdventure, ACheckpointOfEveryChapterStartsAndSettlesByItsRows) {
    for (int chapter = 1; chapter <= 5; ++chapter) {
        // The fifth checkpoint of each chapter is a cannon game.
        int id = 1000 + 10 * (chapter - 1) + 5;
        SCOPED_TRACE(id);
        std::optional<CheckpointRow> row = checkpointRow(config(), id);
        // ASSERT ends the test here; EXPECT would go on and dereference an empty row.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->gameKind, 2);
        std::optional<LevelRow> level = levelRow(config(), row->battleKey);
        ASSERT_TRUE(level);
        RoleSetup r;
        r.level = 12;
        r.expMax = expMaxFor(12);
        r.checkPointId = id - 1;
        createRole(r);
        std::string key = "ZGK" + std::to_string(id);
        EXPECT_EQ(start(key), (Members{{"id", "2100"},
                                       {"p1", "1"},
                                       {"p2", std::to_string(10 - row->cost)},
                                       {"p3", ""},
                                       {"p4", ""}}));
        // The clock moves by exactly the least time and the same time is claimed, so the boundary
        // itself has to be accepted.
        int least = leastWinSeconds(*level);
        advance(least);
        Members won = win(key, std::to_string(least), "");
        EXPECT_EQ(won["p1"], "1");
        // Compares only the part before ",ZDS", which ends with level 12, three stars and no
        // earlier best.
        EXPECT_EQ(won["p6"].substr(0, won["p6"].find(",ZDS")),
                  key + ",1," + std::to_string(least) + "," + std::to_string(level->seconds) + "," +
                      std::to_string(level->target) + ",12,3,0");
        EXPECT_EQ(role().checkPointId, id);
    }
}

TEST_F(RulesAdventure, AChapterOpensOnlyWithItsEntryRequirements) {
    for (int chapter = 2; chapter <= 5; ++chapter) {
        // Chapter 2 begins at 1011, with 1010 as the checkpoint to have reached.
        int first = 1000 + 10 * (chapter - 1) + 1;
        SCOPED_TRACE(first);
        std::optional<ChapterEntry> entry = chapterEntry(config(), chapter);
        ASSERT_TRUE(entry);
        RoleSetup r;
        r.checkPointId = first - 1;
        // r meets each minimum exactly, and each copy below misses a single one by one point, so a
        // refusal can be pinned to that value.
        r.level = entry->minLevel;
        r.shuli = entry->minShuli;
        r.jiyi = entry->minJiyi;
        RoleSetup young = r, forgetful = r;
        young.level -= 1;
        forgetful.jiyi -= 1;
        for (const RoleSetup& refusedRole : {young, forgetful}) {
            createRole(refusedRole);
            EXPECT_EQ(start("ZGK" + std::to_string(first)), refused("2100"));
        }
        createRole(r);
        EXPECT_EQ(start("ZGK" + std::to_string(first))["p1"], "1");
    }
}

}  // namespace
}  // namespace server::rules
