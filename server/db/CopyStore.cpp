/*
 * Copies every table of a SQLite store into an empty PostgreSQL store and then proves the copy by
 * reading both back. The table list, columns and keys come from SQLite's catalogue and drive the
 * statements sent to both stores, so names must be spelled alike in the two. Chunks pages through
 * a table in key order, feeding the inserts in copyStore and the side-by-side walk in
 * compareTable. A failed statement yields empty rows, just like the end of a table, so failed()
 * has to be asked after reading. The inserts share one target transaction, while the comparison
 * starts after its commit, on fresh transactions.
 */
#include "db/CopyStore.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "db/Database.h"
#include "db/Migrations.h"

namespace server {

namespace {

constexpr size_t kChunk = 1000;       // rows read at a time
// Each value is a bound parameter, and PostgreSQL takes at most 65535 in one statement: 200 rows
// leave room for tables of up to 327 columns.
constexpr size_t kInsertRows = 200;   // rows a single INSERT carries
constexpr size_t kMostProblems = 20;  // reported before the checks stop looking

struct Table {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::string> key;  // primary key columns in order; every column when none
    // Columns whose declared type contains TEXT; as key columns they need an explicit collation in
    // PostgreSQL.
    std::set<std::string> textColumns;
    // The table itself is left out, since waiting for itself would keep it from ever being placed.
    std::set<std::string> parents;  // tables its foreign keys name
};

// Makes a name usable as an SQL identifier: an embedded quote is doubled, so a"b becomes "a""b".
std::string quoted(const std::string& name) {
    std::string out = "\"";
    for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

std::string joined(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

// The tables of the SQLite store, parents before the tables that refer to them.
std::vector<Table> sqliteTables(Transaction& tx) {
    std::vector<Table> found;
    // schema_version is left out here and in postgresTables, so it is neither copied nor compared
    // as data; copyStore compares the versions on their own.
    for (const Row& row :
         tx.query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                  "'sqlite_%' AND name <> 'schema_version' ORDER BY name")) {
        Table t;
        t.name = row.getText(size_t{0});
        // pk is the column's 1-based place in the primary key, or 0 outside it, and may differ
        // from the column order. For columns a, b with PRIMARY KEY (b, a) the pairs are (2, a) and
        // (1, b), which sort to b, a.
        std::vector<std::pair<int64_t, std::string>> key;
        for (const Row& column : tx.query(
                 "SELECT name, pk, upper(type) FROM pragma_table_info(?) ORDER BY cid", {t.name})) {
            std::string name = column.getText(size_t{0});
            t.columns.push_back(name);
            if (column.getInt(size_t{1}) > 0) key.emplace_back(column.getInt(size_t{1}), name);
            if (column.getText(size_t{2}).find("TEXT") != std::string::npos) {
                t.textColumns.insert(name);
            }
        }
        std::sort(key.begin(), key.end());
        for (auto& [position, name] : key) t.key.push_back(name);
        if (t.key.empty()) t.key = t.columns;
        for (const Row& fk :
             tx.query("SELECT \"table\" FROM pragma_foreign_key_list(?)", {t.name})) {
            if (fk.getText(size_t{0}) != t.name) t.parents.insert(fk.getText(size_t{0}));
        }
        found.push_back(std::move(t));
    }
    // Each pass takes the first table whose parents are all placed, so a row's parent is in
    // PostgreSQL before the row itself. If purchases refers to roles, it waits although it comes
    // first by name. Every pass removes one table, so the loop ends even with a cycle.
    std::vector<Table> ordered;
    std::set<std::string> placed;
    while (!found.empty()) {
        auto next = std::find_if(found.begin(), found.end(), [&](const Table& t) {
            return std::all_of(t.parents.begin(), t.parents.end(),
                               [&](const std::string& p) { return placed.count(p) > 0; });
        });
        if (next == found.end()) next = found.begin();  // a cycle: take them as they come
        placed.insert(next->name);
        ordered.push_back(std::move(*next));
        found.erase(next);
    }
    return ordered;
}

std::set<std::string> postgresTables(Transaction& tx) {
    std::set<std::string> names;
    for (const Row& row : tx.query(
             "SELECT table_name FROM information_schema.tables WHERE table_schema = "
             "current_schema() AND table_type = 'BASE TABLE' AND table_name <> 'schema_version'")) {
        names.insert(row.getText(size_t{0}));
    }
    return names;
}

// A table's rows in key order, a chunk at a time: the key of the last row read is where the
// next chunk starts. Text keys compare bytewise in both stores.
class Chunks {
  public:
    Chunks(Transaction& tx, const Table& t, bool postgresql) : tx_(tx) {
        std::vector<std::string> keys;
        for (const std::string& k : t.key) {
            // SQLite compares text by bytes unless told otherwise, while a PostgreSQL database may
            // follow a language's rules: bytes put "B" before "a", many locales the reverse.
            // Without the same order on both sides, compareTable would pair up different rows.
            keys.push_back(quoted(k) +
                           (postgresql && t.textColumns.count(k) ? " COLLATE \"C\"" : ""));
        }
        std::vector<std::string> columns;
        for (const std::string& c : t.columns) columns.push_back(quoted(c));
        std::vector<std::string> marks(t.key.size(), "?");
        std::string head = "SELECT " + joined(columns, ", ") + " FROM " + quoted(t.name);
        std::string tail = " ORDER BY " + joined(keys, ", ") + " LIMIT " + std::to_string(kChunk);
        first_ = head + tail;
        // The key is compared as a whole: for a key (a, b) the condition is ("a", "b") > (?, ?),
        // which goes on within the same a before moving to the next. The same key expressions,
        // collation included, serve the condition and the ORDER BY; if they disagreed, rows would
        // be skipped or repeated between chunks.
        next_ = head + " WHERE (" + joined(keys, ", ") + ") > (" + joined(marks, ", ") + ")" + tail;
        // The SELECT lists the columns in the order of t.columns, so an index there is also the
        // position in a fetched row.
        for (const std::string& k : t.key) {
            keyAt_.push_back(static_cast<size_t>(std::find(t.columns.begin(), t.columns.end(), k) -
                                                 t.columns.begin()));
        }
    }

    // False once the table is read to its end (or a statement failed).
    bool next(std::vector<Row>& rows) {
        if (done_) return false;
        if (!last_) {
            rows = tx_.query(first_);
        } else {
            Params from;
            for (size_t at : keyAt_) from.push_back(last_->at(at));
            rows = tx_.query(next_, from);
        }
        // A short chunk is the last one, which saves a query: 2500 rows take three. With exactly
        // 2000 the third query comes back empty and ends the reading.
        if (rows.size() < kChunk) done_ = true;
        if (rows.empty()) return false;
        // A copy, because the caller's vector is overwritten by the next chunk.
        last_ = rows.back();
        return true;
    }

  private:
    Transaction& tx_;
    std::string first_, next_;
    std::vector<size_t> keyAt_;
    std::optional<Row> last_;
    bool done_ = false;
};

// getText gives "" for null as well as for empty text, so nulls are told apart first. Comparing as
// text lets the two engines return different types for the same number.
bool sameValue(const Row& a, const Row& b, size_t col) {
    if (a.isNull(col) != b.isNull(col)) return false;
    return a.getText(col) == b.getText(col);
}

std::string describe(const Table& t, const Row& row) {
    std::vector<std::string> parts;
    for (const std::string& k : t.key) {
        size_t at = static_cast<size_t>(std::find(t.columns.begin(), t.columns.end(), k) -
                                        t.columns.begin());
        parts.push_back(k + "=" + row.getText(at));
    }
    return t.name + " (" + joined(parts, ", ") + ")";
}

// Walks both stores in step, pairing the nth row of one with the nth of the other, and reports at
// most one problem per table. A missing row shifts every later pair, so after the first difference
// further reports would mean little.
void compareTable(Transaction& from, Transaction& to, const Table& t,
                  std::vector<std::string>& problems) {
    Chunks a(from, t, false), b(to, t, true);
    std::vector<Row> left, right;
    size_t i = 0, j = 0;
    int64_t count = 0;
    bool leftMore = a.next(left), rightMore = b.next(right);
    while (problems.size() < kMostProblems) {
        if (leftMore && i == left.size()) {
            i = 0;
            leftMore = a.next(left);
        }
        if (rightMore && j == right.size()) {
            j = 0;
            rightMore = b.next(right);
        }
        if (!leftMore || !rightMore) break;
        const Row& x = left[i++];
        const Row& y = right[j++];
        ++count;
        for (size_t col = 0; col < t.columns.size(); ++col) {
            if (!sameValue(x, y, col)) {
                problems.push_back(describe(t, x) + ": " + t.columns[col] + " is '" +
                                   x.getText(col) + "' in SQLite and '" + y.getText(col) +
                                   "' in PostgreSQL (or the rows differ from here on)");
                return;
            }
        }
    }
    // One side ended first. With 2 rows in SQLite and 3 in PostgreSQL, two pairs match, the left
    // refill returns false, and PostgreSQL is reported to have rows past the 2 both have.
    if (leftMore != rightMore && problems.size() < kMostProblems) {
        problems.push_back(t.name + ": " + std::string(leftMore ? "SQLite" : "PostgreSQL") +
                           " has rows past the " + std::to_string(count) + " both have");
    }
}

// Every role's fruit, ledger rows and their total price, from one store.
const char* const kLedgerFirst =
    "SELECT r.role_id, r.fruit, COUNT(p.purchase_id), COALESCE(SUM(p.price), 0) FROM roles r "
    "LEFT JOIN purchases p ON p.role_id = r.role_id GROUP BY r.role_id, r.fruit "
    "ORDER BY r.role_id LIMIT 1000";
// The LEFT JOIN keeps roles without purchases, with a count and total of 0. The limit has to match
// the page size compareLedgers tests for, or it would stop early or take an extra page.
const char* const kLedgerNext =
    "SELECT r.role_id, r.fruit, COUNT(p.purchase_id), COALESCE(SUM(p.price), 0) FROM roles r "
    "LEFT JOIN purchases p ON p.role_id = r.role_id WHERE r.role_id > ? "
    "GROUP BY r.role_id, r.fruit ORDER BY r.role_id LIMIT 1000";

void compareLedgers(Transaction& from, Transaction& to, std::vector<std::string>& problems) {
    std::optional<int64_t> after;
    for (;;) {
        std::vector<Row> a = after ? from.query(kLedgerNext, {*after}) : from.query(kLedgerFirst);
        std::vector<Row> b = after ? to.query(kLedgerNext, {*after}) : to.query(kLedgerFirst);
        for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
            if (problems.size() >= kMostProblems) return;
            if (i >= a.size() || i >= b.size() ||
                a[i].getInt(size_t{0}) != b[i].getInt(size_t{0})) {
                // `after` is the last role of the previous page, or 0 on the first, so the
                // differing role lies somewhere in the page that follows it.
                problems.push_back("the roles differ after role " +
                                   std::to_string(after.value_or(0)));
                return;
            }
            static const char* const what[] = {"", "fruit", "ledger rows", "fruit spent"};
            for (size_t col = 1; col < 4; ++col) {
                if (a[i].getInt(col) != b[i].getInt(col)) {
                    problems.push_back("role " + std::to_string(a[i].getInt(size_t{0})) + ": " +
                                       what[col] + " " + std::to_string(a[i].getInt(col)) +
                                       " in SQLite, " + std::to_string(b[i].getInt(col)) +
                                       " in PostgreSQL");
                }
            }
        }
        // The pages have equal length and the same role ids by now, so both stores end together
        // and one `after` serves both. Leaving here on an empty page also keeps back() from being
        // called on it.
        if (a.size() < 1000 || b.size() < 1000) return;
        after = a.back().getInt(size_t{0});
    }
}

}  // namespace

std::vector<std::string> compareStores(Database& from, Database& to) {
    std::vector<std::string> problems;
    std::unique_ptr<Transaction> a = from.beginRead(), b = to.beginRead();
    if (!a || !b) return {"cannot read the stores"};
    std::vector<Table> tables = sqliteTables(*a);
    std::set<std::string> there = postgresTables(*b);
    std::set<std::string> here;
    for (const Table& t : tables) here.insert(t.name);
    // Not a reason to stop: the tables both stores have are still compared below.
    if (here != there) problems.push_back("the stores do not hold the same tables");
    for (const Table& t : tables) {
        if (!there.count(t.name)) continue;
        compareTable(*a, *b, t, problems);
    }
    if (here.count("roles") && here.count("purchases")) compareLedgers(*a, *b, problems);
    // If reads fail on both sides, both tables seem to end at the same row and no difference is
    // noted; this keeps such a run from passing as a match.
    if ((a->failed() || b->failed()) && problems.empty()) problems.push_back("a check failed");
    return problems;
}

CopyResult copyStore(Database& from, Database& to,
                     const std::function<void(const std::string&)>& progress) {
    CopyResult result;
    // Returning early destroys the uncommitted target transaction, which rolls back the inserts.
    // The result may still list tables copied before the failure, so `ok` has to be read first.
    auto refuse = [&](const std::string& why) {
        result.problems.push_back(why);
        return result;
    };
    if (!migrate(from)) return refuse("the SQLite store's schema cannot be brought up to date");
    if (!migrate(to)) return refuse("the PostgreSQL store's schema cannot be brought up to date");
    if (schemaVersion(from) != schemaVersion(to)) return refuse("the schemas differ");

    // Opened after the migrations so that the reads see the migrated tables. All tables are read
    // in this one transaction.
    std::unique_ptr<Transaction> source = from.beginRead();
    std::unique_ptr<Transaction> target = to.begin();
    if (!source || !target) return refuse("cannot open both stores");
    std::vector<Table> tables = sqliteTables(*source);
    std::set<std::string> there = postgresTables(*target);
    for (const Table& t : tables) {
        if (!there.count(t.name)) return refuse("PostgreSQL has no table " + t.name);
        // Every table is probed before the first insert. A probe that fails looks like an empty
        // table, but it marks the transaction failed, so a later insert or the commit refuses.
        std::optional<Row> any = target->queryOne("SELECT 1 FROM " + quoted(t.name) + " LIMIT 1");
        if (any)
            return refuse("PostgreSQL's " + t.name +
                          " holds rows already: copy into an empty store");
    }
    std::map<std::string, int64_t> counters;  // SQLite's AUTOINCREMENT numbers given out
    // SQLite creates sqlite_sequence only once a table uses AUTOINCREMENT. Reading it when absent
    // would fail the source transaction and with it the whole copy.
    if (source->queryOne("SELECT 1 FROM sqlite_master WHERE name = 'sqlite_sequence'")) {
        for (const Row& row : source->query("SELECT name, seq FROM sqlite_sequence")) {
            counters[row.getText(size_t{0})] = row.getInt(size_t{1});
        }
    }

    for (const Table& t : tables) {
        std::vector<std::string> columns;
        for (const std::string& c : t.columns) columns.push_back(quoted(c));
        std::string row = "(" + joined(std::vector<std::string>(t.columns.size(), "?"), ", ") + ")";
        std::string head =
            "INSERT INTO " + quoted(t.name) + " (" + joined(columns, ", ") + ") VALUES ";
        Chunks chunks(*source, t, false);
        std::vector<Row> rows;
        int64_t copied = 0;
        while (chunks.next(rows)) {
            // A full chunk of 1000 goes out as five inserts; a last chunk of 450 as 200, 200 and
            // 50. The parameters are laid out row by row, matching the groups of marks.
            for (size_t at = 0; at < rows.size(); at += kInsertRows) {
                size_t n = std::min(kInsertRows, rows.size() - at);
                std::vector<std::string> marks(n, row);
                Params params;
                params.reserve(n * t.columns.size());
                for (size_t r = at; r < at + n; ++r) {
                    for (size_t col = 0; col < t.columns.size(); ++col) {
                        params.push_back(rows[r].at(col));
                    }
                }
                if (target->exec(head + joined(marks, ", "), params) < 0) {
                    return refuse("copying " + t.name + " failed");
                }
                copied += static_cast<int64_t>(n);
            }
        }
        // A failed read ends the loop just as the last row does; without this test a partly read
        // table would be committed.
        if (source->failed()) return refuse("reading " + t.name + " from SQLite failed");
        result.tables.push_back({t.name, copied});
        progress("copied " + t.name + ": " + std::to_string(copied) + " rows");
    }

    // Identity columns go on after the highest number copied (or given out, in SQLite).
    for (const Row& identity : target->query(
             "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema "
             "= current_schema() AND is_identity = 'YES'")) {
        std::string table = identity.getText(size_t{0}), column = identity.getText(size_t{1});
        std::optional<Row> top = target->queryOne("SELECT COALESCE(MAX(" + quoted(column) +
                                                  "), 0) FROM " + quoted(table));
        // Rows inserted with their own numbers do not advance the sequence. If the highest row
        // left is 40 but SQLite had given out 57, next is 58, so a deleted row's number is not
        // used again. A table without a counter reads as 0 from the map.
        int64_t next = std::max(top ? top->getInt(size_t{0}) : 0, counters[table]) + 1;
        // With false, the next number handed out is `next` itself rather than the one after it.
        target->queryOne("SELECT setval(pg_get_serial_sequence(?, ?), ?, false)",
                         {table, column, next});
    }
    if (!target->commit()) return refuse("the copy did not commit");
    // compareStores opens its own read of SQLite, and where beginRead() is a plain begin(), it
    // would contend with this one for the write lock.
    source.reset();
    progress("checking every row and each role's fruit and ledger");
    // The copy is already committed here, so problems found now leave the copied rows in
    // PostgreSQL, and another copyStore refuses while they are there.
    result.problems = compareStores(from, to);
    result.ok = result.problems.empty();
    return result;
}

}  // namespace server
