// sprout-copy-to-postgresql: moves a server's SQLite file into an empty PostgreSQL database and
// checks the copy (every row, each role's fruit and ledger). Run it with the servers stopped.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "Log.h"
#include "db/CopyStore.h"
#include "db/PostgresDatabase.h"
#include "db/SqliteDatabase.h"

int main(int argc, char** argv) {
    // The count is tested first, so argv[1] is read only when both arguments are present.
    if (argc != 3 || std::strcmp(argv[1], "--help") == 0) {
        std::fputs(
            "usage: sprout-copy-to-postgresql SQLITE_FILE POSTGRESQL_URL\n"
            "  copies every table of a server's sprout.db into an empty PostgreSQL database\n"
            "  (postgresql://...), then checks every row and each role's fruit and ledger;\n"
            "  exit 0 when the copy is whole, 1 otherwise. Stop the servers first.\n",
            argc == 2 ? stdout : stderr);
        return argc == 2 ? 0 : 2;
    }
    std::string error;
    // A missing path or a directory ends the run here, before either database is opened.
    if (!std::filesystem::is_regular_file(argv[1])) {
        std::fprintf(stderr, "sprout-copy-to-postgresql: no file %s\n", argv[1]);
        return 1;
    }
    // The file is opened only after checkExisting accepts it. Either step can fail, and both leave
    // their reason in `error`, so one null test covers the two.
    auto from = server::SqliteDatabase::checkExisting(argv[1], false, error)
                    ? server::SqliteDatabase::open(argv[1], error)
                    : nullptr;
    if (!from) {
        std::fprintf(stderr, "sprout-copy-to-postgresql: %s\n", error.c_str());
        return 1;
    }
    // The source is opened first, so an unusable SQLite file ends the run without a connection to
    // PostgreSQL.
    auto to = server::PostgresDatabase::open(argv[2], 1, error);
    if (!to) {
        std::fprintf(stderr, "sprout-copy-to-postgresql: %s\n", error.c_str());
        return 1;
    }
    server::CopyResult result = server::copyStore(
        *from, *to, [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    // Problems are printed whatever the outcome, but result.ok alone decides the exit status. They
    // go to stderr, apart from the progress lines that copyStore reports on stdout.
    for (const std::string& problem : result.problems) {
        std::fprintf(stderr, "sprout-copy-to-postgresql: %s\n", problem.c_str());
    }
    if (!result.ok) return 1;
    std::printf("the copy is whole: every row and every role's fruit and ledger match\n");
    return 0;
}
