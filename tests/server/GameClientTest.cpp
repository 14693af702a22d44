// The game binary, run headless by a script, signs in and creates its role through the server
// binary: the client's requests and the server's replies agree byte for byte where it matters.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <fstream>

#include "ServerHarness.h"
#include "db/SqliteDatabase.h"

using namespace server_test;

TEST(GameClient, SignsInAndCreatesARoleThroughTheServer) {
    TempDir dir;
    ServerProcess server = startServerProcess(dir.path());
    ASSERT_GT(server.loginPort, 0);

    const std::string script = dir.path() + "/play.txt";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the game opens it. Each of the two "screen" commands makes the game print one line,
    // before and after the role is created.
    std::ofstream(script) << "advance 4\ntap go\n"
                             "advance 1.5\nwait-net 5\nadvance 1.5\nwait-net 5\nadvance 1.5\n"
                             "screen\ntap nv\ntext nickname 小花\ntap create\nwait-net 5\n"
                             "advance 2\nscreen\n";
    // The timeout ends a hung game after 60 seconds with a nonzero status, which the pclose check
    // below catches. The game gets the secret file from the server's own folder, so both sides
    // work with the same secret.
    const std::string command =
        std::string("timeout 60 ") + SPROUT_BIN + " --headless --script " + script +
        " --login-server 127.0.0.1:" + std::to_string(server.loginPort) + " --platform-secret " +
        dir.path() + "/platform-secret --writable " + dir.path() + "/game 2>/dev/null";
    std::vector<std::string> screens;
    FILE* game = popen(command.c_str(), "r");
    ASSERT_TRUE(game);
    char line[4096];
    while (std::fgets(line, sizeof line, game)) {
        if (std::string(line).find(R"("cmd":"screen")") != std::string::npos)
            screens.push_back(line);
    }
    // pclose waits for the game to exit, so its requests are over before the server is told to
    // stop.
    EXPECT_EQ(pclose(game), 0);
    kill(server.pid, SIGTERM);
    waitForExit(server.pid);

    ASSERT_EQ(screens.size(), 2u);
    EXPECT_NE(screens[0].find(R"("screen":"Role_Sele_Scene")"), std::string::npos) << screens[0];
    EXPECT_NE(screens[1].find(R"("screen":"MenuScene")"), std::string::npos) << screens[1];
    std::string error;
    auto db = server::SqliteDatabase::open(dir.path() + "/data/sprout.db", error);
    ASSERT_TRUE(db) << error;
    auto tx = db->begin();
    std::optional<server::Row> role =
        tx->queryOne("SELECT role_id, account_id, nickname, sex FROM roles");
    ASSERT_TRUE(role);
    // The new role takes the id of its account.
    EXPECT_EQ(role->getInt("role_id"), role->getInt("account_id"));
    EXPECT_EQ(role->getText("nickname"), "小花");
    // Tapping "nv" in the script is stored as 0.
    EXPECT_EQ(role->getInt("sex"), 0);
}
