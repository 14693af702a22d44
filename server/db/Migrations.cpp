#include "db/Migrations.h"

#include <ctime>
#include <set>

#include "Log.h"
#include "db/Database.h"

namespace server {

// Versions 1-99 belong to the core (accounts, sessions, roles, purchases); 100 and up to the
// game rules. Never edit a step that has shipped: add a new one.
const std::vector<Migration>& migrations() {
    static const std::vector<Migration> steps = {
        {1, "accounts, sessions, roles, purchases", R"sql(
CREATE TABLE accounts (
    account_id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL UNIQUE,
    created_at INTEGER NOT NULL
);
CREATE TABLE sessions (
    key_hash TEXT PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES accounts(account_id),
    created_at INTEGER NOT NULL,
    last_used INTEGER NOT NULL
);
CREATE INDEX sessions_by_last_used ON sessions(last_used);
CREATE TABLE roles (
    role_id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL UNIQUE REFERENCES accounts(account_id),
    nickname TEXT NOT NULL,
    sex INTEGER NOT NULL CHECK (sex IN (0, 1)),
    exp INTEGER NOT NULL,
    kaixinzhi INTEGER NOT NULL CHECK (kaixinzhi >= 0),
    exp_max INTEGER NOT NULL,
    kaixinzhi_max INTEGER NOT NULL,
    kaixin_at INTEGER NOT NULL,
    level INTEGER NOT NULL,
    zuonao INTEGER NOT NULL,
    younao INTEGER NOT NULL,
    shuli INTEGER NOT NULL,
    wenyi INTEGER NOT NULL,
    jiaoliu INTEGER NOT NULL,
    jiyi INTEGER NOT NULL,
    shiziliang INTEGER NOT NULL,
    fruit INTEGER NOT NULL CHECK (fruit >= 0),
    check_point_id INTEGER NOT NULL,
    puzzle_progress TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE purchases (
    purchase_id INTEGER PRIMARY KEY AUTOINCREMENT,
    role_id INTEGER NOT NULL REFERENCES roles(role_id),
    item TEXT NOT NULL,
    detail INTEGER NOT NULL DEFAULT 0,
    price INTEGER NOT NULL CHECK (price >= 0),
    fruit_after INTEGER NOT NULL CHECK (fruit_after >= 0),
    client_tt TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE INDEX purchases_by_role ON purchases(role_id, item, detail);
)sql"},
        // The ledger is searched only for world characters (item 1001); an index of every
        // purchase cost each commit of purchases a page for every role in it.
        {2, "the ledger indexed for world characters only", R"sql(
DROP INDEX purchases_by_role;
CREATE INDEX purchases_by_character ON purchases(role_id, detail) WHERE item = '1001';
)sql"},
        // Keys carry their session's number: a sign-in appends to the table instead of
        // inserting its key's hash at a random page of an index. The keys given out before
        // stay in a table of their own, looked up by hash, until they time out.
        {3, "sessions numbered in order", R"sql(
ALTER TABLE sessions RENAME TO sessions_unnumbered;
DROP INDEX sessions_by_last_used;
CREATE INDEX sessions_unnumbered_by_last_used ON sessions_unnumbered(last_used);
CREATE TABLE sessions (
    session_id INTEGER PRIMARY KEY,
    key_hash TEXT NOT NULL,
    account_id INTEGER NOT NULL REFERENCES accounts(account_id),
    created_at INTEGER NOT NULL,
    last_used INTEGER NOT NULL
);
CREATE INDEX sessions_by_last_used ON sessions(last_used);
)sql"},
        {100, "plays, character states, world regions", R"sql(
CREATE TABLE plays (
    play_id INTEGER PRIMARY KEY AUTOINCREMENT,
    role_id INTEGER NOT NULL REFERENCES roles(role_id),
    kind INTEGER NOT NULL CHECK (kind IN (1, 2)),
    game INTEGER NOT NULL,
    state INTEGER NOT NULL CHECK (state IN (0, 1, 2)),
    started_at INTEGER NOT NULL,
    settled_at INTEGER,
    won INTEGER NOT NULL DEFAULT 0,
    seconds INTEGER,
    stars INTEGER NOT NULL DEFAULT 0,
    score INTEGER
);
CREATE UNIQUE INDEX plays_one_open ON plays(role_id) WHERE state = 0;
CREATE INDEX plays_by_game ON plays(role_id, kind, game, state);
CREATE TABLE role_characters (
    role_id INTEGER NOT NULL REFERENCES roles(role_id),
    char_id INTEGER NOT NULL CHECK (char_id BETWEEN 1 AND 500),
    state INTEGER NOT NULL CHECK (state IN (1, 2)),
    PRIMARY KEY (role_id, char_id)
);
CREATE TABLE world_regions (
    role_id INTEGER NOT NULL REFERENCES roles(role_id),
    region INTEGER NOT NULL CHECK (region BETWEEN 0 AND 4),
    sets_done INTEGER NOT NULL DEFAULT 0,
    reviews INTEGER NOT NULL DEFAULT 0,
    current_set INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (role_id, region)
);
)sql"},
        // A checkpoint's best stars and a drill's count and best score are read from the index
        // alone, at one place in it, instead of reading every earlier play of that game.
        {101, "plays indexed by result", R"sql(
DROP INDEX plays_by_game;
CREATE INDEX plays_by_game ON plays(role_id, kind, game, state, won, stars, score);
)sql"},
        // Each child's memory of each character for spaced review. "Due today" for a child
        // reads its (role_id, due) range of the index and nothing of other children.
        {102, "character memory", R"sql(
CREATE TABLE character_memory (
    role_id INTEGER NOT NULL REFERENCES roles(role_id),
    char_id INTEGER NOT NULL CHECK (char_id BETWEEN 1 AND 500),
    stability REAL NOT NULL,
    difficulty REAL NOT NULL,
    last_review INTEGER NOT NULL,
    due INTEGER NOT NULL,
    reps INTEGER NOT NULL,
    lapses INTEGER NOT NULL,
    due_reviewed_day INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (role_id, char_id)
);
CREATE INDEX character_memory_by_due ON character_memory(role_id, due);
)sql"},
    };
    return steps;
}

int schemaVersion(Database& db) {
    std::unique_ptr<Transaction> tx = db.begin();
    if (!tx) return -1;
    tx->exec(
        "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER PRIMARY KEY, "
        "name TEXT NOT NULL, applied_at INTEGER NOT NULL)");
    std::optional<Row> row = tx->queryOne("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    if (!row || !tx->commit()) return -1;
    return static_cast<int>(row->getInt(size_t{0}));
}

bool migrate(Database& db, const std::vector<Migration>& steps) {
    int current = schemaVersion(db);
    if (current < 0) {
        log::line("cannot read the schema version");
        return false;
    }
    int last = 0;
    std::set<int> known;
    for (const Migration& step : steps) {
        if (step.version <= last) {
            log::line("schema step " + std::to_string(step.version) + " is out of order");
            return false;
        }
        last = step.version;
        known.insert(step.version);
    }
    if (current > last) {
        log::line("the database has schema version " + std::to_string(current) +
                  ", newer than this server's " + std::to_string(last));
        return false;
    }
    // Steps are applied by whether they are recorded, not by the highest version: a core step
    // added after the first rules step (100) still has to run on a store that has that one.
    std::set<int> applied;
    {
        std::unique_ptr<Transaction> tx = db.begin();
        if (!tx) return false;
        for (const Row& row : tx->query("SELECT version FROM schema_version")) {
            applied.insert(static_cast<int>(row.getInt(size_t{0})));
        }
        if (!tx->commit()) {
            log::line("cannot read the schema version");
            return false;
        }
    }
    for (int version : applied) {
        if (!known.count(version)) {
            log::line("the database has schema step " + std::to_string(version) +
                      ", which this server does not know");
            return false;
        }
    }
    for (const Migration& step : steps) {
        if (applied.count(step.version)) continue;
        std::unique_ptr<Transaction> tx = db.begin();
        if (!tx) return false;
        tx->exec(step.sql);
        tx->exec("INSERT INTO schema_version (version, name, applied_at) VALUES (?, ?, ?)",
                 {int64_t{step.version}, step.name, static_cast<int64_t>(std::time(nullptr))});
        if (!tx->commit()) {
            log::line("schema step " + std::to_string(step.version) + " (" + step.name +
                      ") failed");
            return false;
        }
    }
    return true;
}

}  // namespace server
