// The SQLite store: a write-ahead log, every commit synced to disk before anything that
// depends on it is answered. Reads run on their own connections, side by side and never
// waiting for a writer; writes go through one writer thread that runs each job in a savepoint
// of one open transaction and commits it whenever the previous commit's sync is over, so one
// sync serves many requests and the writer works while the disk does. Several processes may
// open the same file.
#pragma once

#include <array>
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

struct SqliteConnection;

class SqliteDatabase : public Database {
  public:
    // Nothing, with the reason in `error`, when the file cannot be opened as a database.
    static std::unique_ptr<SqliteDatabase> open(const std::string& path, std::string& error);
    // Whether the file at `path` may be opened as the server's store: true when there is none
    // (a new database is made) or it is a whole SQLite database; false, with which file and
    // why in `error`, for an empty file (unless `emptyIsNew`) or a damaged one. Only reads it.
    static bool checkExisting(const std::string& path, bool emptyIsNew, std::string& error);
    // Finishes every queued write first.
    ~SqliteDatabase() override;

    std::unique_ptr<Transaction> begin() override;
    std::unique_ptr<Transaction> beginRead() override;
    void write(WriteJob job) override;
    void afterDurable(std::function<void()> then) override;

    // Runs `check` before each sync of the log, which goes ahead only when it returns true;
    // false counts as a failed sync. Set before the first write (tests hold a sync with it).
    void beforeEachSync(std::function<bool()> check) { beforeSync_ = std::move(check); }

    // Jobs one commit takes at most.
    static constexpr size_t kMostJobsPerCommit = 512;

  private:
    friend class SqliteTransaction;
    explicit SqliteDatabase(std::string path) : path_(std::move(path)) {}

    SqliteConnection* acquire(bool reader, std::string& error);
    void release(SqliteConnection* connection);
    SqliteConnection* connect(bool reader, std::string& error);
    void startThreads();
    void writerLoop();
    void runJobs(std::vector<WriteJob>& jobs);
    void commitRan();
    void abandonTransaction(const char* why);
    void settle(std::vector<WriteJob>& jobs, bool durable);
    void settle(WriteJob job, bool durable);
    bool stopping();
    bool syncIsIdle();  // every commit made is synced
    std::string writerJournal();
    bool syncLog();
    void syncLoop();
    void replyLoop();

    std::string path_;
    std::mutex poolLock_;
    std::vector<SqliteConnection*> idle_;
    // Idle readers in shards, each thread keeping to one: every read takes one and puts it back,
    // and one lock for all event threads made them queue for it.
    struct alignas(64) ReaderShard {
        std::mutex lock;
        std::vector<SqliteConnection*> idle;
    };
    static constexpr size_t kReaderShards = 16;
    std::array<ReaderShard, kReaderShards> readerShards_;
    // Writers of this process queue here rather than in SQLite's busy loop, which backs off by
    // sleeping; other processes still meet the file lock and the busy time-out.
    std::mutex writeLock_;

    // Under queueLock_: the writer's queue, what waits for a sync, what waits for an answer.
    std::mutex queueLock_;
    std::condition_variable queued_;
    std::deque<WriteJob> queue_;
    std::atomic<size_t> queueSize_{0};  // queue_.size(), to look at without the lock
    bool writerAsleep_ = false;
    bool stopping_ = false;
    std::thread writer_;

    // The writer's own: its connection, the jobs run in its open transaction, and the lock it
    // holds while that transaction is open.
    SqliteConnection* writerConnection_ = nullptr;
    bool ownSync_ = false;  // commits leave their sync to the syncer
    bool inTransaction_ = false;
    std::unique_lock<std::mutex> writerHolds_;
    std::vector<WriteJob> ran_;

    // Commits are numbered. visible_: the last one readers may see (numbered before it is
    // made); committed_: the last one made; durable_: the last one the syncer has synced.
    std::atomic<uint64_t> visible_{0};
    std::atomic<uint64_t> committed_{0};
    std::atomic<uint64_t> durable_{0};
    std::vector<std::pair<uint64_t, WriteJob>> unsynced_;
    std::thread syncer_;
    std::condition_variable committedMore_;
    bool syncerAsleep_ = false;
    bool syncStopping_ = false;
    int logFd_ = -1;  // the write-ahead log, opened by the syncer
    std::function<bool()> beforeSync_;

    // Answers whose commit is over (synced, or failed), run on the replier's thread.
    std::thread replier_;
    std::condition_variable settledMore_;
    std::vector<std::pair<WriteJob, bool>> settled_;
    std::atomic<size_t> settledSize_{0};
    bool replierAsleep_ = false;
    bool replyStopping_ = false;
};

}  // namespace server
