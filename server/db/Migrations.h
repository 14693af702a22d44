// The schema as an ordered list of steps. Each step runs once, in its own transaction, and is
// recorded in the table schema_version. Every step is written in both stores' dialects; see
// "Adding a schema step" in docs/server.md.
#pragma once

#include <string>
#include <vector>

namespace server {

class Database;

struct Migration {
    int version;             // strictly increasing through the list
    std::string name;        // a few words, stored beside the version
    std::string sqlite;      // one or more statements, for SQLite
    std::string postgresql;  // the same step for PostgreSQL
};

const std::vector<Migration>& migrations();

// Applies, in order, every step not yet recorded. False, with a reason logged, when a step fails
// (the steps before it stay applied) or the store records a step this list does not have (it
// was made by a newer server), or a step has no text in the store's dialect.
bool migrate(Database& db, const std::vector<Migration>& steps = migrations());

// The highest version recorded, 0 for a fresh store, -1 when it cannot be read.
int schemaVersion(Database& db);

}  // namespace server
