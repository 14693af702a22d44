#include "rules/Characters.h"

#include "db/Database.h"

namespace server::rules {

bool validCharacter(int charId) {
    return charId >= 1 && charId <= kRegions * kCharactersPerRegion;
}

// An existing row is updated only when the new state is higher, so repeating a call, or sending
// owned after learned, changes no row and gives false.
bool raiseCharacter(Transaction& tx, int64_t roleId, int charId, int state) {
    if (!validCharacter(charId) || state < kOwned || state > kLearned) return false;
    return tx.exec(
               "INSERT INTO role_characters (role_id, char_id, state) VALUES (?1, ?2, ?3) "
               "ON CONFLICT (role_id, char_id) DO UPDATE SET state = excluded.state "
               "WHERE role_characters.state < excluded.state",
               {roleId, int64_t{charId}, int64_t{state}}) == 1;
}

// The purchase ledger is where a bought character is recorded.
int characterState(Transaction& tx, int64_t roleId, int charId) {
    std::optional<Row> row = tx.queryOne(
        "SELECT MAX(state) AS state FROM (SELECT state FROM role_characters "
        "WHERE role_id = ?1 AND char_id = ?2 UNION ALL SELECT 1 AS state FROM purchases "
        "WHERE role_id = ?1 AND item = '1001' AND detail = ?2) AS owned",
        {roleId, int64_t{charId}});
    return row ? static_cast<int>(row->getInt("state")) : 0;
}

std::string regionStates(Transaction& tx, int64_t roleId, int region) {
    std::string digits(kCharactersPerRegion, '0');
    int64_t first = int64_t{region} * kCharactersPerRegion + 1;
    for (const Row& row : tx.query("SELECT char_id, MAX(state) AS state FROM ("
                                   "SELECT char_id, state FROM role_characters "
                                   "WHERE role_id = ?1 AND char_id BETWEEN ?2 AND ?3 "
                                   "UNION ALL SELECT detail AS char_id, 1 AS state FROM purchases "
                                   "WHERE role_id = ?1 AND item = '1001' "
                                   "AND detail BETWEEN ?2 AND ?3) AS owned GROUP BY char_id",
                                   {roleId, first, first + kCharactersPerRegion - 1})) {
        int64_t state = row.getInt("state");
        if (state >= kOwned && state <= kLearned) {
            digits[static_cast<size_t>(row.getInt("char_id") - first)] =
                static_cast<char>('0' + state);
        }
    }
    return digits;
}

// Purchases can be left out because they stand for owned, not learned.
int learnedCount(Transaction& tx, int64_t roleId) {
    std::optional<Row> row = tx.queryOne(
        "SELECT COUNT(*) AS learned FROM role_characters WHERE role_id = ?1 AND state = ?2",
        {roleId, int64_t{kLearned}});
    return row ? static_cast<int>(row->getInt("learned")) : 0;
}

}  // namespace server::rules
