// The SQLite store: a write-ahead log, every commit synced to disk, a small pool of connections
// shared by the request threads. Several processes may open the same file.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "db/Database.h"

namespace server {

struct SqliteConnection;

class SqliteDatabase : public Database {
  public:
    // Nothing, with the reason in `error`, when the file cannot be opened as a database.
    static std::unique_ptr<SqliteDatabase> open(const std::string& path, std::string& error);
    ~SqliteDatabase() override;

    std::unique_ptr<Transaction> begin() override;

  private:
    friend class SqliteTransaction;
    explicit SqliteDatabase(std::string path) : path_(std::move(path)) {}

    SqliteConnection* acquire(std::string& error);
    void release(SqliteConnection* connection);
    SqliteConnection* connect(std::string& error);

    std::string path_;
    std::mutex poolLock_;
    std::vector<SqliteConnection*> idle_;
    // Writers of this process queue here rather than in SQLite's busy loop, which backs off by
    // sleeping; other processes still meet the file lock and the busy time-out.
    std::mutex writeLock_;
};

}  // namespace server
