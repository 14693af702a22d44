// The server's start on the database file it finds: a new one only where there is none (or,
// asked for, in an empty file); an empty or damaged file that is not new is refused, named,
// and left as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "HttpServer.h"
#include "Log.h"
#include "ServerHarness.h"

namespace fs = std::filesystem;
using server_test::TempDir;

namespace {

// Reads in binary, as writeAll writes, so that the comparison before and after a start is byte for
// byte.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const std::string& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // bytes are in the file on return.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A database of a few pages, closed cleanly (no log left beside it).
void makeDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // 2000 rows of 100 digits make about 200,000 bytes, and the index holds the text again, so the
    // file reaches well past the range that the damage cases overwrite.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE t (v TEXT);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 2000) INSERT INTO t SELECT printf('%0100d', i) FROM n;"
                           "CREATE INDEX tv ON t (v);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Starts a server on the data folder, stops it again whether or not it started, and returns what
// start said, with the reason in error. Port 0 lets the system pick a free port, so no fixed one
// has to be unused.
bool startOn(const std::string& dir, bool newDatabase, std::string& error) {
    server::ServerOptions options;
    options.loginPort = 0;
    options.gamePort = 0;
    options.dataDir = dir + "/data";
    options.resourcesDir = SPROUT_RESOURCES;
    options.platformSecretPath = dir + "/platform-secret";
    options.threads = 1;
    options.newDatabase = newDatabase;
    server::HttpServer server;
    bool started = server.start(options, error);
    server.stop();
    return started;
}

}  // namespace

TEST(DamagedStore, AnEmptyOrDamagedFileIsRefusedNamedAndLeftAsItIs) {
    server::log::setQuiet(true);
    struct Case {
        const char* what;
        // Puts the file in place before the start; doing nothing stands for a folder without a
        // database.
        std::function<void(const std::string& path)> make;
        bool newDatabase;
        bool starts;
        const char* why;  // in the error when refused
    };
    const Case cases[] = {
        {"no file", [](const std::string&) {}, false, true, ""},
        {"a whole database", makeDatabase, false, true, ""},
        {"an empty file", [](const std::string& p) { writeAll(p, ""); }, false, false,
         "is empty (0 bytes) but is not new"},
        {"an empty file, asked to be new", [](const std::string& p) { writeAll(p, ""); }, true,
         true, ""},
        {"not a database", [](const std::string& p) { writeAll(p, std::string(8192, 'x')); }, false,
         false, "is damaged"},
        {"a damaged page",
         [](const std::string& p) {
             makeDatabase(p);
             std::string bytes = readAll(p);
             ASSERT_GT(bytes.size(), 40000u);
             // Overwrites 4096 bytes in the middle of the file. The header at the front stays
             // whole, so the file still looks like a database and the damage shows only when the
             // pages behind it are read.
             for (size_t i = 16384; i < 20480; ++i) bytes[i] = '\xa5';
             writeAll(p, bytes);
         },
         false, false, "is damaged"},
        {"a damaged page, asked to be new",
         [](const std::string& p) {
             makeDatabase(p);
             std::string bytes = readAll(p);
             // Same damage as above: asking for a new database must not replace a file that holds
             // something.
             for (size_t i = 16384; i < 20480; ++i) bytes[i] = '\xa5';
             writeAll(p, bytes);
         },
         true, false, "is damaged"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        // The folder is made here because the case writes its file before the server runs.
        fs::create_directories(dir.path() + "/data");
        const std::string path = dir.path() + "/data/sprout.db";
        c.make(path);
        const bool existed = fs::exists(path);
        // Taken before the start, as the reference for the check that a refusal changed nothing.
        const std::string before = existed ? readAll(path) : "";
        std::string error;
        EXPECT_EQ(startOn(dir.path(), c.newDatabase, error), c.starts) << c.what << ": " << error;
        // A server that starts may write to its database, so the checks below hold only for
        // refusals.
        if (c.starts) continue;
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(readAll(path), before) << c.what;
        // A log left beside the file would be a trace of the refused start.
        EXPECT_FALSE(fs::exists(path + "-wal")) << c.what;
    }
}
