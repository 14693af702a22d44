#include "db/SqliteDatabase.h"

#include <fcntl.h>
#include <pthread.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "Log.h"

namespace server {

struct SqliteConnection {
    sqlite3* db = nullptr;
    bool reader = false;
    // Prepared once per connection: the same few statements run on every request, and their
    // column names are made once, shared by every row they give.
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::shared_ptr<const std::vector<std::string>> names;
        bool readOnly = false;
        size_t parameters = 0;
    };
    // Found by the text of a statement without making a string of it (callers pass literals).
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>()(text);
        }
    };
    std::unordered_map<std::string, Prepared, TextHash, std::equal_to<>> statements;
    std::unordered_map<const char*, sqlite3_stmt*> fixed;  // by the address of a literal

    ~SqliteConnection() {
        for (auto& [sql, p] : statements) sqlite3_finalize(p.stmt);
        for (auto& [sql, stmt] : fixed) sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
};

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr size_t kMostStatements = 256;

// How long the writer, the syncer and the replier look for more work before they sleep. Each
// request passes through all three, and waking a sleeping thread took about 40 us here, three
// times a request; a steady client (one connection: a request about every half millisecond)
// keeps them awake. With only a core or two, spinning would take the time of the threads
// that bring the work.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(1000);

// Tells the core that this is a spin-wait, so that it yields to its sibling thread and saves
// power; nothing on a processor without such a hint.
inline void cpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield" ::: "memory");
#endif
}

template <typename Ready>
void comesSoon(Ready ready) {
    static const bool worthIt = std::thread::hardware_concurrency() >= 4;
    if (!worthIt) return;
    const auto until = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    do {
        for (int i = 0; i < 32; ++i) {
            if (ready()) return;
            cpuRelax();
        }
    } while (std::chrono::steady_clock::now() < until);
}

bool bindAll(sqlite3_stmt* stmt, const Params& params) {
    for (size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i) + 1;
        int rc = SQLITE_OK;
        const Value& v = params[i];
        if (std::holds_alternative<std::nullptr_t>(v)) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (auto n = std::get_if<int64_t>(&v)) {
            rc = sqlite3_bind_int64(stmt, index, *n);
        } else if (auto d = std::get_if<double>(&v)) {
            rc = sqlite3_bind_double(stmt, index, *d);
        } else {
            const std::string& s = std::get<std::string>(v);
            rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

Value columnValue(sqlite3_stmt* stmt, int col) {
    switch (sqlite3_column_type(stmt, col)) {
        case SQLITE_INTEGER:
            return static_cast<int64_t>(sqlite3_column_int64(stmt, col));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, col);
        case SQLITE_NULL:
            return nullptr;
        default: {
            const unsigned char* text = sqlite3_column_text(stmt, col);
            int size = sqlite3_column_bytes(stmt, col);
            return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
        }
    }
}

// Runs a statement without parameters, prepared once per connection: the few that every job
// of a group commit runs.
bool stepOnce(SqliteConnection* c, const char* sql) {
    sqlite3_stmt*& stmt = c->fixed[sql];
    if (!stmt && sqlite3_prepare_v2(c->db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

}  // namespace

// Own: BEGIN IMMEDIATE .. COMMIT, holding the process's write lock. Read: a deferred
// transaction on a reader connection that runs read-only statements only. Savepoint: one job of
// a group commit; commit() releases the savepoint and the writer commits the whole.
enum class TxMode { Own, Read, Savepoint };

class SqliteTransaction : public StatementTransaction {
  public:
    SqliteTransaction(SqliteDatabase* owner, SqliteConnection* c, TxMode mode,
                      std::unique_lock<std::mutex> writeLock = {})
        : owner_(owner), c_(c), mode_(mode), writeLock_(std::move(writeLock)) {}

    ~SqliteTransaction() override {
        if (!done_) rollback();
        if (owner_) owner_->release(c_);
    }

    int64_t lastInsertId() override { return sqlite3_last_insert_rowid(c_->db); }

    bool commit() override {
        if (done_) return false;
        if (failed_) {
            rollback();
            return false;
        }
        done_ = true;
        bool committed = mode_ == TxMode::Savepoint ? stepOnce(c_, "RELEASE request")
                                                    : sqlite3_exec(c_->db, "COMMIT", nullptr,
                                                                   nullptr, nullptr) == SQLITE_OK;
        if (!committed) {
            log::line(std::string("commit failed: ") + sqlite3_errmsg(c_->db));
            done_ = false;
            rollback();
            return false;
        }
        return true;
    }

    bool readOnly() const override { return mode_ == TxMode::Read; }
    bool wantsWrite() const override { return wantsWrite_; }
    bool failed() const override { return failed_; }

  private:
    void rollback() {
        done_ = true;
        if (mode_ == TxMode::Savepoint) {
            // Undoes this job only; the jobs before it in the same commit keep their changes.
            stepOnce(c_, "ROLLBACK TO request");
            stepOnce(c_, "RELEASE request");
        } else if (mode_ == TxMode::Read) {
            // Nothing to undo: ending the snapshot is enough, and a prepared COMMIT does it for
            // less than parsing a ROLLBACK each time.
            if (!stepOnce(c_, "COMMIT")) stepOnce(c_, "ROLLBACK");
        } else {
            sqlite3_exec(c_->db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }

    void fail(std::string_view sql) {
        failed_ = true;
        std::string head(sql.substr(0, 80));
        for (char& ch : head) {
            if (ch == '\n') ch = ' ';
        }
        log::line(std::string("statement failed (") + sqlite3_errmsg(c_->db) + "): " + head);
    }

    const SqliteConnection::Prepared* prepared(std::string_view sql) {
        auto found = c_->statements.find(sql);
        if (found != c_->statements.end()) return &found->second;
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(c_->db, sql.data(), static_cast<int>(sql.size()), &stmt, &tail) !=
            SQLITE_OK) {
            return nullptr;
        }
        // Only single statements are kept; scripts (migrations) go through runScript.
        if (tail && tail != sql.data() + sql.size()) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        // A handler that writes values into its SQL would grow the cache without end.
        if (c_->statements.size() >= kMostStatements) {
            for (auto& [text, kept] : c_->statements) sqlite3_finalize(kept.stmt);
            c_->statements.clear();
        }
        auto names = std::make_shared<std::vector<std::string>>();
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            names->push_back(sqlite3_column_name(stmt, i));
        }
        SqliteConnection::Prepared kept{stmt, std::move(names), sqlite3_stmt_readonly(stmt) != 0,
                                        static_cast<size_t>(sqlite3_bind_parameter_count(stmt))};
        return &c_->statements.emplace(std::string(sql), std::move(kept)).first->second;
    }

    bool isScript(std::string_view sql) const {
        size_t semi = sql.find(';');
        return semi != std::string::npos &&
               sql.find_first_not_of(" \t\r\n;", semi) != std::string::npos;
    }

    // Rows go to `rows`, or only the first of them to `first`; the statement runs to its end
    // either way.
    void run(std::string_view sql, const Params& params, std::vector<Row>* rows,
             std::optional<Row>* first, int64_t* changed) override {
        if (done_ || failed_) {
            failed_ = true;
            return;
        }
        if (params.empty() && isScript(sql)) {
            if (mode_ == TxMode::Read) {
                wantsWrite_ = true;
                failed_ = true;
                return;
            }
            char* message = nullptr;
            if (sqlite3_exec(c_->db, std::string(sql).c_str(), nullptr, nullptr, &message) !=
                SQLITE_OK) {
                sqlite3_free(message);
                fail(sql);
                return;
            }
            if (changed) *changed = sqlite3_changes(c_->db);
            return;
        }
        const SqliteConnection::Prepared* statement = prepared(sql);
        if (!statement) {
            fail(sql);
            return;
        }
        sqlite3_stmt* stmt = statement->stmt;
        if (mode_ == TxMode::Read && !statement->readOnly) {
            wantsWrite_ = true;
            failed_ = true;
            return;
        }
        sqlite3_reset(stmt);
        // Parameters left unbound are null, not the last request's values.
        if (params.size() < statement->parameters) sqlite3_clear_bindings(stmt);
        if (!bindAll(stmt, params)) {
            fail(sql);
            return;
        }
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            if (!rows && !(first && !*first)) continue;
            int count = sqlite3_column_count(stmt);
            const auto& names = statement->names;
            std::vector<Value> values;
            values.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) values.push_back(columnValue(stmt, i));
            if (rows) {
                rows->emplace_back(names, std::move(values));
            } else {
                first->emplace(names, std::move(values));
            }
        }
        if (rc != SQLITE_DONE) {
            fail(sql);
            sqlite3_reset(stmt);
            return;
        }
        if (changed) *changed = sqlite3_changes(c_->db);
        sqlite3_reset(stmt);
    }

    SqliteDatabase* owner_;  // null for the writer's own connection, which is not pooled
    SqliteConnection* c_;
    TxMode mode_;
    std::unique_lock<std::mutex> writeLock_;
    bool failed_ = false;
    bool done_ = false;
    bool wantsWrite_ = false;
};

std::unique_ptr<SqliteDatabase> SqliteDatabase::open(const std::string& path, std::string& error) {
    // SQLite counts its memory under one process-wide lock unless told not to, which makes
    // every read wait for every other; set before its first use (else it says no, harmlessly).
    static const int unlocked = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)unlocked;
    std::unique_ptr<SqliteDatabase> db(new SqliteDatabase(path));
    SqliteConnection* first = db->connect(false, error);
    if (!first) return nullptr;
    db->release(first);
    return db;
}

bool SqliteDatabase::checkExisting(const std::string& path, bool emptyIsNew, std::string& error) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;  // none yet: a new database is made
        error = "cannot look at " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    if (info.st_size == 0) {
        // SQLite takes an empty file for a new database; after a stop this one held accounts,
        // so the store refuses it rather than begin again from nothing.
        if (emptyIsNew) return true;
        error = path +
                " is empty (0 bytes) but is not new; it was left as it is (start with "
                "--new-database to make a new database in it)";
        return false;
    }
    sqlite3* db = nullptr;
    // No CREATE: the file is there. A hot journal or log is still recovered, as any open would.
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    std::string problem;
    if (rc != SQLITE_OK) {
        problem = db ? sqlite3_errmsg(db) : "out of memory";
    } else {
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_stmt* stmt = nullptr;
        // The quick check reads every page once: it finds damaged pages and indexes, not only
        // a damaged header.
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) != SQLITE_OK) {
            problem = sqlite3_errmsg(db);
        } else {
            int step = sqlite3_step(stmt);
            if (step != SQLITE_ROW) {
                problem = sqlite3_errmsg(db);
            } else {
                const unsigned char* first = sqlite3_column_text(stmt, 0);
                std::string verdict = first ? reinterpret_cast<const char*>(first) : "";
                if (verdict != "ok") problem = verdict.substr(0, 200);
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if (problem.empty()) return true;
    error = path + " is damaged (" + problem + "); it was left as it is";
    return false;
}

SqliteDatabase::~SqliteDatabase() {
    // The writer commits what is queued, the syncer puts it on disk, the replier answers it.
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        stopping_ = true;
    }
    queued_.notify_all();
    if (writer_.joinable()) writer_.join();
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        syncStopping_ = true;
    }
    committedMore_.notify_all();
    if (syncer_.joinable()) syncer_.join();
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        replyStopping_ = true;
    }
    settledMore_.notify_all();
    if (replier_.joinable()) replier_.join();
    if (logFd_ >= 0) close(logFd_);
    delete writerConnection_;
    for (SqliteConnection* c : idle_) delete c;
    for (ReaderShard& shard : readerShards_) {
        for (SqliteConnection* c : shard.idle) delete c;
    }
}

SqliteConnection* SqliteDatabase::connect(bool reader, std::string& error) {
    auto c = std::make_unique<SqliteConnection>();
    c->reader = reader;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path_.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
        error = "cannot open " + path_ + ": " + (c->db ? sqlite3_errmsg(c->db) : "out of memory");
        return nullptr;
    }
    sqlite3_busy_timeout(c->db, kBusyTimeoutMs);
    // Currency and progress live here: every commit reaches the disk before it is answered.
    // A larger page cache (4 MB for each reader, of which there are up to two per event
    // thread, 64 MB for the writer) keeps the working set in memory instead of reading pages
    // back with a system call each; a mapping of the file was slower with many readers.
    const char* setup = reader ? "PRAGMA journal_mode=WAL; PRAGMA query_only=ON; "
                                 "PRAGMA cache_size=-4096;"
                               : "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                                 "PRAGMA foreign_keys=ON; "
                                 "PRAGMA cache_size=-65536;";
    char* message = nullptr;
    if (sqlite3_exec(c->db, setup, nullptr, nullptr, &message) != SQLITE_OK) {
        error = "cannot set up " + path_ + ": " + (message ? message : sqlite3_errmsg(c->db));
        sqlite3_free(message);
        return nullptr;
    }
    return c.release();
}

namespace {

// This thread's shard of the idle readers.
size_t readerShard(size_t shards) {
    static std::atomic<size_t> threads{0};
    thread_local const size_t mine = threads.fetch_add(1, std::memory_order_relaxed);
    return mine % shards;
}

}  // namespace

SqliteConnection* SqliteDatabase::acquire(bool reader, std::string& error) {
    if (reader) {
        ReaderShard& shard = readerShards_[readerShard(kReaderShards)];
        std::lock_guard<std::mutex> guard(shard.lock);
        if (!shard.idle.empty()) {
            SqliteConnection* c = shard.idle.back();
            shard.idle.pop_back();
            return c;
        }
    } else {
        std::lock_guard<std::mutex> guard(poolLock_);
        std::vector<SqliteConnection*>& pool = idle_;
        if (!pool.empty()) {
            SqliteConnection* c = pool.back();
            pool.pop_back();
            return c;
        }
    }
    return connect(reader, error);
}

void SqliteDatabase::release(SqliteConnection* connection) {
    if (connection->reader) {
        ReaderShard& shard = readerShards_[readerShard(kReaderShards)];
        std::lock_guard<std::mutex> guard(shard.lock);
        shard.idle.push_back(connection);
        return;
    }
    std::lock_guard<std::mutex> guard(poolLock_);
    idle_.push_back(connection);
}

std::unique_ptr<Transaction> SqliteDatabase::begin() {
    std::unique_lock<std::mutex> writeLock(writeLock_);
    std::string error;
    SqliteConnection* c = acquire(false, error);
    if (!c) {
        log::line("no database connection: " + error);
        return nullptr;
    }
    if (sqlite3_exec(c->db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        log::line(std::string("cannot begin a transaction: ") + sqlite3_errmsg(c->db));
        release(c);
        return nullptr;
    }
    return std::make_unique<SqliteTransaction>(this, c, TxMode::Own, std::move(writeLock));
}

std::unique_ptr<Transaction> SqliteDatabase::beginRead() {
    std::string error;
    SqliteConnection* c = acquire(true, error);
    if (!c) {
        log::line("no database connection: " + error);
        return nullptr;
    }
    if (!stepOnce(c, "BEGIN")) {
        log::line(std::string("cannot begin a read: ") + sqlite3_errmsg(c->db));
        release(c);
        return nullptr;
    }
    return std::make_unique<SqliteTransaction>(this, c, TxMode::Read);
}

void SqliteDatabase::startThreads() {
    writer_ = std::thread([this] { writerLoop(); });
    pthread_setname_np(writer_.native_handle(), "sprout-writer");
    syncer_ = std::thread([this] { syncLoop(); });
    pthread_setname_np(syncer_.native_handle(), "sprout-sync");
    replier_ = std::thread([this] { replyLoop(); });
    pthread_setname_np(replier_.native_handle(), "sprout-reply");
}

void SqliteDatabase::write(WriteJob job) {
    std::lock_guard<std::mutex> guard(queueLock_);
    if (!writer_.joinable()) startThreads();
    queue_.push_back(std::move(job));
    queueSize_.store(queue_.size(), std::memory_order_release);
    if (writerAsleep_) queued_.notify_one();
}

void SqliteDatabase::afterDurable(std::function<void()> then) {
    // Read after the caller's snapshot ended: every commit it could have seen had its number
    // taken before it became visible.
    uint64_t seen = visible_.load();
    if (durable_.load() >= seen) return then();
    std::unique_lock<std::mutex> guard(queueLock_);
    if (durable_.load() >= seen) {
        guard.unlock();
        return then();
    }
    unsynced_.push_back({seen, WriteJob{nullptr, [then = std::move(then)](bool) { then(); }}});
}

bool SqliteDatabase::syncIsIdle() {
    return committed_.load() <= durable_.load();
}

void SqliteDatabase::writerLoop() {
    std::vector<WriteJob> taken;
    for (;;) {
        // Jobs that have run wait in the open transaction while the syncer is busy, so that
        // each sync carries one commit of everything that ran in the meantime.
        comesSoon([this] {
            return queueSize_.load(std::memory_order_acquire) != 0 ||
                   (!ran_.empty() && syncIsIdle());
        });
        {
            std::unique_lock<std::mutex> guard(queueLock_);
            writerAsleep_ = true;
            queued_.wait(guard, [this] {
                return stopping_ || !queue_.empty() || (!ran_.empty() && syncIsIdle());
            });
            writerAsleep_ = false;
            if (queue_.empty() && ran_.empty()) return;  // stopping, and everything is done
            while (!queue_.empty() && ran_.size() + taken.size() < kMostJobsPerCommit) {
                taken.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
            queueSize_.store(queue_.size(), std::memory_order_release);
        }
        runJobs(taken);
        taken.clear();
        if (!ran_.empty() && (syncIsIdle() || ran_.size() >= kMostJobsPerCommit || stopping())) {
            commitRan();
        }
    }
}

bool SqliteDatabase::stopping() {
    std::lock_guard<std::mutex> guard(queueLock_);
    return stopping_;
}

void SqliteDatabase::settle(WriteJob job, bool durable) {
    std::vector<WriteJob> one;
    one.push_back(std::move(job));
    settle(one, durable);
}

void SqliteDatabase::settle(std::vector<WriteJob>& jobs, bool durable) {
    std::lock_guard<std::mutex> guard(queueLock_);
    for (WriteJob& job : jobs) settled_.emplace_back(std::move(job), durable);
    jobs.clear();
    settledSize_.store(settled_.size(), std::memory_order_release);
    if (replierAsleep_) settledMore_.notify_one();
}

void SqliteDatabase::runJobs(std::vector<WriteJob>& jobs) {
    if (jobs.empty()) return;
    std::string error;
    if (!writerConnection_) {
        writerConnection_ = connect(false, error);
        // The writer leaves the sync of each commit to the syncer, which makes it before any
        // answer that depends on it leaves; without a log of its own (not in WAL mode) the
        // store syncs in every commit as the other connections do.
        if (writerConnection_ && writerJournal() == "wal") {
            ownSync_ = sqlite3_exec(writerConnection_->db, "PRAGMA synchronous=NORMAL", nullptr,
                                    nullptr, nullptr) == SQLITE_OK;
        }
    }
    sqlite3* db = writerConnection_ ? writerConnection_->db : nullptr;
    if (!inTransaction_) {
        std::unique_lock<std::mutex> writeLock(writeLock_);
        if (!db || !stepOnce(writerConnection_, "BEGIN IMMEDIATE")) {
            log::line("cannot begin a group commit: " +
                      (db ? std::string(sqlite3_errmsg(db)) : "no database connection: " + error));
            settle(jobs, false);
            return;
        }
        writerHolds_ = std::move(writeLock);
        inTransaction_ = true;
    }
    for (WriteJob& job : jobs) {
        if (!inTransaction_) {
            // An error that ended the whole transaction (a full disk, no memory) took the
            // jobs before with it; the rest are not run.
            settle(std::move(job), false);
            continue;
        }
        if (!stepOnce(writerConnection_, "SAVEPOINT request")) {
            abandonTransaction("a savepoint failed");
            settle(std::move(job), false);
            continue;
        }
        {
            SqliteTransaction tx(nullptr, writerConnection_, TxMode::Savepoint);
            bool keep = false;
            try {
                keep = job.work(tx);
            } catch (const std::exception& e) {
                log::line(std::string("a write job failed: ") + e.what());
            }
            // A job that committed itself has kept its changes already; one that did not is
            // committed here when it keeps them and undone when it drops them.
            if (keep) tx.commit();
        }
        ran_.push_back(std::move(job));
        if (sqlite3_get_autocommit(db)) abandonTransaction("the transaction ended");
    }
}

void SqliteDatabase::abandonTransaction(const char* why) {
    sqlite3* db = writerConnection_->db;
    log::line("a group commit of " + std::to_string(ran_.size()) + " requests failed (" + why +
              "): " + sqlite3_errmsg(db));
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction_ = false;
    writerHolds_ = {};
    settle(ran_, false);
}

void SqliteDatabase::commitRan() {
    // SQLite's own checkpoint (every 1000 pages of log) runs inside this commit, on the writer:
    // nothing else adds to the log meanwhile, so it finishes and the log starts over from its
    // beginning. A checkpoint on a thread of its own never caught up with a writer that keeps
    // appending, and the log grew without end.
    // Numbered before it becomes visible, so that a read that sees it waits for its sync.
    uint64_t number = visible_.load() + 1;
    visible_.store(number);
    bool committed = stepOnce(writerConnection_, "COMMIT");
    if (!committed) {
        abandonTransaction("the commit failed");
    } else {
        inTransaction_ = false;
        writerHolds_ = {};
    }
    std::lock_guard<std::mutex> guard(queueLock_);
    // Whole jobs move on: what their work held (the request) is freed on the replier's thread.
    for (WriteJob& job : ran_) unsynced_.emplace_back(number, std::move(job));
    ran_.clear();
    committed_.store(number);
    if (syncerAsleep_) committedMore_.notify_one();
}

std::string SqliteDatabase::writerJournal() {
    sqlite3_stmt* stmt = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(writerConnection_->db, "PRAGMA journal_mode", -1, &stmt, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return mode;
}

bool SqliteDatabase::syncLog() {
    if (beforeSync_ && !beforeSync_()) return false;
    if (!ownSync_) return true;
    if (logFd_ < 0) {
        // The log exists from the first commit on and stays while the writer's connection is
        // open. Its name, and so the directory, was synced by SQLite when it wrote its header.
        logFd_ = ::open((path_ + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
        if (logFd_ < 0) return false;
    }
    return fdatasync(logFd_) == 0;
}

void SqliteDatabase::syncLoop() {
    for (;;) {
        comesSoon([this] { return !syncIsIdle(); });
        uint64_t target = 0;
        {
            std::unique_lock<std::mutex> guard(queueLock_);
            syncerAsleep_ = true;
            committedMore_.wait(guard, [this] { return syncStopping_ || !syncIsIdle(); });
            syncerAsleep_ = false;
            if (syncIsIdle()) return;  // stopping, and everything is synced
            target = committed_.load();
        }
        if (!syncLog()) {
            // What the commits wrote may or may not be on disk, and a later sync may report
            // success without it: nothing answered can be promised any more. Stopping here
            // loses nothing answered; SQLite recovers the log as it is on the next start.
            log::line(std::string("cannot sync the database log: ") + std::strerror(errno) +
                      "; stopping");
            std::abort();
        }
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            durable_.store(target);
            auto firstUnsynced = std::stable_partition(
                unsynced_.begin(), unsynced_.end(),
                [target](const auto& waiting) { return waiting.first <= target; });
            for (auto it = unsynced_.begin(); it != firstUnsynced; ++it) {
                settled_.emplace_back(std::move(it->second), true);
            }
            unsynced_.erase(unsynced_.begin(), firstUnsynced);
            settledSize_.store(settled_.size(), std::memory_order_release);
            if (replierAsleep_) settledMore_.notify_one();
            if (writerAsleep_) queued_.notify_one();
        }
    }
}

void SqliteDatabase::replyLoop() {
    std::vector<std::pair<WriteJob, bool>> now;
    for (;;) {
        comesSoon([this] { return settledSize_.load(std::memory_order_acquire) != 0; });
        {
            std::unique_lock<std::mutex> guard(queueLock_);
            replierAsleep_ = true;
            settledMore_.wait(guard, [this] { return replyStopping_ || !settled_.empty(); });
            replierAsleep_ = false;
            if (settled_.empty()) return;
            now.swap(settled_);
            settledSize_.store(0, std::memory_order_release);
        }
        for (auto& [job, durable] : now) job.done(durable);
        now.clear();
    }
}

}  // namespace server
