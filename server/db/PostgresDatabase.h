// The PostgreSQL store: any number of server processes, on any machines, share one database.
// Every write runs in a serializable transaction on one of the store's writer connections and
// is run again from the start when PostgreSQL reports a serialisation failure or a deadlock,
// so the rules' read-then-write steps hold across processes as they do under SQLite's single
// writer; a write exact by its rows alone (a plain spend) runs at read committed, where its
// guarded update waits for the row. A commit returns once PostgreSQL has flushed it
// (synchronous_commit is set on every connection), and a change is visible to others only
// after that, so a read never shows what a crash could undo. Reads run on the calling thread in
// a repeatable-read, read-only transaction. Writer threads, each with its connection, are
// started as writes come in at once, up to the number asked for.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "db/Database.h"

namespace server {

struct PgConnection;

class PostgresDatabase : public Database {
  public:
    // `url` is a libpq connection string or URL (postgresql://...). `writers` connections run
    // the writes, each on a thread of its own. Nothing, with the reason in `error`, when the
    // first connection cannot be made.
    static std::unique_ptr<PostgresDatabase> open(const std::string& url, int writers,
                                                  std::string& error);
    // Finishes every queued write first.
    ~PostgresDatabase() override;

    Dialect dialect() const override { return Dialect::Postgresql; }
    std::unique_ptr<Transaction> begin() override;
    std::unique_ptr<Transaction> beginRead() override;
    std::unique_ptr<Transaction> beginSchema() override;
    void write(WriteJob job) override;

    // A write job is run at most this many times when each run meets a serialisation failure.
    static constexpr int kMostAttempts = 64;
    // Writer connections at the most when none are asked for; they are opened as writes come
    // in at once, so a quiet server holds few.
    static constexpr int kDefaultWriters = 64;

    // True for a URL that names this store rather than an SQLite file.
    static bool isUrl(const std::string& text);

  private:
    friend class PgTransaction;
    PostgresDatabase(std::string url, int writers) : url_(std::move(url)), writers_(writers) {}

    PgConnection* acquire(std::string& error);
    void release(PgConnection* c);
    PgConnection* connect(std::string& error);
    std::unique_ptr<Transaction> start(PgConnection* c, int mode);
    void writerLoop();
    void runJob(PgConnection*& c, WriteJob& job);

    std::string url_;
    int writers_;
    std::mutex poolLock_;
    std::vector<PgConnection*> idle_;

    std::mutex queueLock_;
    std::condition_variable queued_;
    std::deque<WriteJob> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    int idleWriters_ = 0;
    // Write jobs run again after a serialisation failure or a deadlock, for the log at the end.
    std::atomic<int64_t> retries_{0};
};

}  // namespace server
