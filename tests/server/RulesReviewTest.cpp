// Spaced review on the real request path: answers recorded from settlements, jigsaws and the
// picture and character drills, and the characters due today coming back.
#include <algorithm>
#include <map>

#include "RulesHarness.h"
#include "protocol/Answers.h"
#include "rules/Fsrs.h"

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

TEST_F(RulesReview, AChildWhoForgetsGetsThoseCharactersFirstAndOften) {
    // Characters 21..25 are forgotten three reviews in five; 26..40 always remembered.
    const std::vector<int> ids = range(21, 40);
    auto forgetful = [](int id) { return id <= 25; };
    createChild(ids);
    std::map<int, int> reviews;
    std::map<int, int> firstBack;  // the first day after learning a character came back
    std::vector<CharacterAnswer> first;
    for (int id : ids)
        first.push_back({id, forgetful(id) ? AnswerKind::Wrong : AnswerKind::FirstTry, 900});
    ASSERT_EQ(drill(first)["p1"], "1");
    for (int day = 1; day <= 60; ++day) {
        nextDays(1);
        std::vector<int> today = due();
        ASSERT_LE(today.size(), 20u);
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

TEST_F(RulesReview, DueTodayReadsOnlyTheChildsDueRowsThroughItsIndex) {
    createChild({21});
    std::unique_ptr<Transaction> tx = db().begin();
    std::string plan;
    for (const Row& row :
         tx->query("EXPLAIN QUERY PLAN SELECT char_id FROM character_memory WHERE role_id = ?1 "
                   "AND due < ?2 AND char_id BETWEEN ?3 AND ?4 ORDER BY due, char_id LIMIT ?5",
                   {roleId(), int64_t{0}, int64_t{1}, int64_t{500}, int64_t{20}})) {
        plan += row.getText("detail") + "\n";
    }
    tx->commit();
    EXPECT_NE(plan.find("INDEX character_memory_by_due (role_id=? AND due<?)"), std::string::npos)
        << plan;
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
