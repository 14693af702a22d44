/*
 * Keeps the life of a play in the plays table: startPlay inserts it open, settlePlay turns it into
 * settled with its result, and a newer start turns it into closed. A settlement needs the play's
 * id, which openPlay finds together with the start time. bestStars and gameRecord read settled
 * rows, so open and closed plays do not count towards a record.
 */
#include "rules/Plays.h"

#include "db/Database.h"

namespace server::rules {

namespace {

constexpr int64_t kOpen = 0;
constexpr int64_t kSettled = 1;
constexpr int64_t kClosed = 2;

}  // namespace

bool startPlay(Transaction& tx, int64_t roleId, PlayKind kind, int game, int64_t now) {
    // "state = 0" (kOpen) is written out so that the index of open plays is used: with a bound
    // value the planner cannot tell it matches that index and reads every play of the role.
    static_assert(kOpen == 0);
    // Closing has to come before the insert, or the new play would be closed as well. Having no
    // open play to close is normal; only a negative result stops the start.
    if (tx.exec("UPDATE plays SET state = ?1, settled_at = ?2 WHERE role_id = ?3 AND state = 0",
                {kClosed, now, roleId}) < 0) {
        return false;
    }
    return tx.exec(
               "INSERT INTO plays (role_id, kind, game, state, started_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5)",
               {roleId, int64_t{static_cast<int>(kind)}, int64_t{game}, kOpen, now}) == 1;
}

std::optional<OpenPlay> openPlay(Transaction& tx, int64_t roleId, PlayKind kind, int game) {
    std::optional<Row> row = tx.queryOne(
        "SELECT play_id, started_at FROM plays "
        "WHERE role_id = ?1 AND kind = ?2 AND game = ?3 AND state = ?4",
        {roleId, int64_t{static_cast<int>(kind)}, int64_t{game}, kOpen});
    if (!row) return std::nullopt;
    return OpenPlay{row->getInt("play_id"), row->getInt("started_at")};
}

bool settlePlay(Transaction& tx, int64_t playId, const Settlement& result, int64_t now) {
    // Seconds and score are assigned only when the settlement carries them.
    Value seconds;
    if (result.seconds) seconds = int64_t{*result.seconds};
    Value score;
    if (result.score) score = *result.score;
    // The condition on the state makes this a one-time change: a second call finds no open row and
    // returns false.
    return tx.exec(
               "UPDATE plays SET state = ?1, settled_at = ?2, won = ?3, seconds = ?4, "
               "stars = ?5, score = ?6 WHERE play_id = ?7 AND state = ?8",
               {kSettled, now, int64_t{result.won ? 1 : 0}, seconds, int64_t{result.stars}, score,
                playId, kOpen}) == 1;
}

int bestStars(Transaction& tx, int64_t roleId, int checkpointId) {
    std::optional<Row> row = tx.queryOne(
        "SELECT COALESCE(MAX(stars), 0) AS best FROM plays "
        "WHERE role_id = ?1 AND kind = ?2 AND game = ?3 AND state = ?4 AND won = 1",
        {roleId, int64_t{static_cast<int>(PlayKind::Checkpoint)}, int64_t{checkpointId}, kSettled});
    return row ? static_cast<int>(row->getInt("best")) : 0;
}

GameRecord gameRecord(Transaction& tx, int64_t roleId, int gameId) {
    std::optional<Row> row = tx.queryOne(
        "SELECT COUNT(*) AS plays, MAX(score) AS best FROM plays "
        "WHERE role_id = ?1 AND kind = ?2 AND game = ?3 AND state = ?4",
        {roleId, int64_t{static_cast<int>(PlayKind::Game)}, int64_t{gameId}, kSettled});
    GameRecord record;
    if (!row) return record;
    record.plays = static_cast<int>(row->getInt("plays"));
    // MAX is null when no settled play has a score; best then stays empty, which keeps "no score
    // yet" apart from a real best of 0.
    if (!row->isNull(static_cast<size_t>(row->column("best")))) record.best = row->getInt("best");
    return record;
}

}  // namespace server::rules
