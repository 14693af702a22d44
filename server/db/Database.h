// The store behind the server: a database hands out transactions, and every request works in
// exactly one. Two engines stand behind it: SQLite (one file, the default) and PostgreSQL
// (any number of server processes on one database). Statements are written once, in the SQL
// both accept, with '?' or '?N' placeholders.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using Value = std::variant<std::nullptr_t, int64_t, double, std::string>;
using Params = std::vector<Value>;

// One result row; columns are found by position or by name.
class Row {
  public:
    Row() = default;
    Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<Value> values)
        : names_(std::move(names)), values_(std::move(values)) {}

    size_t size() const { return values_.size(); }
    // The column's index, or -1 when the row has no column of that name.
    int column(std::string_view name) const;
    const Value& at(size_t col) const;
    bool isNull(size_t col) const;

    // Integers as they are, reals truncated, texts by their leading decimal digits, null as 0;
    // 0 for a column that does not exist.
    int64_t getInt(size_t col) const;
    int64_t getInt(std::string_view name) const;
    // Texts as they are, numbers in decimal, null as "".
    std::string getText(size_t col) const;
    std::string getText(std::string_view name) const;

  private:
    std::shared_ptr<const std::vector<std::string>> names_;
    std::vector<Value> values_;
};

// Statements use '?' placeholders bound in order from `params`. A statement that fails logs one
// line and marks the transaction failed: later statements do nothing and commit() refuses, so a
// handler need not check each call to stay all-or-nothing. Destroyed without a commit, the
// transaction rolls back.
class Transaction {
  public:
    virtual ~Transaction() = default;

    // Rows changed, or -1 when the statement failed.
    virtual int64_t exec(std::string_view sql, const Params& params = {}) = 0;
    // All rows; empty when the statement failed.
    virtual std::vector<Row> query(std::string_view sql, const Params& params = {}) = 0;
    // The first row, or nothing.
    virtual std::optional<Row> queryOne(std::string_view sql, const Params& params = {}) = 0;
    // A statement whose outcome the caller needs no more than that it worked: it runs by the
    // commit at the latest (on a database server, in the same trip), and when it fails, the
    // transaction is failed and the commit refuses. At once by default.
    virtual void execBeforeCommit(std::string_view sql, const Params& params = {}) {
        exec(sql, params);
    }
    // The row id of the last INSERT in this transaction.
    virtual int64_t lastInsertId() = 0;
    // True once the changes are durable. False, rolled back, when a statement failed earlier
    // or the commit itself failed.
    virtual bool commit() = 0;
    virtual bool failed() const = 0;
    // A read transaction runs no statement that would write: the statement fails quietly and
    // wantsWrite() turns true, so the caller can run the whole request again as a write.
    virtual bool readOnly() const { return false; }
    virtual bool wantsWrite() const { return false; }
};

// A transaction whose statements all go through one run(): the three ways to run a statement,
// and what each returns once the transaction has failed, are the same for every store.
class StatementTransaction : public Transaction {
  public:
    int64_t exec(std::string_view sql, const Params& params = {}) override {
        int64_t changed = -1;
        run(sql, params, nullptr, nullptr, &changed);
        return failed() ? -1 : changed;
    }
    std::vector<Row> query(std::string_view sql, const Params& params = {}) override {
        std::vector<Row> rows;
        run(sql, params, &rows, nullptr, nullptr);
        if (failed()) rows.clear();
        return rows;
    }
    std::optional<Row> queryOne(std::string_view sql, const Params& params = {}) override {
        std::optional<Row> first;
        run(sql, params, nullptr, &first, nullptr);
        if (failed()) return std::nullopt;
        return first;
    }

  protected:
    // Runs one statement, filling whichever of the rows, the first row and the count of changed
    // rows it is given; a failure marks the transaction failed.
    virtual void run(std::string_view sql, const Params& params, std::vector<Row>* rows,
                     std::optional<Row>* first, int64_t* changed) = 0;
};

// One request's share of a group commit.
struct WriteJob {
    // Runs in its own savepoint of a transaction shared with other jobs; returns true to keep
    // its changes, false to drop them: the store commits `tx` for it, or undoes it (a work that
    // committed `tx` itself has kept them). Must not block on anything else.
    std::function<bool(Transaction& tx)> work;
    // Called once the shared transaction is over: `durable` is true when it reached the disk.
    // A job whose work kept its changes may announce them only when `durable` is true.
    std::function<void(bool durable)> done;
    // Its writes are each a guarded update of one row or an insert (Route::exactByRow): a store
    // that isolates writers by serializable transactions may run it at read committed, where
    // the row lock alone keeps it exact.
    bool exactByRow = false;
};

// Which SQL a store speaks, for the few places that differ (the schema's steps).
enum class Dialect { Sqlite, Postgresql };

class Database {
  public:
    virtual ~Database() = default;
    virtual Dialect dialect() const { return Dialect::Sqlite; }
    // A write transaction (it takes the write lock at once, so two requests never interleave
    // their read-then-update steps). Nothing when the store cannot start one.
    virtual std::unique_ptr<Transaction> begin() = 0;
    // A read-only snapshot that never waits for a writer; a plain transaction by default.
    virtual std::unique_ptr<Transaction> beginRead() { return begin(); }
    // A write transaction that also holds the store's schema lock, so that servers starting
    // together bring the schema up to date one at a time. A plain begin() by default, where
    // begin() already excludes every other writer.
    virtual std::unique_ptr<Transaction> beginSchema() { return begin(); }
    // Runs the job's work and then its done, perhaps on another thread and together with other
    // jobs in one commit. By default at once, alone, in begin().
    virtual void write(WriteJob job);
    // Runs `then` once every change that a read ended just before could have seen is on disk
    // (at once unless a commit is still being synced), so that no answer shows a change that
    // a crash could still undo. By default at once.
    virtual void afterDurable(std::function<void()> then) { then(); }
};

}  // namespace server
