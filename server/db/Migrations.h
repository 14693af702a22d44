// The schema as an ordered list of steps. Each step runs once, in its own transaction, and is
// recorded in the table schema_version.
#pragma once

#include <string>
#include <vector>

namespace server {

class Database;

struct Migration {
    int version;       // strictly increasing through the list
    std::string name;  // a few words, stored beside the version
    std::string sql;   // one or more statements
};

const std::vector<Migration>& migrations();

// Applies, in order, every step not yet recorded. False, with a reason logged, when a step fails
// (the steps before it stay applied) or the store records a step this list does not have (it
// was made by a newer server).
bool migrate(Database& db, const std::vector<Migration>& steps = migrations());

// The highest version recorded, 0 for a fresh store, -1 when it cannot be read.
int schemaVersion(Database& db);

}  // namespace server
