#include "db/PostgresDatabase.h"

#include <libpq-fe.h>
#include <pthread.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <unordered_map>

#include "Log.h"

namespace server {

struct PgConnection {
    PGconn* conn = nullptr;
    // Prepared once per connection, by the statement's text and its parameters' types.
    struct Prepared {
        std::string name;
        std::shared_ptr<const std::vector<std::string>> names;  // made from the first result
        bool readOnly = false;
    };
    std::unordered_map<std::string, Prepared> statements;
    int nextName = 0;
    // A read's ROLLBACK was sent and its answer is still to be taken (before the next use).
    bool ending = false;
    // Left in an unknown state (a pipeline that did not finish): never used again.
    bool broken = false;

    ~PgConnection() {
        if (conn) PQfinish(conn);
    }
};

namespace {

constexpr size_t kMostStatements = 256;
constexpr const char* kBeginWrite = "BEGIN ISOLATION LEVEL SERIALIZABLE";
// A write exact by its rows: its guarded UPDATE waits for the row's lock and checks the latest
// committed balance, as pgbench's own transaction does.
constexpr const char* kBeginByRow = "BEGIN ISOLATION LEVEL READ COMMITTED";
constexpr const char* kBeginRead = "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY";
// The lock servers take while they bring the schema up to date ("sprt" in ASCII).
constexpr int64_t kSchemaLock = 0x73707274;

// PostgreSQL's type numbers (pg_type.oid) of the results and parameters that matter here.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// '?' and '?N' as '$N'; text in quotes is left alone.
std::string translate(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 8);
    int next = 0;
    char quote = 0;
    for (size_t i = 0; i < sql.size(); ++i) {
        char ch = sql[i];
        if (quote) {
            out += ch;
            if (ch == quote) quote = 0;
            continue;
        }
        if (ch == '\'' || ch == '"') {
            quote = ch;
            out += ch;
            continue;
        }
        if (ch != '?') {
            out += ch;
            continue;
        }
        size_t digits = i + 1;
        while (digits < sql.size() && sql[digits] >= '0' && sql[digits] <= '9') ++digits;
        out += '$';
        if (digits > i + 1) {
            out.append(sql.substr(i + 1, digits - i - 1));
            i = digits - 1;
        } else {
            out += std::to_string(++next);
        }
    }
    return out;
}

bool startsWithWord(std::string_view sql, std::string_view word) {
    size_t at = sql.find_first_not_of(" \t\r\n(");
    if (at == std::string_view::npos || sql.size() - at < word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i) {
        char c = sql[at + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != word[i]) return false;
    }
    return true;
}

bool readsOnly(std::string_view sql) {
    return startsWithWord(sql, "SELECT") || startsWithWord(sql, "VALUES") ||
           startsWithWord(sql, "SHOW");
}

bool isScript(std::string_view sql) {
    size_t semi = sql.find(';');
    return semi != std::string_view::npos &&
           sql.find_first_not_of(" \t\r\n;", semi) != std::string_view::npos;
}

Value cellValue(const PGresult* res, int row, int col) {
    if (PQgetisnull(res, row, col)) return nullptr;
    const char* text = PQgetvalue(res, row, col);
    size_t size = static_cast<size_t>(PQgetlength(res, row, col));
    switch (PQftype(res, col)) {
        case kBool:
            return int64_t{text[0] == 't' ? 1 : 0};
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid: {
            int64_t n = 0;
            std::from_chars(text, text + size, n);
            return n;
        }
        case kNumeric: {
            // SUM of integers is a numeric; a whole one reads as an integer.
            if (!std::memchr(text, '.', size)) {
                int64_t n = 0;
                if (std::from_chars(text, text + size, n).ec == std::errc()) return n;
            }
            return std::strtod(text, nullptr);
        }
        case kFloat4:
        case kFloat8:
            return std::strtod(text, nullptr);
        default:
            return std::string(text, size);
    }
}

// Serialisation failure and deadlock: the transaction can be run again as it is.
bool retryable(const PGresult* res) {
    const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& ch : text) {
        if (ch == '\n') ch = ' ';
    }
    return text;
}

// Runs a statement without parameters and result; true when it went through.
bool simple(PGconn* conn, const char* sql) {
    PGresult* res = PQexec(conn, sql);
    bool ok = PQresultStatus(res) == PGRES_COMMAND_OK || PQresultStatus(res) == PGRES_TUPLES_OK;
    PQclear(res);
    return ok;
}

// One statement of a pipeline: a text without parameters, or a prepared statement's name and
// its parameters as texts.
struct Piped {
    const char* text = nullptr;
    const char* prepared = nullptr;
    int count = 0;
    const char* const* values = nullptr;
};

// Sends the statements in one trip and takes their results, in order (null for one that gave
// none). The connection comes out of pipeline mode, or is marked broken.
std::vector<PGresult*> pipeline(PgConnection* c, const std::vector<Piped>& statements) {
    std::vector<PGresult*> results(statements.size(), nullptr);
    PGconn* conn = c->conn;
    if (PQenterPipelineMode(conn) != 1) {
        c->broken = true;
        return results;
    }
    bool sent = true;
    for (const Piped& p : statements) {
        sent =
            sent &&
            (p.prepared
                 ? PQsendQueryPrepared(conn, p.prepared, p.count, p.values, nullptr, nullptr, 0)
                 : PQsendQueryParams(conn, p.text, 0, nullptr, nullptr, nullptr, nullptr, 0)) == 1;
    }
    sent = sent && PQpipelineSync(conn) == 1;
    bool synced = false;
    if (sent) {
        for (PGresult*& result : results) {
            // Each statement's results end with a null; the first one is kept.
            for (PGresult* res; (res = PQgetResult(conn));) {
                if (!result) {
                    result = res;
                } else {
                    PQclear(res);
                }
            }
        }
        PGresult* sync = PQgetResult(conn);
        synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
        PQclear(sync);
    }
    if (!synced || PQexitPipelineMode(conn) != 1) c->broken = true;
    return results;
}

}  // namespace

enum PgMode { kWrite, kRead, kSchema };

class PgTransaction : public StatementTransaction {
  public:
    // `begin` is sent with the first statement, in the same trip.
    PgTransaction(PostgresDatabase* owner, PgConnection* c, int mode, const char* begin = nullptr)
        : owner_(owner), c_(c), mode_(mode), begin_(begin) {}

    ~PgTransaction() override {
        if (!done_ && !begin_) {
            if (mode_ == kRead && owner_ && !c_->broken && PQsendQuery(c_->conn, "ROLLBACK") == 1) {
                // A read has nothing to undo: its answer goes out without waiting for the
                // end, which the next use of the connection takes.
                c_->ending = true;
            } else {
                simple(c_->conn, "ROLLBACK");
            }
        }
        if (owner_) owner_->release(c_);
    }

    int64_t lastInsertId() override {
        std::optional<Row> row = queryOne("SELECT lastval()", {});
        return row ? row->getInt(size_t{0}) : 0;
    }

    void execBeforeCommit(std::string_view sql, const Params& params) override {
        if (done_ || failed_) {
            failed_ = true;
            return;
        }
        if (mode_ == kRead) {
            wantsWrite_ = true;
            failed_ = true;
            return;
        }
        thread_local std::string key;
        thread_local std::vector<Oid> types;
        const PgConnection::Prepared* statement = prepared(sql, params, key, types);
        if (!statement) return;
        Deferred later{statement->name, std::string(sql.substr(0, 80)), {}, {}};
        bindTexts(params, later.texts, later.isNull);
        deferred_.push_back(std::move(later));
    }

    bool commit() override {
        if (done_) return false;
        done_ = true;
        if (failed_) {
            if (!begin_) simple(c_->conn, "ROLLBACK");
            return false;
        }
        if (begin_ && deferred_.empty()) return true;  // nothing was sent, nothing to keep
        // The deferred statements and the COMMIT go in one trip (after the BEGIN, when nothing
        // has been sent yet); a failing statement leaves the rest unrun.
        std::vector<Piped> statements;
        std::vector<std::vector<const char*>> values(deferred_.size());
        if (begin_) statements.push_back(Piped{begin_, nullptr, 0, nullptr});
        for (size_t i = 0; i < deferred_.size(); ++i) {
            const Deferred& d = deferred_[i];
            for (size_t k = 0; k < d.texts.size(); ++k) {
                values[i].push_back(d.isNull[k] ? nullptr : d.texts[k].c_str());
            }
            statements.push_back(Piped{nullptr, d.name.c_str(), static_cast<int>(values[i].size()),
                                       values[i].data()});
        }
        statements.push_back(Piped{"COMMIT", nullptr, 0, nullptr});
        std::vector<PGresult*> results;
        if (statements.size() == 1) {
            results.push_back(PQexec(c_->conn, "COMMIT"));
        } else {
            results = pipeline(c_, statements);
        }
        const size_t first = begin_ ? 1 : 0;
        bool begun = !begin_ || PQresultStatus(results[0]) == PGRES_COMMAND_OK;
        begin_ = nullptr;
        if (!begun) {
            log::line("cannot begin a transaction: " + oneLine(PQerrorMessage(c_->conn)));
            failed_ = true;
        }
        for (size_t i = first; begun && i + 1 < results.size(); ++i) {
            ExecStatusType status = PQresultStatus(results[i]);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
                fail(results[i], deferred_[i - first].head);
                break;
            }
        }
        PGresult* res = results.back();
        // A transaction that had failed inside PostgreSQL ends with "ROLLBACK" instead.
        bool committed = !failed_ && PQresultStatus(res) == PGRES_COMMAND_OK &&
                         std::strcmp(PQcmdStatus(res), "COMMIT") == 0;
        if (!committed && !failed_) {
            failed_ = true;
            if (retryable(res)) {
                retry_ = true;
            } else {
                log::line("commit failed: " + oneLine(PQerrorMessage(c_->conn)));
            }
        }
        for (PGresult* r : results) PQclear(r);
        // Left inside a failed transaction (a statement before the COMMIT failed).
        if (!c_->broken && PQtransactionStatus(c_->conn) != PQTRANS_IDLE) {
            simple(c_->conn, "ROLLBACK");
        }
        return committed;
    }

    bool failed() const override { return failed_; }
    bool readOnly() const override { return mode_ == kRead; }
    // Nothing was sent: the transaction has not begun in PostgreSQL.
    bool unsent() const { return begin_ != nullptr; }
    bool wantsWrite() const override { return wantsWrite_; }
    // A serialisation failure or deadlock ended it: running the whole job again may succeed.
    bool retry() const { return retry_; }

  private:
    void fail(const PGresult* res, std::string_view sql) {
        failed_ = true;
        if (retryable(res)) {
            retry_ = true;
            return;
        }
        std::string head(sql.substr(0, 80));
        log::line("statement failed (" + oneLine(PQerrorMessage(c_->conn)) + "): " + oneLine(head));
    }

    const PgConnection::Prepared* prepared(std::string_view sql, const Params& params,
                                           std::string& key, std::vector<Oid>& types) {
        key.assign(sql);
        key += '\x01';
        types.clear();
        for (const Value& v : params) {
            Oid type = std::holds_alternative<int64_t>(v)  ? kInt8
                       : std::holds_alternative<double>(v) ? kFloat8
                                                           : 0;  // text and null: from context
            types.push_back(type);
            key += type == kInt8 ? 'i' : type == kFloat8 ? 'd' : '-';
        }
        auto found = c_->statements.find(key);
        if (found != c_->statements.end()) return &found->second;
        // A handler that writes values into its SQL would grow the cache without end.
        if (c_->statements.size() >= kMostStatements) {
            simple(c_->conn, "DEALLOCATE ALL");
            c_->statements.clear();
        }
        std::string name = "s" + std::to_string(++c_->nextName);
        std::string text = translate(sql);
        PGresult* res = PQprepare(c_->conn, name.c_str(), text.c_str(),
                                  static_cast<int>(types.size()), types.data());
        bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
        if (!ok) fail(res, sql);
        PQclear(res);
        if (!ok) return nullptr;
        PgConnection::Prepared kept{std::move(name), nullptr, readsOnly(sql)};
        return &c_->statements.emplace(key, std::move(kept)).first->second;
    }

    static void bindTexts(const Params& params, std::vector<std::string>& texts,
                          std::vector<bool>& isNull) {
        texts.resize(params.size());
        isNull.assign(params.size(), false);
        for (size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            if (std::holds_alternative<std::nullptr_t>(v)) {
                isNull[i] = true;
            } else if (auto n = std::get_if<int64_t>(&v)) {
                texts[i] = std::to_string(*n);
            } else if (auto d = std::get_if<double>(&v)) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.17g", *d);
                texts[i] = buf;
            } else {
                texts[i] = std::get<std::string>(v);
            }
        }
    }

    // Sends the BEGIN that is still to be sent, on its own; false when it failed.
    bool beginNow() {
        const char* begin = begin_;
        begin_ = nullptr;
        if (simple(c_->conn, begin)) return true;
        log::line("cannot begin a transaction: " + oneLine(PQerrorMessage(c_->conn)));
        failed_ = true;
        return false;
    }

    // Runs a prepared statement, in one trip with the BEGIN when that is still to be sent.
    PGresult* execute(const char* name, int count, const char* const* values) {
        if (!begin_) return PQexecPrepared(c_->conn, name, count, values, nullptr, nullptr, 0);
        const char* begin = begin_;
        begin_ = nullptr;
        std::vector<PGresult*> results =
            pipeline(c_, {Piped{begin, nullptr, 0, nullptr}, Piped{nullptr, name, count, values}});
        if (PQresultStatus(results[0]) != PGRES_COMMAND_OK) {
            log::line("cannot begin a transaction: " + oneLine(PQerrorMessage(c_->conn)));
            PQclear(results[0]);
            PQclear(results[1]);
            failed_ = true;
            return nullptr;
        }
        PQclear(results[0]);
        return results[1];
    }

    void run(std::string_view sql, const Params& params, std::vector<Row>* rows,
             std::optional<Row>* first, int64_t* changed) override {
        if (done_ || failed_) {
            failed_ = true;
            return;
        }
        if (mode_ == kRead && !readsOnly(sql)) {
            // Not sent: the caller runs the whole request again as a write.
            wantsWrite_ = true;
            failed_ = true;
            return;
        }
        PGresult* res = nullptr;
        if (params.empty() && isScript(sql)) {
            if (begin_ && !beginNow()) return;
            res = PQexec(c_->conn, std::string(sql).c_str());
        } else {
            thread_local std::string key;
            thread_local std::vector<Oid> types;
            const PgConnection::Prepared* statement = prepared(sql, params, key, types);
            if (!statement) return;
            thread_local std::vector<std::string> texts;
            thread_local std::vector<bool> isNull;
            thread_local std::vector<const char*> values;
            bindTexts(params, texts, isNull);
            values.resize(params.size());
            for (size_t i = 0; i < params.size(); ++i) {
                values[i] = isNull[i] ? nullptr : texts[i].c_str();
            }
            res = execute(statement->name.c_str(), static_cast<int>(params.size()), values.data());
            if (!res && failed_) return;
            if (PQresultStatus(res) == PGRES_TUPLES_OK && !statement->names) {
                auto names = std::make_shared<std::vector<std::string>>();
                for (int col = 0; col < PQnfields(res); ++col) names->push_back(PQfname(res, col));
                const_cast<PgConnection::Prepared*>(statement)->names = std::move(names);
            }
            if (PQresultStatus(res) == PGRES_TUPLES_OK) {
                collect(res, statement->names, rows, first);
                PQclear(res);
                return;
            }
        }
        ExecStatusType status = PQresultStatus(res);
        if (status == PGRES_TUPLES_OK) {
            auto names = std::make_shared<std::vector<std::string>>();
            for (int col = 0; col < PQnfields(res); ++col) names->push_back(PQfname(res, col));
            collect(res, names, rows, first);
        } else if (status == PGRES_COMMAND_OK || status == PGRES_EMPTY_QUERY) {
            if (changed) {
                const char* count = PQcmdTuples(res);
                *changed = *count ? std::atoll(count) : 0;
            }
        } else {
            fail(res, sql);
        }
        PQclear(res);
    }

    static void collect(const PGresult* res,
                        const std::shared_ptr<const std::vector<std::string>>& names,
                        std::vector<Row>* rows, std::optional<Row>* first) {
        int count = PQntuples(res);
        int columns = PQnfields(res);
        for (int r = 0; r < count; ++r) {
            std::vector<Value> values;
            values.reserve(static_cast<size_t>(columns));
            for (int col = 0; col < columns; ++col) values.push_back(cellValue(res, r, col));
            if (first) {
                *first = Row(names, std::move(values));
                return;
            }
            if (rows) rows->emplace_back(names, std::move(values));
        }
    }

    // A statement whose result nobody reads, sent with the COMMIT.
    struct Deferred {
        std::string name;
        std::string head;  // the start of its text, for the log
        std::vector<std::string> texts;
        std::vector<bool> isNull;
    };

    PostgresDatabase* owner_;
    PgConnection* c_;
    int mode_;
    const char* begin_;
    std::vector<Deferred> deferred_;
    bool done_ = false;
    bool failed_ = false;
    bool retry_ = false;
    bool wantsWrite_ = false;
};

bool PostgresDatabase::isUrl(const std::string& text) {
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

std::unique_ptr<PostgresDatabase> PostgresDatabase::open(const std::string& url, int writers,
                                                         std::string& error) {
    std::unique_ptr<PostgresDatabase> db(new PostgresDatabase(url, writers > 0 ? writers : 1));
    PgConnection* first = db->connect(error);
    if (!first) return nullptr;
    db->release(first);
    return db;
}

PostgresDatabase::~PostgresDatabase() {
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
    for (PgConnection* c : idle_) delete c;
    if (int64_t retried = retries_.load()) {
        log::line(std::to_string(retried) +
                  " write runs were redone after a serialisation failure or a deadlock");
    }
}

PgConnection* PostgresDatabase::connect(std::string& error) {
    auto c = std::make_unique<PgConnection>();
    c->conn = PQconnectdb(url_.c_str());
    if (!c->conn || PQstatus(c->conn) != CONNECTION_OK) {
        // The message names the host and the user, never the password.
        error = "cannot connect to PostgreSQL: " +
                (c->conn ? oneLine(PQerrorMessage(c->conn)) : std::string("out of memory"));
        return nullptr;
    }
    // Every commit is flushed to disk before it returns, whatever the server's default; the
    // statements' own text is kept out of PostgreSQL's notices.
    if (!simple(c->conn, "SET synchronous_commit = on") ||
        !simple(c->conn, "SET client_min_messages = warning")) {
        error = "cannot set up the PostgreSQL connection: " + oneLine(PQerrorMessage(c->conn));
        return nullptr;
    }
    return c.release();
}

PgConnection* PostgresDatabase::acquire(std::string& error) {
    {
        std::lock_guard<std::mutex> guard(poolLock_);
        while (!idle_.empty()) {
            PgConnection* c = idle_.back();
            idle_.pop_back();
            if (c->ending) {
                // The read before it sent its end without waiting; its answer is taken here.
                for (PGresult* res; (res = PQgetResult(c->conn));) PQclear(res);
                c->ending = false;
            }
            if (PQstatus(c->conn) == CONNECTION_OK &&
                PQtransactionStatus(c->conn) == PQTRANS_IDLE) {
                return c;
            }
            delete c;  // lost (the database restarted): a new one takes its place
        }
    }
    return connect(error);
}

void PostgresDatabase::release(PgConnection* c) {
    // A connection left inside a transaction (it broke mid-way) is not handed out again; one
    // whose read is still ending is looked at when it is next taken.
    if (c->broken || PQstatus(c->conn) != CONNECTION_OK ||
        (!c->ending && PQtransactionStatus(c->conn) != PQTRANS_IDLE)) {
        delete c;
        return;
    }
    std::lock_guard<std::mutex> guard(poolLock_);
    idle_.push_back(c);
}

std::unique_ptr<Transaction> PostgresDatabase::start(PgConnection* c, int mode) {
    const char* begin = mode == kRead ? kBeginRead : kBeginWrite;
    // Reads and writes send their BEGIN with their first statement.
    if (mode != kSchema) return std::make_unique<PgTransaction>(this, c, mode, begin);
    if (!simple(c->conn, begin) ||
        !simple(c->conn,
                ("SELECT pg_advisory_xact_lock(" + std::to_string(kSchemaLock) + ")").c_str())) {
        log::line("cannot begin a transaction: " + oneLine(PQerrorMessage(c->conn)));
        simple(c->conn, "ROLLBACK");
        release(c);
        return nullptr;
    }
    return std::make_unique<PgTransaction>(this, c, mode);
}

std::unique_ptr<Transaction> PostgresDatabase::begin() {
    std::string error;
    PgConnection* c = acquire(error);
    if (!c) {
        log::line("no database connection: " + error);
        return nullptr;
    }
    return start(c, kWrite);
}

std::unique_ptr<Transaction> PostgresDatabase::beginRead() {
    std::string error;
    PgConnection* c = acquire(error);
    if (!c) {
        log::line("no database connection: " + error);
        return nullptr;
    }
    return start(c, kRead);
}

std::unique_ptr<Transaction> PostgresDatabase::beginSchema() {
    std::string error;
    PgConnection* c = acquire(error);
    if (!c) {
        log::line("no database connection: " + error);
        return nullptr;
    }
    return start(c, kSchema);
}

void PostgresDatabase::write(WriteJob job) {
    std::lock_guard<std::mutex> guard(queueLock_);
    queue_.push_back(std::move(job));
    // A writer (and its connection) more only when every one is busy.
    if (queue_.size() > static_cast<size_t>(idleWriters_) &&
        threads_.size() < static_cast<size_t>(writers_)) {
        threads_.emplace_back([this] { writerLoop(); });
        pthread_setname_np(threads_.back().native_handle(), "sprout-pgwrite");
    }
    queued_.notify_one();
}

void PostgresDatabase::writerLoop() {
    PgConnection* c = nullptr;
    for (;;) {
        WriteJob job;
        {
            std::unique_lock<std::mutex> guard(queueLock_);
            ++idleWriters_;
            queued_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
            --idleWriters_;
            if (queue_.empty()) break;  // stopping, and everything is done
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        runJob(c, job);
    }
    delete c;
}

void PostgresDatabase::runJob(PgConnection*& c, WriteJob& job) {
    thread_local std::minstd_rand jitter(std::random_device{}());
    for (int attempt = 1;; ++attempt) {
        if (c && (c->broken || PQstatus(c->conn) != CONNECTION_OK)) {
            delete c;
            c = nullptr;
        }
        std::string error;
        if (!c) c = connect(error);
        if (!c) {
            log::line("no database connection: " + error);
            job.done(false);
            return;
        }
        bool again = false;
        {
            PgTransaction tx(nullptr, c, kWrite, job.exactByRow ? kBeginByRow : kBeginWrite);
            bool keep = false;
            try {
                keep = job.work(tx);
            } catch (const std::exception& e) {
                log::line(std::string("a write job failed: ") + e.what());
            }
            // As in every store: kept changes are committed, dropped ones undone (a work that
            // committed itself has kept them).
            if (keep) tx.commit();
            again = tx.retry();
        }
        if (!again) break;
        retries_.fetch_add(1);
        if (attempt >= kMostAttempts) {
            log::line("a write gave up after " + std::to_string(attempt) +
                      " serialisation failures");
            break;
        }
        // The transactions it met are finishing; a short, growing and uneven wait keeps the
        // same ones from meeting again.
        std::uniform_int_distribution<int> wait(0, 50 * std::min(attempt, 20));
        std::this_thread::sleep_for(std::chrono::microseconds(wait(jitter)));
    }
    // The work committed (or refused) on its own; what it committed is on disk.
    job.done(true);
}

}  // namespace server
