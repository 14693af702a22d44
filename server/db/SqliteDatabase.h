// The SQLite store: a write-ahead log, every commit synced to disk. Reads run on their own
// connections, side by side and never waiting for a writer; writes go through one writer
// thread that commits all the jobs waiting at that moment in one transaction (a savepoint
// each), so one sync to disk serves many requests. Several processes may open the same file.
#pragma once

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

struct SqliteConnection;

class SqliteDatabase : public Database {
  public:
    // Nothing, with the reason in `error`, when the file cannot be opened as a database.
    static std::unique_ptr<SqliteDatabase> open(const std::string& path, std::string& error);
    // Finishes every queued write first.
    ~SqliteDatabase() override;

    std::unique_ptr<Transaction> begin() override;
    std::unique_ptr<Transaction> beginRead() override;
    void write(WriteJob job) override;

    // Jobs one commit takes at most.
    static constexpr size_t kMostJobsPerCommit = 512;

  private:
    friend class SqliteTransaction;
    explicit SqliteDatabase(std::string path) : path_(std::move(path)) {}

    SqliteConnection* acquire(bool reader, std::string& error);
    void release(SqliteConnection* connection);
    SqliteConnection* connect(bool reader, std::string& error);
    void writerLoop();
    void commitBatch(std::vector<WriteJob>& jobs);
    void replyLoop();

    std::string path_;
    std::mutex poolLock_;
    std::vector<SqliteConnection*> idle_;
    std::vector<SqliteConnection*> idleReaders_;
    // Writers of this process queue here rather than in SQLite's busy loop, which backs off by
    // sleeping; other processes still meet the file lock and the busy time-out.
    std::mutex writeLock_;

    std::mutex queueLock_;
    std::condition_variable queued_;
    std::deque<WriteJob> queue_;
    bool stopping_ = false;
    std::thread writer_;
    SqliteConnection* writerConnection_ = nullptr;
    // Jobs whose commit is over, waiting for their done on the replier's thread.
    std::thread replier_;
    std::condition_variable settledMore_;
    std::vector<std::pair<std::function<void(bool)>, bool>> settled_;
    bool replyStopping_ = false;
};

}  // namespace server
