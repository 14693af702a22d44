// The role's characters: 0 not owned (no row), 1 owned, 2 learned. Character ids run over all
// regions: id n belongs to region (n - 1) / 100.
#pragma once

#include <cstdint>
#include <string>

namespace server {
class Transaction;
}

namespace server::rules {

constexpr int kRegions = 5;
constexpr int kCharactersPerRegion = 100;

constexpr int kOwned = 1;
constexpr int kLearned = 2;

bool validCharacter(int charId);

// Raises the character to at least `state`; true when its state changed.
bool raiseCharacter(Transaction& tx, int64_t roleId, int charId, int state);

// A character bought with fruit (request 3000, item 1001) counts as owned.
int characterState(Transaction& tx, int64_t roleId, int charId);

// The hundred states of a region's characters, one digit each in id order.
std::string regionStates(Transaction& tx, int64_t roleId, int region);

// How many characters the role has learned, in all regions.
int learnedCount(Transaction& tx, int64_t roleId);

}  // namespace server::rules
