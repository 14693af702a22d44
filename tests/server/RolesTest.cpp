/*
 * Checks how a role is loaded and how its happiness and fruit are spent and refilled, against a
 * real SQLite file with one role, number 5. The current time is passed into the calls, so each
 * case sets a stored value and clock and works out the result exactly. Changes are committed
 * before the helpers read the row back in a transaction of their own.
 */
#include <gtest/gtest.h>

#include "Config.h"
#include "Roles.h"
#include "ServerHarness.h"
#include "db/Migrations.h"
#include "db/SqliteDatabase.h"

using namespace server;

namespace {

// A fixed time, large enough that the longest wait below, 100000 seconds, still leaves a positive
// clock.
constexpr int64_t kNow = 2'000'000;

class RolesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        db = SqliteDatabase::open(dir.path() + "/t.db", error);
        ASSERT_TRUE(db && migrate(*db)) << error;
        // One point per 600 seconds; the expected values below rest on this period.
        ASSERT_TRUE(
            config.loadText("server.xml", "<s><kaixinRefillSeconds>600</kaixinRefillSeconds></s>"));
        auto tx = db->begin();
        tx->exec("INSERT INTO accounts (account_id, name, created_at) VALUES (5, 'a', 0)");
        tx->exec(
            "INSERT INTO roles VALUES (5, 5, '小明', 1, 3, 4, 30, 10, ?, 2, 1, 2, 3, 4, 5, 6, 7, "
            "8, 1003, 'pt1001', 0)",
            {kNow});
        ASSERT_TRUE(tx->commit());
    }
    void setHappiness(int value, int64_t clock) {
        auto tx = db->begin();
        tx->exec("UPDATE roles SET kaixinzhi = ?, kaixin_at = ? WHERE role_id = 5",
                 {int64_t{value}, clock});
        ASSERT_TRUE(tx->commit());
    }
    // Reads the columns directly and not through loadRole, so no refill can change what is being
    // checked.
    std::pair<int64_t, int64_t> happinessAndClock() {
        auto tx = db->begin();
        auto row = tx->queryOne("SELECT kaixinzhi, kaixin_at FROM roles WHERE role_id = 5");
        return {row->getInt(size_t{0}), row->getInt(size_t{1})};
    }

    // Declared before db and so destroyed after it: the database is closed while its directory
    // object still exists.
    server_test::TempDir dir;
    std::unique_ptr<SqliteDatabase> db;
    Config config;
};

}  // namespace

TEST_F(RolesTest, TheRoleListHasEighteenItemsEachEndedByAComma) {
    auto tx = db->begin();
    std::optional<RoleRecord> role = loadRole(*tx, config, 5, kNow);
    ASSERT_TRUE(role);
    EXPECT_EQ(roleList(*role), "5,小明,1,3,4,30,10,2,1,2,3,4,5,6,7,8,1003,pt1001,");
    EXPECT_FALSE(loadRole(*tx, config, 6, kNow));
}

// Only whole periods count and the remainder is kept: 1799 seconds give 1799 / 600 = 2 points, and
// the clock moves by 1200, leaving 599 seconds toward the next. On reaching the maximum the clock
// moves to now; a role already full keeps its clock.
TEST_F(RolesTest, HappinessRefillsOnePointPerPeriodUpToTheMaximum) {
    struct Case {
        int stored;
        int64_t elapsed;
        int expected;
        int64_t clockAfter;  // relative to the stored clock; -1: moved to now
    };
    const Case cases[] = {
        {2, 0, 2, 0},       {2, 599, 2, 0},    {2, 600, 3, 600},
        {2, 1799, 4, 1200}, {2, 4800, 10, -1}, {2, 100000, 10, -1},
        {10, 5000, 10, 0},  {2, -700, 2, 0},  // a clock that went back changes nothing
    };
    for (const Case& c : cases) {
        const int64_t clock = kNow - c.elapsed;
        setHappiness(c.stored, clock);
        {
            auto tx = db->begin();
            refillHappiness(*tx, config, 5, kNow);
            ASSERT_TRUE(tx->commit());
        }
        auto [value, clockAfter] = happinessAndClock();
        EXPECT_EQ(value, c.expected) << c.stored << " after " << c.elapsed;
        EXPECT_EQ(clockAfter, c.clockAfter < 0 ? kNow : clock + c.clockAfter) << c.elapsed;
    }
}

TEST_F(RolesTest, AReadLoadsTheRoleAndTurnsToAWriteOnlyWhenARefillIsDue) {
    struct Case {
        int stored;
        int64_t elapsed;
        bool due;
    };
    const Case cases[] = {{4, 599, false}, {4, 600, true}, {10, 6000, false}, {9, -700, false}};
    for (const Case& c : cases) {
        setHappiness(c.stored, kNow - c.elapsed);
        auto tx = db->beginRead();
        // In a read transaction an empty result can mean that a refill has to be written first,
        // not that the role is missing; wantsWrite() says so.
        std::optional<RoleRecord> role = loadRole(*tx, config, 5, kNow);
        EXPECT_EQ(tx->wantsWrite(), c.due) << c.stored << " after " << c.elapsed;
        EXPECT_EQ(role.has_value(), !c.due) << c.elapsed;
        if (role) {
            EXPECT_EQ(role->kaixinzhi, c.stored);
            EXPECT_FALSE(loadRole(*tx, config, 6, kNow));
        }
    }
}

TEST_F(RolesTest, SpendingIsConditionalAndStartsTheClockFromFull) {
    setHappiness(10, kNow - 5000);
    {
        auto tx = db->begin();
        // Spending from full starts the clock at now. Had the old clock stayed, its 5000 seconds
        // would give back 8 points at once.
        EXPECT_TRUE(spendHappiness(*tx, config, 5, 3, kNow));
        EXPECT_FALSE(spendHappiness(*tx, config, 5, 8, kNow));
        // A negative cost would add points, so it is refused.
        EXPECT_FALSE(spendHappiness(*tx, config, 5, -1, kNow));
        ASSERT_TRUE(tx->commit());
    }
    EXPECT_EQ(happinessAndClock(), std::make_pair(int64_t{7}, kNow));
    {
        // Points earned by now count toward the cost.
        auto tx = db->begin();
        // The 7 left plus one point for 600 seconds make exactly the 8 needed, leaving 0.
        EXPECT_TRUE(spendHappiness(*tx, config, 5, 8, kNow + 600));
        ASSERT_TRUE(tx->commit());
    }
    EXPECT_EQ(happinessAndClock().first, 0);

    auto tx = db->begin();
    // The result is what is left, so 0 is a success; a refusal is an empty optional.
    EXPECT_EQ(spendFruit(*tx, 5, 8), std::optional<int64_t>(0));
    EXPECT_FALSE(spendFruit(*tx, 5, 1));
    EXPECT_FALSE(spendFruit(*tx, 5, -2));
    EXPECT_FALSE(addFruit(*tx, 5, -2));
    EXPECT_TRUE(addFruit(*tx, 5, 4));
    EXPECT_TRUE(fillHappiness(*tx, 5, kNow));
    std::optional<RoleRecord> role = loadRole(*tx, config, 5, kNow);
    EXPECT_EQ(role->fruit, 4);
    EXPECT_EQ(role->kaixinzhi, 10);
}
