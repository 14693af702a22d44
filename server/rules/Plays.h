// Started plays: a checkpoint, an arena drill or a duel is settled only after the server saw it
// start, and only once.
#pragma once

#include <cstdint>
#include <optional>

namespace server {
class Transaction;
}

namespace server::rules {

enum class PlayKind { Checkpoint = 1, Game = 2 };

struct OpenPlay {
    int64_t id = 0;
    int64_t startedAt = 0;
};

// Opens a play of the role; any play the role still had open is closed unsettled first, so a
// role has at most one open play. False when the store refused.
bool startPlay(Transaction& tx, int64_t roleId, PlayKind kind, int game, int64_t now);

// The role's open play of that checkpoint or game, if it has one.
std::optional<OpenPlay> openPlay(Transaction& tx, int64_t roleId, PlayKind kind, int game);

struct Settlement {
    bool won = false;
    std::optional<int> seconds;
    int stars = 0;
    std::optional<int64_t> score;
};

// Settles an open play; false when it was no longer open (a second settlement).
bool settlePlay(Transaction& tx, int64_t playId, const Settlement& result, int64_t now);

// The most stars of the role's settled wins of a checkpoint, 0 for none.
int bestStars(Transaction& tx, int64_t roleId, int checkpointId);

// Settled plays of a game and their best score (nothing before the first one).
struct GameRecord {
    int plays = 0;
    std::optional<int64_t> best;
};
GameRecord gameRecord(Transaction& tx, int64_t roleId, int gameId);

}  // namespace server::rules
