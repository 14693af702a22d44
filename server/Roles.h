// The role as stored in table roles, and the changes every handler makes to it the same way:
// happiness that refills with time and balances changed only by conditional updates.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server {

class Config;
class Transaction;

struct RoleRecord {
    int64_t roleId = 0;
    int64_t accountId = 0;
    std::string nickName;
    int sex = 1;
    int exp = 0;
    int kaixinzhi = 0;
    int expMax = 0;
    int kaixinzhiMax = 0;
    int level = 1;
    int zuonao = 0;
    int younao = 0;
    int shuli = 0;
    int wenyi = 0;
    int jiaoliu = 0;
    int jiyi = 0;
    int shiziliang = 0;
    int fruit = 0;
    int checkPointId = 0;
    std::string puzzleProgress;
};

// The 18-item role list of the sign-in and role-creation replies, every item followed by a
// comma.
std::string roleList(const RoleRecord& role);

// The role after bringing its happiness up to date (refillHappiness), or nothing.
std::optional<RoleRecord> loadRole(Transaction& tx, const Config& config, int64_t roleId,
                                   int64_t now);

// Adds the happiness earned since the role's happiness clock: one point per
// "kaixinRefillSeconds" of server.xml, never above kaixinzhiMax. The points are counted from
// the stored clock, which advances by whole periods, so nothing is lost between reads.
void refillHappiness(Transaction& tx, const Config& config, int64_t roleId, int64_t now);

// Each of these is one conditional UPDATE: true when it changed the role, false (nothing
// changed) when the balance does not cover the cost. spendFruit gives the fruit left.
std::optional<int64_t> spendFruit(Transaction& tx, int64_t roleId, int price);
// Refills first, so points earned up to `now` count; a role spending from its maximum starts
// its refill clock at `now`.
bool spendHappiness(Transaction& tx, const Config& config, int64_t roleId, int cost, int64_t now);
// Adds fruit (a reward); negative amounts are refused.
bool addFruit(Transaction& tx, int64_t roleId, int amount);
// Sets happiness to its maximum.
bool fillHappiness(Transaction& tx, int64_t roleId, int64_t now);

}  // namespace server
