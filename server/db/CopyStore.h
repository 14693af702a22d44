// Moving a server from its SQLite file to PostgreSQL: every table copied in one transaction,
// then checked row by row and by each role's fruit and ledger, read back from both stores.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace server {

class Database;

struct TableCopy {
    std::string table;
    int64_t rows = 0;
};

struct CopyResult {
    bool ok = false;
    std::vector<TableCopy> tables;      // in the order copied
    std::vector<std::string> problems;  // what the checks found (empty when ok)
};

// Brings both stores to this server's schema, refuses a target that holds any row, copies every
// table of `from` (SQLite) into `to` (PostgreSQL) with the numbers as they are, moves the
// target's counters past them, and then checks the copy. `progress` hears one line per step.
CopyResult copyStore(Database& from, Database& to,
                     const std::function<void(const std::string&)>& progress);

// The checks alone: the same tables, the same rows in each (compared by their key, in chunks),
// and for every role the same fruit, the same number of ledger rows and the same total price.
std::vector<std::string> compareStores(Database& from, Database& to);

}  // namespace server
