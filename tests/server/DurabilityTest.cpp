// The built server binary, killed with SIGKILL in the middle of a stream of purchases and
// started again on the same data: what it answered is kept, nothing is half done or doubled.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <condition_variable>
#include <ctime>
#include <mutex>
#include <set>
#include <thread>

#include "ServerHarness.h"
#include "db/SqliteDatabase.h"
#include "protocol/Envelope.h"
#include "protocol/PlatformToken.h"

using namespace server_test;

namespace {

// `clientCount` clients buy at once, each one purchase after another, until the server is
// killed once `killAfter` purchases were answered; then the store is checked on a new server.
void buyUntilKilled(int clientCount, size_t killAfter) {
    TempDir dir;
    ServerProcess first = startServerProcess(dir.path());
    ASSERT_GT(first.gamePort, 0);
    std::string secret, error;
    ASSERT_TRUE(loadPlatformSecret(dir.path() + "/platform-secret", secret, error)) << error;

    const std::string tt = std::to_string(std::time(nullptr));
    Answer in = postTo(
        first.loginPort,
        writeEnvelope({{"id", "1004"},
                       {"p1", makePlatformToken("desktop-kim", std::time(nullptr) + 600, secret)},
                       {"tt", tt}}));
    const std::string key = in["p5"];
    Answer game = postTo(
        first.gamePort,
        writeEnvelope(
            {{"id", "2000"}, {"key", key}, {"p1", "desktop-kim"}, {"p2", "1.2"}, {"tt", tt}}));
    const std::string role = game["p2"];
    ASSERT_EQ(postTo(first.gamePort, writeEnvelope({{"id", "2001"},
                                                    {"key", key},
                                                    {"p1", role},
                                                    {"p2", "小金"},
                                                    {"p3", "1"},
                                                    {"tt", tt}}))["p1"],
              "1");
    constexpr int64_t kStart = 1'000'000;
    std::unique_ptr<server::SqliteDatabase> db =
        server::SqliteDatabase::open(dir.path() + "/data/sprout.db", error);
    ASSERT_TRUE(db) << error;
    {
        auto tx = db->begin();
        tx->exec("UPDATE roles SET fruit = ?", {kStart});
        ASSERT_TRUE(tx->commit());
    }

    // Each purchase is named by its "tt".
    std::mutex lock;
    std::condition_variable answeredMore;
    std::set<std::string> answered;
    std::vector<std::thread> clients;
    for (int c = 0; c < clientCount; ++c) {
        clients.emplace_back([&, c] {
            for (int i = 0; i < 5000; ++i) {
                std::string name = std::to_string(c) + "-" + std::to_string(i);
                Answer a = postTo(first.gamePort, writeEnvelope({{"id", "3000"},
                                                                 {"key", key},
                                                                 {"p1", role},
                                                                 {"p2", "2001"},
                                                                 {"tt", name}}));
                if (a.status != 200) return;
                if (a["p1"] == "1") {
                    std::lock_guard<std::mutex> guard(lock);
                    answered.insert(name);
                    answeredMore.notify_all();
                }
            }
        });
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        answeredMore.wait_for(guard, std::chrono::seconds(20),
                              [&] { return answered.size() >= killAfter; });
        ASSERT_GE(answered.size(), killAfter);
    }
    kill(first.pid, SIGKILL);
    EXPECT_TRUE(WIFSIGNALED(waitForExit(first.pid)));
    for (std::thread& t : clients) t.join();

    ServerProcess second = startServerProcess(dir.path());
    ASSERT_GT(second.gamePort, 0);
    db = server::SqliteDatabase::open(dir.path() + "/data/sprout.db", error);
    ASSERT_TRUE(db) << error;
    int64_t fruit = 0;
    {
        auto tx = db->begin();
        std::vector<server::Row> ledger =
            tx->query("SELECT client_tt, price, fruit_after FROM purchases ORDER BY purchase_id");
        fruit = tx->queryOne("SELECT fruit FROM roles")->getInt(size_t{0});
        std::set<std::string> applied;
        int64_t balance = kStart;
        for (const server::Row& row : ledger) {
            EXPECT_TRUE(applied.insert(row.getText("client_tt")).second)
                << "twice: " << row.getText("client_tt");
            EXPECT_GT(row.getInt("price"), 0);
            balance -= row.getInt("price");
            EXPECT_EQ(row.getInt("fruit_after"), balance);
        }
        for (const std::string& name : answered)
            EXPECT_EQ(applied.count(name), 1u) << "lost: " << name;
        EXPECT_GE(applied.size(), answered.size());
        EXPECT_EQ(fruit, balance);
    }

    // The key lives in the store, so the restarted server still takes it.
    Answer after =
        postTo(second.gamePort,
               writeEnvelope(
                   {{"id", "3000"}, {"key", key}, {"p1", role}, {"p2", "2001"}, {"tt", "after"}}));
    EXPECT_EQ(after["p1"], "1");
    EXPECT_LT(std::stoll(after["p4"]), fruit);

    kill(second.pid, SIGTERM);
    int status = waitForExit(second.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

TEST(Durability, AKilledServerKeepsEveryAnsweredPurchaseWholeAndOnce) {
    buyUntilKilled(4, 60);
}

// With this many requests in flight the writer is always inside a commit that carries many
// of them, each in its own savepoint: the kill lands in one.
TEST(Durability, AServerKilledInTheMiddleOfAGroupCommitKeepsEachAnsweredPurchaseOnce) {
    buyUntilKilled(48, 400);
}
