/*
 * Reads a role from table roles and changes its happiness and fruit inside the caller's
 * transaction, which the caller commits. Happiness has no timer: it is worked out from the stored
 * clock kaixin_at whenever a role is loaded or happiness is spent. Spending puts its balance check
 * in the WHERE of the UPDATE itself, so no balance read earlier can go stale in between.
 */
#include "Roles.h"

#include <algorithm>
#include <iterator>

#include "Config.h"
#include "db/Database.h"
#include "protocol/RoleList.h"

namespace server {

namespace {

constexpr int kDefaultRefillSeconds = 600;

int refillSeconds(const Config& config) {
    // The refill SQL divides by this period, so a setting of zero or less becomes 1.
    return std::max(1, config.serverInt("kaixinRefillSeconds", kDefaultRefillSeconds));
}

int asInt(const Row& row, size_t column) {
    return static_cast<int>(row.getInt(column));
}

}  // namespace

std::string roleList(const RoleRecord& r) {
    return protocol::writeRoleList({static_cast<int>(r.roleId), r.nickName, r.sex, r.exp,
                                    r.kaixinzhi, r.expMax, r.kaixinzhiMax, r.level, r.zuonao,
                                    r.younao, r.shuli, r.wenyi, r.jiaoliu, r.jiyi, r.shiziliang,
                                    r.fruit, r.checkPointId, r.puzzleProgress});
}

// With a period of 600, a clock of 1000 and now at 2500, two points are due: 3 of 10 becomes 5 and
// the clock moves to 2200, keeping the 300 seconds left over. At 3 of 5 the maximum is reached, so
// the clock becomes 2500.
void refillHappiness(Transaction& tx, const Config& config, int64_t roleId, int64_t now) {
    // A read goes on as a read unless a refill is due.
    if (tx.readOnly() &&
        !tx.queryOne("SELECT 1 FROM roles WHERE role_id = ?3 AND kaixinzhi < kaixinzhi_max AND "
                     "?1 - kaixin_at >= ?2",
                     {now, int64_t{refillSeconds(config)}, roleId})) {
        return;
    }
    // One statement, judged on the stored row: the clock advances by the whole periods that
    // were turned into points, or to `now` when the role reaches its maximum.
    tx.exec(
        "UPDATE roles SET "
        "kaixinzhi = MIN(kaixinzhi_max, kaixinzhi + (?1 - kaixin_at) / ?2), "
        "kaixin_at = CASE WHEN kaixinzhi + (?1 - kaixin_at) / ?2 >= kaixinzhi_max THEN ?1 "
        "ELSE kaixin_at + ((?1 - kaixin_at) / ?2) * ?2 END "
        "WHERE role_id = ?3 AND kaixinzhi < kaixinzhi_max AND ?1 - kaixin_at >= ?2",
        {now, int64_t{refillSeconds(config)}, roleId});
}

std::optional<RoleRecord> loadRole(Transaction& tx, const Config& config, int64_t roleId,
                                   int64_t now) {
    // A read learns from the row itself whether a refill is due, and only then turns to the
    // write (which ends the read, to be run again as a write).
    if (!tx.readOnly()) refillHappiness(tx, config, roleId, now);
    // The last column repeats the WHERE condition of refillHappiness; the two must change
    // together.
    std::optional<Row> row = tx.queryOne(
        "SELECT role_id, account_id, nickname, sex, exp, kaixinzhi, exp_max, kaixinzhi_max, "
        "level, zuonao, younao, shuli, wenyi, jiaoliu, jiyi, shiziliang, fruit, check_point_id, "
        "puzzle_progress, kaixinzhi < kaixinzhi_max AND ?2 - kaixin_at >= ?3 FROM roles "
        "WHERE role_id = ?1",
        {roleId, now, int64_t{refillSeconds(config)}});
    if (!row) return std::nullopt;
    if (tx.readOnly() && row->getInt(size_t{19}) != 0) {
        refillHappiness(tx, config, roleId, now);
        // The row in hand predates the refill, so it is not returned.
        if (tx.failed()) return std::nullopt;
    }
    // By position, in the order selected above.
    RoleRecord r;
    r.roleId = row->getInt(size_t{0});
    r.accountId = row->getInt(size_t{1});
    r.nickName = row->getText(size_t{2});
    int* const ints[] = {&r.sex,     &r.exp,    &r.kaixinzhi,  &r.expMax, &r.kaixinzhiMax,
                         &r.level,   &r.zuonao, &r.younao,     &r.shuli,  &r.wenyi,
                         &r.jiaoliu, &r.jiyi,   &r.shiziliang, &r.fruit,  &r.checkPointId};
    // Entry i takes column i + 3, from sex at 3 to check_point_id at 17.
    for (size_t i = 0; i < std::size(ints); ++i) *ints[i] = asInt(*row, i + 3);
    r.puzzleProgress = row->getText(size_t{18});
    return r;
}

std::optional<int64_t> spendFruit(Transaction& tx, int64_t roleId, int price) {
    // A negative price would pass the balance check and add fruit.
    if (price < 0) return std::nullopt;
    // RETURNING gives a row only when the WHERE matched: 30 fruit at price 30 leaves 0, while
    // price 31 or an unknown role gives no row.
    std::optional<Row> left = tx.queryOne(
        "UPDATE roles SET fruit = fruit - ?1 WHERE role_id = ?2 AND fruit >= ?1 RETURNING fruit",
        {int64_t{price}, roleId});
    if (!left) return std::nullopt;
    return left->getInt(size_t{0});
}

bool spendHappiness(Transaction& tx, const Config& config, int64_t roleId, int cost, int64_t now) {
    if (cost < 0) return false;
    refillHappiness(tx, config, roleId, now);
    // The CASE sees happiness before the spend. A full role's clock is not advanced by
    // refillHappiness, so without the reset its old time would hand the points straight back;
    // below the maximum, the part-elapsed period is kept.
    return tx.exec(
               "UPDATE roles SET kaixinzhi = kaixinzhi - ?1, "
               "kaixin_at = CASE WHEN kaixinzhi >= kaixinzhi_max THEN ?3 ELSE kaixin_at END "
               "WHERE role_id = ?2 AND kaixinzhi >= ?1",
               {int64_t{cost}, roleId, now}) == 1;
}

bool addFruit(Transaction& tx, int64_t roleId, int amount) {
    if (amount < 0) return false;
    return tx.exec("UPDATE roles SET fruit = fruit + ?1 WHERE role_id = ?2",
                   {int64_t{amount}, roleId}) == 1;
}

bool fillHappiness(Transaction& tx, int64_t roleId, int64_t now) {
    // Restarting the clock keeps time before the fill from counting towards later points.
    return tx.exec("UPDATE roles SET kaixinzhi = kaixinzhi_max, kaixin_at = ?1 WHERE role_id = ?2",
                   {now, roleId}) == 1;
}

}  // namespace server
