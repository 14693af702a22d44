/*
 * Checks the drills and duels that are started with request 2110 and settled with 2111: their
 * price, the level they need, the play count, best score and attribute kept for them, and the
 * results that are refused. As with checkpoints, a start opens a row in plays, the manual clock is
 * moved past the game's length, and the result closes the row. Both kinds of play share that
 * table, so starting one replaces an open play of the other.
 */
#include "RulesHarness.h"

namespace server::rules {
namespace {

class RulesArena : public RulesHarness {
  protected:
    Members start(const std::string& game) { return call("2110", {{"p2", game}}); }
    Members result(const std::string& game, const std::string& score) {
        return call("2111", {{"p2", game}, {"p3", score}});
    }
    int64_t openPlays() {
        return count("SELECT COUNT(*) FROM plays WHERE state = 0 AND role_id = ?1", {roleId()});
    }
};

// The other fields keep a new role's defaults, so the attributes start at 0 and a total in a reply
// equals what the test has earned.
RoleSetup atLevel(int level, int kaixinzhi = 10) {
    RoleSetup r;
    r.level = level;
    r.kaixinzhi = kaixinzhi;
    return r;
}

TEST_F(RulesArena, StartChargesTheListPrice) {
    struct Case {
        const char* game;
        int level;
        const char* left;
    };
    // Each role starts with happiness 10, so 8 left means a price of 2 and 7 left a price of 3.
    for (Case c : {Case{"1001", 10, "8"}, Case{"1003", 12, "7"}, Case{"2001", 5, "8"},
                   Case{"2002", 6, "8"}, Case{"4001", 15, "8"}, Case{"4003", 17, "7"}}) {
        SCOPED_TRACE(c.game);
        createRole(atLevel(c.level));
        EXPECT_EQ(start(c.game),
                  (Members{{"id", "2110"}, {"p1", "1"}, {"p2", c.left}, {"p3", ""}, {"p4", ""}}));
        EXPECT_EQ(std::to_string(role().kaixinzhi), c.left);
    }
}

TEST_F(RulesArena, StartRefusals) {
    struct Case {
        const char* why;
        const char* game;
        // Cases that are not about level or happiness use level 20 and happiness 10, so neither
        // can be what refuses them.
        RoleSetup role;
    };
    for (const Case& c : {Case{"level below the list's", "2001", atLevel(4)},
                          Case{"duel level", "4002", atLevel(15)},
                          Case{"too little happiness", "2001", atLevel(5, 1)},
                          Case{"not a game of the lists", "3001", atLevel(20)},
                          Case{"the client's duel id without a list entry", "1", atLevel(20)},
                          Case{"not a number", "10o1", atLevel(20)}}) {
        SCOPED_TRACE(c.why);
        createRole(c.role);
        EXPECT_EQ(start(c.game), refused("2110"));
        EXPECT_EQ(role().kaixinzhi, c.role.kaixinzhi);
        EXPECT_EQ(openPlays(), 0);
    }
}

TEST_F(RulesArena, ResultsCountPlaysKeepTheBestAndRaiseTheAttribute) {
    createRole(atLevel(5));
    struct Play {
        const char* score;
        // Pairs of a tag and a value: 1 is the score, 2 the number of plays, 4 the best. The play
        // scoring 0 still counts as the third and leaves the best at 40.
        const char* rewards;
        // The attribute's number, then its new total: 0 + 2, + 1, + 0, + 2 gives 2, 3, 3, 5.
        const char* jiyi;
    };
    // The first scoring play is a best (+2), a lower one +1, an empty one nothing.
    for (Play p : {Play{"1,40", "1,40,2,1,4,40", "2,2"}, Play{"1,30", "1,30,2,2,4,40", "2,3"},
                   Play{"1,0", "1,0,2,3,4,40", "2,3"}, Play{"1,41", "1,41,2,4,4,41", "2,5"}}) {
        SCOPED_TRACE(p.score);
        ASSERT_EQ(start("2001")["p1"], "1");
        advance(60);
        // Read after the start has charged and the clock has moved, because the result must report
        // the happiness of that moment.
        std::string happiness = std::to_string(role().kaixinzhi) + ",";
        EXPECT_EQ(result("2001", p.score), (Members{{"id", "2111"},
                                                    {"p1", "1"},
                                                    {"p4", p.rewards},
                                                    {"p5", happiness},
                                                    {"p6", p.jiyi},
                                                    {"p7", "0"}}));
    }
    EXPECT_EQ(role().jiyi, 5);
}

TEST_F(RulesArena, EachGameRaisesItsOwnAttribute) {
    struct Case {
        const char* game;
        // Attribute number and total. A first scoring play is a best, hence 2 everywhere; the two
        // duels raise different attributes.
        const char* update;
    };
    for (Case c : {Case{"1002", "1,2"}, Case{"1003", "1,2"}, Case{"2002", "2,2"},
                   Case{"4001", "4,2"}, Case{"4002", "3,2"}}) {
        SCOPED_TRACE(c.game);
        createRole(atLevel(20));
        start(c.game);
        advance(120);
        EXPECT_EQ(result(c.game, "1,12")["p6"], c.update);
    }
}

TEST_F(RulesArena, AResultNeedsAStartedUnsettledPlayOfThatGame) {
    createRole(atLevel(12));
    EXPECT_EQ(result("1001", "1,10"), refused("2111"));
    start("1001");
    advance(120);
    // The open play is of 1001. This refusal must not close it, since the next result settles it.
    EXPECT_EQ(result("1002", "1,10"), refused("2111"));
    Members first = result("1001", "1,10");
    EXPECT_EQ(first["p1"], "1");
    // The same result again (its answer was lost) gets the same answer; another is refused.
    EXPECT_EQ(result("1001", "1,10"), first);
    EXPECT_EQ(result("1001", "1,11"), refused("2111"));
    // Starting a checkpoint closes the drill that was still open.
    start("1001");
    call("2100", {{"p2", "ZGK1001"}});
    advance(120);
    // The same score was answered as a repeat above, but the latest play is now the checkpoint's,
    // so it no longer counts as one.
    EXPECT_EQ(result("1001", "1,10"), refused("2111"));
    // One best from 0 gives 2; neither the repeat nor the refused results added to it.
    EXPECT_EQ(role().shuli, 2);
}

TEST_F(RulesArena, ImplausibleResultsAreRefused) {
    struct Case {
        const char* why;
        const char* game;
        // Several scores lie just one step outside the range: 701 against 50 x 12 + 100 = 700, and
        // 50 and -28 against the duel's 49 and -27.
        const char* score;
        // Seconds between start and result. The 200 s outlast the drill's 100, so those cases have
        // to fail on the score text and not on the clock.
        int64_t wait;
    };
    // Drill 1001 drains its bar for 100 s; the duel's waves last 57 s and can give from -27 to
    // 49 points; the Schulte table can score at most 50 x 12 + 100.
    for (const Case& c :
         {Case{"the bar was not yet empty", "1001", "1,10", 90},
          Case{"more than the turns allow", "1001", "1,7931", 200},
          Case{"a negative drill score", "1001", "1,-1", 200},
          Case{"not the result form", "1001", "2,10", 200}, Case{"no score", "1001", "1,", 200},
          Case{"the score alone", "1001", "10", 200}, Case{"a padded score", "1001", "1,010", 200},
          Case{"a negative zero", "4001", "1,-0", 60},
          Case{"a Schulte table beyond its buttons", "1003", "1,701", 60},
          Case{"a Schulte table in no time", "1003", "1,10", 3},
          Case{"a duel before its waves ended", "4001", "1,10", 40},
          Case{"a duel beyond its pictures", "4001", "1,50", 60},
          Case{"a duel below its pictures", "4001", "1,-28", 60}}) {
        SCOPED_TRACE(c.why);
        // A new role and play for each case, so the waits do not add up.
        createRole(atLevel(20));
        start(c.game);
        advance(c.wait);
        EXPECT_EQ(result(c.game, c.score), refused("2111"));
        EXPECT_EQ(openPlays(), 1);
    }
}

TEST_F(RulesArena, DuelScoresMayBeNegative) {
    createRole(atLevel(16));
    start("4002");
    advance(60);
    // -27 is the lowest score the pictures allow. As the first play it becomes the best, so an
    // unplayed game has no best of 0 to beat, yet the attribute stays at 0.
    EXPECT_EQ(result("4002", "1,-27"), (Members{{"id", "2111"},
                                                {"p1", "1"},
                                                {"p4", "1,-27,2,1,4,-27"},
                                                {"p5", "8,"},
                                                {"p6", "3,0"},
                                                {"p7", "0"}}));
    start("4002");
    advance(60);
    // The highest possible score, 49, is accepted too and, as a new best, adds 2.
    EXPECT_EQ(result("4002", "1,49")["p6"], "3,2");
}

}  // namespace
}  // namespace server::rules
