// Spaced review on the real request path: answers recorded from settlements, jigsaws and the
// picture and character drills, and the characters due today coming back.
#include <algorithm>
#include <map>

#include "RulesHarness.h"
#include "protocol/Answers.h"
#include "rules/Fsrs.h"
#include "rules/Memory.h"

namespace server::rules {
namespace {

using protocol::AnswerKind;
using protocol::CharacterAnswer;

constexpr int64_t kDay = 86400;

class RulesReview : public RulesHarness {
  protected:
    // A child at level 11 (the picture and character drill is open) who has met `ids`.
    void createChild(const std::vector<int>& ids) {
        RoleSetup r;
        r.level = 11;
        r.expMax = 200;
        createRole(r);
        for (int id : ids) {
            exec("INSERT INTO role_characters (role_id, char_id, state) VALUES (?1, ?2, 1)",
                 {roleId(), int64_t{id}});
        }
    }
    std::vector<int> due(const std::string& scope = "") {
        Members reply = call("2130", {{"p2", scope}});
        std::vector<int> ids;
        std::string list = reply["p3"];
        for (size_t at = 0; at < list.size();) {
            size_t comma = list.find(',', at);
            ids.push_back(std::stoi(list.substr(at, comma - at)));
            at = comma + 1;
        }
        EXPECT_EQ(reply["p2"], std::to_string(ids.size()));
        return ids;
    }
    // One play of the picture and character drill answering `answers`.
    Members drill(const std::vector<CharacterAnswer>& answers) {
        exec("UPDATE roles SET kaixinzhi = 10 WHERE role_id = ?1", {roleId()});
        EXPECT_EQ(call("2110", {{"p2", "1002"}})["p1"], "1");
        advance(120);
        return call("2111",
                    {{"p2", "1002"}, {"p3", "1,5"}, {"p4", protocol::writeAnswers(answers)}});
    }
    struct MemoryRow {
        double stability = 0;
        int64_t lastReview = 0;
        int64_t due = 0;
        int64_t reps = 0;
    };
    std::optional<MemoryRow> memory(int id) {
        std::unique_ptr<Transaction> tx = db().begin();
        std::optional<Row> row = tx->queryOne(
            "SELECT stability, last_review, due, reps FROM character_memory "
            "WHERE role_id = ?1 AND char_id = ?2",
            {roleId(), int64_t{id}});
        tx->commit();
        if (!row) return std::nullopt;
        return MemoryRow{std::get<double>(row->at(0)), row->getInt(1), row->getInt(2),
                         row->getInt(3)};
    }
};

std::vector<int> range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

TEST_F(RulesReview, EachAnswerKindRatesItsReview) {
    createChild(range(21, 26));
    // 5000 ms is the slowest first-try answer that still rates Good.
    EXPECT_EQ(drill({{21, AnswerKind::FirstTry, 900},
                     {22, AnswerKind::FirstTry, 5001},
                     {23, AnswerKind::AfterMiss, 900},
                     {24, AnswerKind::Wrong, 900},
                     {25, AnswerKind::Bought, 0},
                     {26, AnswerKind::FirstTry, 900},
                     {26, AnswerKind::Wrong, 900},
                     {99, AnswerKind::FirstTry, 900}})["p1"],
              "1");
    const auto& w = fsrs::kDefaultWeights;
    // The first review's stability is the rating's initial one: w0 Again .. w2 Good.
    const std::pair<int, double> want[] = {{21, w[2]}, {22, w[1]}, {23, w[1]},
                                           {24, w[0]}, {25, w[0]}, {26, w[0]}};
    for (auto [id, stability] : want) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(memory(id));
        EXPECT_NEAR(memory(id)->stability, stability, 1e-9);
    }
    // Not met: no review.
    EXPECT_FALSE(memory(99));
}

TEST_F(RulesReview, TracedCharactersAreReviewsOfTheOwnedOnes) {
    createChild(range(1, 3));
    // Traced without a miss, with misses, after a hint; 99 is not the child's.
    Members reply = call("2132", {{"p2", protocol::writeAnswers({{1, AnswerKind::FirstTry, 0},
                                                                 {2, AnswerKind::AfterMiss, 0},
                                                                 {3, AnswerKind::Wrong, 0},
                                                                 {99, AnswerKind::FirstTry, 0}})}});
    EXPECT_EQ(reply["p1"], "1");
    EXPECT_EQ(reply["p2"], "0");  // reviewed today, none due
    const auto& w = fsrs::kDefaultWeights;
    EXPECT_NEAR(memory(1)->stability, w[2], 1e-9);
    EXPECT_NEAR(memory(2)->stability, w[1], 1e-9);
    EXPECT_NEAR(memory(3)->stability, w[0], 1e-9);
    EXPECT_FALSE(memory(99));
    for (const char* bad : {"1-1-0", "1-9-0,", "x,"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(call("2132", {{"p2", bad}}), refused("2132"));
    }
}

TEST_F(RulesReview, MalformedAnswersRefuseTheSettlementWhole) {
    createChild(range(21, 22));
    exec("UPDATE roles SET kaixinzhi = 10 WHERE role_id = ?1", {roleId()});
    call("2110", {{"p2", "1002"}});
    advance(120);
    for (const char* bad : {"21-1-900", "21-9-900,", "x-1-1,", "21-1--1,"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(call("2111", {{"p2", "1002"}, {"p3", "1,5"}, {"p4", bad}}), refused("2111"));
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM character_memory"), 0);
}

TEST_F(RulesReview, CheckpointRewardsAreGoodReviewsAndDueOnesComeBackToTheirChapter) {
    RoleSetup r;
    createRole(r);
    EXPECT_EQ(call("2100", {{"p2", "ZGK1001"}})["p3"], "");
    advance(40);
    ASSERT_EQ(
        call("2101",
             {{"p2", "ZGK1001"}, {"p3", "1"}, {"p4", "25"}, {"p5", "1"}, {"p6", "3,1,7"}})["p1"],
        "1");
    for (int id : {1, 3, 7}) EXPECT_NEAR(memory(id)->stability, fsrs::kDefaultWeights[2], 1e-9);
    // A good first review falls due three days later (one more than a hard one's two).
    nextDays(2);
    EXPECT_EQ(call("2100", {{"p2", "ZGK1002"}})["p3"], "");
    nextDays(1);
    EXPECT_EQ(call("2100", {{"p2", "ZGK1002"}})["p3"], "1,3,7,");
    EXPECT_EQ(due("DGK1002"), std::vector<int>{});
}

TEST_F(RulesReview, JigsawTilesAreReviewsOfTheirSet) {
    RoleSetup r;
    r.level = 4;
    r.expMax = 60;
    r.checkPointId = 1010;
    createRole(r);
    call("2120", {{"p2", "pt1001"}});
    std::vector<CharacterAnswer> tiles = {{1, AnswerKind::FirstTry, 0},
                                          {2, AnswerKind::AfterMiss, 0},
                                          {3, AnswerKind::Bought, 0},
                                          {50, AnswerKind::FirstTry, 0}};
    EXPECT_EQ(
        call("2121", {{"p2", "pt1001"}, {"p3", "1"}, {"p4", protocol::writeAnswers(tiles)}})["p1"],
        "1");
    const auto& w = fsrs::kDefaultWeights;
    EXPECT_NEAR(memory(1)->stability, w[2], 1e-9);
    EXPECT_NEAR(memory(2)->stability, w[1], 1e-9);
    EXPECT_NEAR(memory(3)->stability, w[0], 1e-9);
    EXPECT_FALSE(memory(50));  // not a tile of this jigsaw
}

TEST_F(RulesReview, TheWorldsReviewHandsOutTheSetWithTheMostDueCharactersFirst) {
    RoleSetup r;
    r.level = 4;
    r.expMax = 60;
    r.checkPointId = 1010;
    createRole(r);
    // The region's ten sets (ids 1..10 is ZGK1001, ...), three tiles of the fourth and eight of
    // the seventh bought, so those come back tomorrow; every other tile right at the first try.
    auto bought = [](int id) { return (id >= 31 && id <= 33) || (id >= 61 && id <= 68); };
    for (int set = 0; set < 10; ++set) {
        ASSERT_EQ(call("2120", {{"p2", "pt1001"}})["p1"], "1");
        std::vector<CharacterAnswer> tiles;
        for (int id = set * 10 + 1; id <= set * 10 + 10; ++id) {
            tiles.push_back({id, bought(id) ? AnswerKind::Bought : AnswerKind::FirstTry, 0});
        }
        ASSERT_EQ(
            call("2121",
                 {{"p2", "pt1001"}, {"p3", "1"}, {"p4", protocol::writeAnswers(tiles)}})["p1"],
            "1");
    }
    nextDays(1);
    EXPECT_EQ(due("DGK1001").size(), 11u);
    // Without due characters the review would start at ZGK1001.
    const char* const order[] = {"1;ZGK1007,", "1;ZGK1004,", "1;ZGK1003,"};
    for (const char* want : order) {
        Members entered = call("2120", {{"p2", "pt1001"}});
        EXPECT_EQ(entered["p4"], want);
        int first = (std::stoi(entered["p4"].substr(5, 4)) - 1001) * 10 + 1;
        std::vector<CharacterAnswer> tiles;
        for (int id = first; id < first + 10; ++id) tiles.push_back({id, AnswerKind::FirstTry, 0});
        ASSERT_EQ(
            call("2121",
                 {{"p2", "pt1001"}, {"p3", "1"}, {"p4", protocol::writeAnswers(tiles)}})["p1"],
            "1");
    }
    EXPECT_EQ(due("DGK1001"), std::vector<int>{});
}

TEST_F(RulesReview, AChildWhoForgetsGetsThoseCharactersFirstAndOften) {
    // Characters 21..30 are forgotten three reviews in five; 31..80 always remembered. Fifty
    // fall due together on the third day, more than the day's twenty.
    const std::vector<int> ids = range(21, 80);
    auto forgetful = [](int id) { return id <= 30; };
    createChild(ids);
    std::map<int, int> reviews;
    std::map<int, int> firstBack;  // the first day after learning a character came back
    std::vector<CharacterAnswer> first;
    for (int id : ids)
        first.push_back({id, forgetful(id) ? AnswerKind::Wrong : AnswerKind::FirstTry, 900});
    ASSERT_EQ(drill(first)["p1"], "1");
    int cappedDays = 0;
    for (int day = 1; day <= 60; ++day) {
        nextDays(1);
        std::vector<int> today = due();
        ASSERT_LE(today.size(), 20u);
        const int64_t tomorrow = (fsrs::dayOf(now()) + 1) * kDay;
        int dueNow = 0;
        for (int id : ids) dueNow += memory(id)->due < tomorrow ? 1 : 0;
        cappedDays += dueNow > 20 ? 1 : 0;
        // Every forgetful character due today is in the list, ahead of every remembered one.
        bool knownSeen = false;
        for (int id : today) {
            if (!forgetful(id)) knownSeen = true;
            EXPECT_FALSE(forgetful(id) && knownSeen) << id << " behind a known one, day " << day;
        }
        for (int id : range(21, 30)) {
            if (memory(id)->due < tomorrow) {
                EXPECT_NE(std::find(today.begin(), today.end(), id), today.end())
                    << id << " due but not handed out on day " << day;
            }
        }
        if (today.empty()) continue;
        std::vector<CharacterAnswer> answers;
        for (int id : today) {
            int n = reviews[id]++;
            firstBack.emplace(id, day);
            bool wrong = forgetful(id) && n % 5 < 3;
            answers.push_back({id, wrong ? AnswerKind::Wrong : AnswerKind::FirstTry, 900});
        }
        ASSERT_EQ(drill(answers)["p1"], "1") << "day " << day;
    }
    EXPECT_GE(cappedDays, 1);  // the limit did bite
    int latestForgetfulBack = 0;
    int fewestForgetful = 1 << 30;
    int earliestKnownBack = 1 << 30;
    int mostKnown = 0;
    for (int id : ids) {
        ASSERT_TRUE(firstBack.count(id)) << id;
        if (forgetful(id)) {
            latestForgetfulBack = std::max(latestForgetfulBack, firstBack[id]);
            fewestForgetful = std::min(fewestForgetful, reviews[id]);
        } else {
            earliestKnownBack = std::min(earliestKnownBack, firstBack[id]);
            mostKnown = std::max(mostKnown, reviews[id]);
        }
    }
    EXPECT_LT(latestForgetfulBack, earliestKnownBack);
    EXPECT_GT(fewestForgetful, 2 * mostKnown);
}

TEST_F(RulesReview, AChildWhoAnswersEverythingRightSeesIntervalsGrow) {
    createChild(range(21, 23));
    ASSERT_EQ(drill({{21, AnswerKind::FirstTry, 900},
                     {22, AnswerKind::FirstTry, 900},
                     {23, AnswerKind::FirstTry, 900}})["p1"],
              "1");
    std::map<int, int64_t> lastInterval;
    for (int id : range(21, 23)) lastInterval[id] = memory(id)->due - memory(id)->lastReview;
    int grown = 0;
    for (int day = 1; day <= 200; ++day) {
        nextDays(1);
        std::vector<int> today = due();
        if (today.empty()) continue;
        std::vector<CharacterAnswer> answers;
        for (int id : today) answers.push_back({id, AnswerKind::FirstTry, 900});
        ASSERT_EQ(drill(answers)["p1"], "1");
        for (int id : today) {
            int64_t interval = memory(id)->due - memory(id)->lastReview;
            EXPECT_GT(interval, lastInterval[id]) << id << " on day " << day;
            lastInterval[id] = interval;
            ++grown;
        }
    }
    EXPECT_GE(grown, 9);  // three or more reviews of each
    EXPECT_GT(lastInterval[21], 60 * kDay);
}

TEST_F(RulesReview, NoMoreThanTwentyReviewsADay) {
    createChild(range(21, 50));
    std::vector<CharacterAnswer> wrong;
    for (int id : range(21, 50)) wrong.push_back({id, AnswerKind::Wrong, 900});
    drill(wrong);
    nextDays(1);
    std::vector<int> today = due();
    ASSERT_EQ(today.size(), 20u);
    // The sign-in and each settlement tell the hub how many wait today.
    EXPECT_EQ(call("2000", {{"p1", "child1"}, {"p2", "1.2"}})["p4"], "20");
    std::vector<CharacterAnswer> answers;
    for (int id : today) answers.push_back({id, AnswerKind::FirstTry, 900});
    EXPECT_EQ(drill(answers)["p7"], "0");
    EXPECT_EQ(due(), std::vector<int>{});
    EXPECT_EQ(call("2000", {{"p1", "child1"}, {"p2", "1.2"}})["p4"], "0");
    // The ten left over come the next day.
    nextDays(1);
    EXPECT_EQ(due().size(), 10u);
}

// The rows a PostgreSQL plan (EXPLAIN ANALYZE, as JSON) read from character_memory, and
// whether it read them all without an index.
void rowsRead(const Json::Value& node, int64_t& rows, bool& seqScan) {
    if (node.get("Relation Name", "").asString() == "character_memory") {
        rows += node["Actual Rows"].asInt64() + node.get("Rows Removed by Filter", 0).asInt64() +
                node.get("Rows Removed by Index Recheck", 0).asInt64();
        if (node["Node Type"].asString() == "Seq Scan") seqScan = true;
    }
    for (const Json::Value& child : node["Plans"]) rowsRead(child, rows, seqScan);
}

TEST_F(RulesReview, DueTodayReadsOnlyTheChildsRowsThroughAnIndex) {
    // Forty children with a hundred characters each; the last one has ten due.
    for (int child = 0; child < 40; ++child) {
        createRole();
        std::unique_ptr<Transaction> tx = db().begin();
        for (int id = 1; id <= 100; ++id) {
            int64_t due = now() + (id <= 10 ? -kDay : 30 * kDay) + id;
            tx->exec(
                "INSERT INTO character_memory (role_id, char_id, stability, difficulty, "
                "last_review, due, reps, lapses, due_reviewed_day) "
                "VALUES (?1, ?2, 3.0, 5.0, ?3, ?4, 1, 0, 0)",
                {roleId(), int64_t{id}, now() - 3 * kDay, due});
        }
        ASSERT_TRUE(tx->commit());
    }
    exec("ANALYZE");
    const int64_t tomorrow = (fsrs::dayOf(now()) + 1) * kDay;
    struct Statement {
        std::string_view sql;
        Params params;
        const char* sqlitePlan;  // what SQLite's plan must say
        int64_t mostRows;        // the most rows PostgreSQL may read: the child's, or its due ones
    };
    const Statement statements[] = {
        {memory_sql::kReviewedToday,
         {roleId(), fsrs::dayOf(now())},
         "SEARCH character_memory USING ",
         100},
        {memory_sql::kDueBefore,
         {roleId(), tomorrow},
         "SEARCH character_memory USING INDEX character_memory_by_due (role_id=? AND due<?)",
         10},
    };
    for (const Statement& st : statements) {
        SCOPED_TRACE(std::string(st.sql));
        std::unique_ptr<Transaction> tx = db().begin();
        if (db().dialect() == Dialect::Sqlite) {
            std::string plan;
            for (const Row& row :
                 tx->query("EXPLAIN QUERY PLAN " + std::string(st.sql), st.params)) {
                plan += row.getText("detail") + "\n";
            }
            EXPECT_NE(plan.find(st.sqlitePlan), std::string::npos) << plan;
            EXPECT_NE(plan.find("(role_id=?"), std::string::npos) << plan;
        } else {
            std::optional<Row> row =
                tx->queryOne("EXPLAIN (ANALYZE, FORMAT JSON) " + std::string(st.sql), st.params);
            ASSERT_TRUE(row);
            Json::Value plan;
            ASSERT_TRUE(Json::Reader().parse(row->getText(size_t{0}), plan)) << row->getText(0);
            int64_t rows = 0;
            bool seqScan = false;
            rowsRead(plan[0]["Plan"], rows, seqScan);
            EXPECT_FALSE(seqScan) << row->getText(0);
            EXPECT_GT(rows, 0) << row->getText(0);  // the plan was read
            EXPECT_LE(rows, st.mostRows) << row->getText(0);
        }
        tx->commit();
    }
}

TEST_F(RulesReview, TheMemoryReportShowsShakyCharactersAndTheWeek) {
    createChild(range(21, 23));
    drill({{21, AnswerKind::Wrong, 900},
           {22, AnswerKind::FirstTry, 900},
           {23, AnswerKind::FirstTry, 900}});
    Members fresh = call("2131");
    EXPECT_EQ(fresh["p2"], "");
    // Today nothing; 21 due tomorrow (Again: 1 day), 22 and 23 in three days (Good).
    EXPECT_EQ(fresh["p3"], "0,1,0,2,0,0,0,");
    nextDays(3);
    // Three days on, 21 (stability 0.2 days) is shaky, the others (2.3 days) not yet.
    Members later = call("2131");
    EXPECT_EQ(later["p2"].substr(0, 3), "21,");
    EXPECT_EQ(later["p3"], "3,0,0,0,0,0,0,");
}

}  // namespace
}  // namespace server::rules
