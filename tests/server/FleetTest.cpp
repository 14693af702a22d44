// Three built server processes on one PostgreSQL database, as behind a load balancer: a client
// may reach any of them with the same key, they never sell the same fruit twice, and killing
// one in the middle of a stream of purchases loses nothing it answered.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "ServerHarness.h"
#include "db/PostgresDatabase.h"
#include "protocol/Envelope.h"
#include "protocol/PlatformToken.h"

using namespace server_test;

namespace {

class Fleet : public ::testing::Test {
  protected:
    static constexpr int kServers = 3;

    void SetUp() override {
        SKIP_WITHOUT_POSTGRES(pg);
        for (int i = 0; i < kServers; ++i) {
            dirs[i] = std::make_unique<TempDir>();
            servers[i] = startServerProcess(dirs[i]->path(), {"--database", pg.url()});
            ASSERT_GT(servers[i].gamePort, 0) << "server " << i << " did not start";
        }
        std::string error;
        db = server::PostgresDatabase::open(pg.url(), 1, error);
        ASSERT_TRUE(db) << error;
        // Signed in through the first server; the key is good on every one.
        std::string secret;
        ASSERT_TRUE(loadPlatformSecret(dirs[0]->path() + "/platform-secret", secret, error));
        const std::string tt = std::to_string(std::time(nullptr));
        Answer in =
            postTo(servers[0].loginPort,
                   writeEnvelope(
                       {{"id", "1004"},
                        {"p1", makePlatformToken("desktop-kim", std::time(nullptr) + 600, secret)},
                        {"tt", tt}}));
        key = in["p5"];
        Answer game = postTo(
            servers[1].gamePort,
            writeEnvelope(
                {{"id", "2000"}, {"key", key}, {"p1", "desktop-kim"}, {"p2", "1.2"}, {"tt", tt}}));
        role = game["p2"];
        ASSERT_EQ(postTo(servers[2].gamePort, writeEnvelope({{"id", "2001"},
                                                             {"key", key},
                                                             {"p1", role},
                                                             {"p2", "小金"},
                                                             {"p3", "1"},
                                                             {"tt", tt}}))["p1"],
                  "1");
    }

    void TearDown() override {
        for (ServerProcess& s : servers) {
            if (s.pid <= 0) continue;
            kill(s.pid, SIGTERM);
            waitForExit(s.pid);
        }
    }

    void setFruit(int64_t fruit) {
        auto tx = db->begin();
        tx->exec("UPDATE roles SET fruit = ?", {fruit});
        ASSERT_TRUE(tx->commit());
    }

    // A clear-all item (1 fruit) named by its "tt", from server `i`.
    Answer buy(int i, const std::string& name) {
        return postTo(
            servers[i].gamePort,
            writeEnvelope(
                {{"id", "3000"}, {"key", key}, {"p1", role}, {"p2", "2001"}, {"tt", name}}));
    }

    // The ledger, checked: no purchase twice, each one's fruit after it follows from `start`,
    // and the balance is what the ledger leaves. The names of the purchases in it.
    std::set<std::string> checkedLedger(int64_t start) {
        auto tx = db->begin();
        std::vector<server::Row> ledger =
            tx->query("SELECT client_tt, price, fruit_after FROM purchases ORDER BY purchase_id");
        int64_t fruit = tx->queryOne("SELECT fruit FROM roles")->getInt(size_t{0});
        std::set<std::string> applied;
        int64_t balance = start;
        for (const server::Row& row : ledger) {
            EXPECT_TRUE(applied.insert(row.getText("client_tt")).second)
                << "twice: " << row.getText("client_tt");
            EXPECT_EQ(row.getInt("price"), 1);
            balance -= row.getInt("price");
            EXPECT_EQ(row.getInt("fruit_after"), balance);
        }
        EXPECT_EQ(fruit, balance);
        return applied;
    }

    PostgresSchema pg;
    std::unique_ptr<TempDir> dirs[kServers];
    ServerProcess servers[kServers];
    std::unique_ptr<server::Database> db;
    std::string key, role;
};

}  // namespace

TEST_F(Fleet, FiftyBuyersAcrossThreeServersGetExactlyTheTwentyFruitThereAre) {
    setFruit(20);
    constexpr int kBuyers = 50;
    std::atomic<int> ready{0};
    std::mutex lock;
    std::set<std::string> sold;
    int refused = 0;
    std::vector<std::thread> buyers;
    for (int b = 0; b < kBuyers; ++b) {
        buyers.emplace_back([&, b] {
            std::string name = "buyer-" + std::to_string(b);
            ++ready;
            while (ready.load() < kBuyers) std::this_thread::yield();
            Answer a = buy(b % kServers, name);
            std::lock_guard<std::mutex> guard(lock);
            EXPECT_EQ(a.status, 200);
            if (a["p1"] == "1") {
                sold.insert(name);
            } else {
                ++refused;
            }
        });
    }
    for (std::thread& t : buyers) t.join();
    EXPECT_EQ(sold.size(), 20u);
    EXPECT_EQ(refused, kBuyers - 20);
    EXPECT_EQ(checkedLedger(20), sold);
}

// One of the three is killed while 48 clients buy through all of them; the other two go on.
TEST_F(Fleet, AServerKilledAmidPurchasesLosesNothingItAnsweredAndTheOthersGoOn) {
    constexpr int64_t kStart = 1'000'000;
    setFruit(kStart);
    constexpr int kClients = 48;
    constexpr size_t kKillAfter = 300;
    std::mutex lock;
    std::condition_variable answeredMore;
    std::set<std::string> answered;
    std::atomic<bool> killed{false};
    std::atomic<int> answeredAfterKill{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            const int server = c % kServers;
            for (int i = 0; i < 5000; ++i) {
                std::string name = std::to_string(c) + "-" + std::to_string(i);
                bool afterKill = killed.load();
                Answer a = buy(server, name);
                if (a.status != 200) return;  // its server is gone
                if (a["p1"] != "1") continue;
                std::lock_guard<std::mutex> guard(lock);
                answered.insert(name);
                if (afterKill && ++answeredAfterKill >= 200) return;
                answeredMore.notify_all();
            }
        });
    }
    {
        std::unique_lock<std::mutex> guard(lock);
        answeredMore.wait_for(guard, std::chrono::seconds(30),
                              [&] { return answered.size() >= kKillAfter; });
        ASSERT_GE(answered.size(), kKillAfter);
    }
    kill(servers[0].pid, SIGKILL);
    killed = true;
    EXPECT_TRUE(WIFSIGNALED(waitForExit(servers[0].pid)));
    servers[0].pid = -1;
    for (std::thread& t : clients) t.join();
    EXPECT_GE(answeredAfterKill.load(), 200) << "the other servers stopped answering";

    std::set<std::string> applied = checkedLedger(kStart);
    for (const std::string& name : answered) EXPECT_EQ(applied.count(name), 1u) << "lost: " << name;
    EXPECT_GE(applied.size(), answered.size());
}

// A world character is bought after its owner is read, a clear-all by its spend alone: thirty
// buyers of the same character and thirty of clear-alls, all at once on three servers, buy the
// character once, and the ledger still leads from the balance before to the balance after.
TEST_F(Fleet, ThirtyBuyersOfOneCharacterAmidClearAllsBuyItOnce) {
    constexpr int64_t kStart = 100000;
    setFruit(kStart);
    constexpr int kBuyers = 60;
    std::atomic<int> ready{0};
    std::mutex lock;
    int characters = 0, clearAlls = 0;
    std::vector<std::thread> buyers;
    for (int b = 0; b < kBuyers; ++b) {
        buyers.emplace_back([&, b] {
            const bool character = b % 2 == 0;
            std::map<std::string, std::string> members{{"id", "3000"},
                                                       {"key", key},
                                                       {"p1", role},
                                                       {"p2", character ? "1001" : "2001"},
                                                       {"tt", "buyer-" + std::to_string(b)}};
            if (character) members["p3"] = "7";
            ++ready;
            while (ready.load() < kBuyers) std::this_thread::yield();
            Answer a = postTo(servers[b % kServers].gamePort, writeEnvelope(members));
            std::lock_guard<std::mutex> guard(lock);
            EXPECT_EQ(a.status, 200);
            if (a["p1"] == "1") ++(character ? characters : clearAlls);
        });
    }
    for (std::thread& t : buyers) t.join();
    EXPECT_EQ(characters, 1);
    EXPECT_EQ(clearAlls, kBuyers / 2);
    auto tx = db->begin();
    std::vector<server::Row> ledger =
        tx->query("SELECT item, price, fruit_after FROM purchases ORDER BY purchase_id");
    ASSERT_EQ(ledger.size(), static_cast<size_t>(kBuyers / 2 + 1));
    int64_t balance = kStart;
    int bought = 0;
    for (const server::Row& row : ledger) {
        bought += row.getText("item") == "1001";
        balance -= row.getInt("price");
        EXPECT_EQ(row.getInt("fruit_after"), balance);
    }
    EXPECT_EQ(bought, 1);
    EXPECT_EQ(tx->queryOne("SELECT fruit FROM roles")->getInt(size_t{0}), balance);
}
