/*
 * Sends requests 2120, 2121 and 2052 for a test role and checks the replies together with the
 * stored role, region and character rows. Each test first creates a role, because its level and
 * checkpoint decide whether a region opens. A finish only counts after an enter, and ten finished
 * sets turn the region from teaching to reviewing.
 */
#include "RulesHarness.h"

namespace server::rules {
namespace {

class RulesWorld : public RulesHarness {
  protected:
    // Region 0 opens once chapter 1 is finished and the level is above 3.
    void createExplorer() {
        RoleSetup r;
        // Level 4 with checkpoint 1010 only just opens region 0: the first test shows 3 with 1010
        // and 4 with 1009 both shut.
        r.level = 4;
        r.expMax = 60;
        r.checkPointId = 1010;
        createRole(r);
    }
    Members enter(const std::string& code = "pt1001") { return call("2120", {{"p2", code}}); }
    Members finish(const std::string& code = "pt1001") {
        return call("2121", {{"p2", code}, {"p3", "1"}});
    }
    // One digit per character in chapter order, so the digit at index 14 belongs to character 15
    // of chapter 1.
    std::string states(const std::string& chapter = "DGK1001") {
        return call("2052", {{"p2", chapter}})["p4"];
    }
    // Ten ids in a row without a trailing comma: ids(11) gives "11,12,...,20".
    static std::string ids(int first) {
        std::string out;
        for (int id = first; id < first + 10; ++id)
            out += (out.empty() ? "" : ",") + std::to_string(id);
        return out;
    }
};

TEST_F(RulesWorld, ARegionOpensAboveItsLevelAfterItsChapter) {
    struct Case {
        int level;
        int checkPointId;
        bool open;
    };
    // The two shut cases each miss one condition by one, so neither condition can stand in for the
    // other.
    for (Case c :
         {Case{3, 1010, false}, Case{4, 1009, false}, Case{4, 1010, true}, Case{9, 1015, true}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.checkPointId));
        RoleSetup r;
        r.level = c.level;
        r.checkPointId = c.checkPointId;
        createRole(r);
        EXPECT_EQ(enter()["p1"], c.open ? "1" : "0");
        EXPECT_EQ(finish()["p1"], c.open ? "1" : "0");
    }
}

TEST_F(RulesWorld, JigsawsTeachTheSetsInTurn) {
    createExplorer();
    EXPECT_EQ(enter(), (Members{{"id", "2120"}, {"p1", "1"}, {"p4", "0;" + ids(1)}}));
    EXPECT_EQ(finish(), (Members{{"id", "2121"}, {"p1", "1"}, {"p5", "10"}, {"p6", "0"}}));
    // The finished set holds ids 1 to 10, hence ten digits of 2 before the 90 untouched ones.
    EXPECT_EQ(
        call("2052", {{"p2", "DGK1001"}}),
        (Members{
            {"id", "2052"}, {"p1", "1"}, {"p4", std::string(10, '2') + std::string(90, '0')}}));
    RoleRecord after = role();
    EXPECT_EQ(after.shiziliang, 10);
    EXPECT_EQ(after.puzzleProgress, "pt1001");
    EXPECT_EQ(enter()["p4"], "0;" + ids(11));
}

TEST_F(RulesWorld, AJigsawIsFinishedOncePerEntry) {
    createExplorer();
    EXPECT_EQ(finish(), refused("2121"));
    enter();
    Members first = finish();
    EXPECT_EQ(first["p1"], "1");
    // A repeat of the finish (its answer was lost) is answered alike and counts nothing more.
    EXPECT_EQ(finish(), first);
    EXPECT_EQ(role().shiziliang, 10);
    EXPECT_EQ(count("SELECT sets_done FROM world_regions WHERE region = 0"), 1);
}

TEST_F(RulesWorld, AFinishedRegionReviewsItsSetsAndNeedsTheirCharactersOwned) {
    createExplorer();
    // Ten sets of ten ids cover the chapter's 100 characters; the next entry then starts with "1;"
    // instead of "0;".
    for (int set = 0; set < 10; ++set) {
        enter();
        finish();
    }
    EXPECT_EQ(role().shiziliang, 100);
    EXPECT_EQ(enter()["p4"], "1;ZGK1001,");
    EXPECT_EQ(finish()["p5"], "100");
    EXPECT_EQ(enter()["p4"], "1;ZGK1002,");
    // Character 15 lies in the second set, ids 11 to 20, which the entry just above put up for
    // review.
    exec("DELETE FROM role_characters WHERE role_id = ?1 AND char_id = 15", {roleId()});
    EXPECT_EQ(finish(), refused("2121"));
    // A character bought with fruit counts as owned.
    exec(
        "INSERT INTO purchases (role_id, item, detail, price, fruit_after, client_tt, created_at) "
        "VALUES (?1, '1001', 15, 10, 0, '0', 0)",
        {roleId()});
    // Index 10 is id 11, so the fifth digit here is character 15: bought reads as 1, learned as 2.
    EXPECT_EQ(states().substr(10, 10), "2222122222");
    // No new enter() is needed, since the refused finish left the entry open.
    EXPECT_EQ(finish(), (Members{{"id", "2121"}, {"p1", "1"}, {"p5", "100"}, {"p6", "0"}}));
    EXPECT_EQ(enter()["p4"], "1;ZGK1003,");
}

TEST_F(RulesWorld, TheWorldProgressCodeOnlyMovesForward) {
    RoleSetup r;
    r.level = 4;
    r.checkPointId = 1010;
    // Already ahead of pt1001, the code that finishing region 0 would otherwise store.
    r.puzzleProgress = "pt1003";
    createRole(r);
    enter();
    finish();
    EXPECT_EQ(role().puzzleProgress, "pt1003");
}

TEST_F(RulesWorld, UnknownRegionsAreRefusedAndEveryRegionHasItsChaptersWords) {
    RoleSetup r;
    r.level = 20;
    r.checkPointId = 1050;
    createRole(r);
    EXPECT_EQ(enter("pt1006"), refused("2120"));
    EXPECT_EQ(enter("pt1000"), refused("2120"));
    EXPECT_EQ(enter("DGK1001"), refused("2120"));
    // Region 1 teaches chapter 2's characters, ids 101 to 200.
    EXPECT_EQ(enter("pt1002")["p4"], "0;" + ids(101));
    EXPECT_EQ(call("2052", {{"p2", "DGK1006"}}), refused("2052"));
    EXPECT_EQ(call("2052", {{"p2", "pt1001"}}), refused("2052"));
    // Entering region 1 teaches nothing by itself; without a finish all its characters stay at 0.
    EXPECT_EQ(states("DGK1002"), std::string(100, '0'));
}

}  // namespace
}  // namespace server::rules
