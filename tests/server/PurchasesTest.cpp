// Request 3000: every item at its configured price, never below zero fruit, one ledger row per
// purchase, and exactly as many winners as the balance covers when requests race.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "Config.h"
#include "Log.h"
#include "ServerHarness.h"
#include "protocol/Envelope.h"
#include "rules/Characters.h"

using namespace server_test;

namespace {

// Prices as the game's own screens find them: the drill's buffPrice by its position in the
// row, the region's price, the two server settings.
int configuredPrice(const std::string& item, const std::string& p3) {
    // Read straight from the resource files, so the expected price follows a change in
    // configuration and no test holds a literal price.
    server::Config config;
    std::string error;
    EXPECT_TRUE(config.load(SPROUT_RESOURCES, error)) << error;
    // EXPECT_GT records a failure but doesn't return, so the size is tested again before indexing;
    // a short row gives -1, which the caller's check for a positive price then stops on.
    auto at = [&](const char* file, const char* key, size_t index) {
        std::vector<int> row = config.intList(file, key);
        EXPECT_GT(row.size(), index) << file << " " << key;
        return row.size() > index ? row[index] : -1;
    };
    if (item == "3001") return config.serverInt("refillPrice", -1);
    if (item == "2001") return config.serverInt("clearAllPrice", -1);
    if (item == "4001") return at("kuangchang.xml", "BP1", 15);
    if (item == "5001") return at("kuangchang.xml", "BP2", 16);
    if (item == "4002") return at("kuangchang.xml", "BP3", 21);
    if (item == "5002") return at("kuangchang.xml", "BP4", 22);
    if (item == "4003") return at("shuerte.xml", "BP1", 7);
    if (item == "1001") {
        // A region covers 100 characters, counted from 1: character 238 gives 237 / 100 + 1 = 3
        // and so row PINTU3, 100 still gives 1, and 500 gives 5. std::stoi throws on an empty p3,
        // so item 1001 needs a number here.
        int region = (std::stoi(p3) - 1) / 100 + 1;
        return at("shijietiaojian.xml", ("PINTU" + std::to_string(region)).c_str(), 3);
    }
    return -1;
}

class PurchaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // server that did not start.
        ASSERT_TRUE(h.started());
        amy = h.newPlayer("desktop-amy");
        role = std::to_string(amy.roleId);
    }
    // There is no WHERE clause: this sets the balance of every role, which is enough while a test
    // has the one player made in SetUp. fruit() relies on the same.
    void setFruit(int fruit) { h.exec("UPDATE roles SET fruit = ?", {int64_t{fruit}}); }
    int64_t fruit() { return h.queryInt("SELECT fruit FROM roles"); }
    // p3 is left out of the request when empty, so the "no character" case sends no p3 member at
    // all, while an empty item is still sent as an empty p2.
    Answer buy(const std::string& item, const std::string& p3 = "") {
        Members m{{"id", "3000"}, {"key", amy.key}, {"p1", role}, {"p2", item}};
        if (!p3.empty()) m["p3"] = p3;
        return h.game(m);
    }

    ServerHarness h;
    ServerHarness::Player amy;
    std::string role;
};

}  // namespace

TEST_F(PurchaseTest, EveryItemCostsItsConfiguredPrice) {
    struct Case {
        const char* item;
        const char* p3;
        int64_t detail;
    };
    // detail is what the ledger row must hold: the character number for item 1001 and 0 for the
    // others.
    const Case cases[] = {
        {"3001", "", 0},  {"2001", "", 0},      {"4001", "", 0}, {"4002", "", 0},
        {"4003", "", 0},  {"5001", "", 0},      {"5002", "", 0}, {"1001", "238", 238},
        {"1001", "1", 1}, {"1001", "500", 500},
    };
    for (const Case& c : cases) {
        const int price = configuredPrice(c.item, c.p3);
        ASSERT_GT(price, 0) << c.item;
        // The cases share one role, so balance, happiness and ledger are reset for each. Happiness
        // 3 lies below the maximum of 10, since a refill at full happiness is refused. Owned
        // characters are not reset, which is why the three character cases use different numbers.
        setFruit(100);
        h.exec("UPDATE roles SET kaixinzhi = 3");
        h.exec("DELETE FROM purchases");
        Answer a = buy(c.item, c.p3);
        // The whole body is compared, so an extra member would fail too. With a price of 5, p4
        // would have to be 95.
        EXPECT_EQ(a.body, R"({"id":"3000","p1":"1","p4":")" + std::to_string(100 - price) + R"("})")
            << c.item;
        EXPECT_EQ(fruit(), 100 - price) << c.item;
        EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM purchases WHERE item = ? AND detail = ? AND "
                             "price = ? AND fruit_after = ? AND role_id = ?",
                             {std::string(c.item), c.detail, int64_t{price}, int64_t{100 - price},
                              amy.roleId}),
                  1)
            << c.item;
        // Only the refill touches happiness, and it fills it.
        EXPECT_EQ(h.queryInt("SELECT kaixinzhi FROM roles"),
                  std::string(c.item) == "3001" ? 10 : 3);
    }
}

TEST_F(PurchaseTest, APurchaseBeyondTheFruitHeldChangesNothing) {
    const int price = configuredPrice("4001", "");
    // One fruit short is the closest balance that must still be refused; the second half of the
    // test uses the exact price, which must be accepted and leave 0.
    setFruit(price - 1);
    // Emptied first so that the message found below comes from this purchase.
    server::log::clear();
    EXPECT_EQ(buy("4001").body, R"({"id":"3000","p1":"0"})");
    EXPECT_TRUE(server::log::contains("fruit short for item 4001"));
    EXPECT_EQ(fruit(), price - 1);
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM purchases"), 0);

    setFruit(price);
    EXPECT_EQ(buy("4001").body, R"({"id":"3000","p1":"1","p4":"0"})");
    EXPECT_EQ(buy("4001").body, R"({"id":"3000","p1":"0"})");
    EXPECT_EQ(fruit(), 0);
}

TEST_F(PurchaseTest, RefusesWhatCannotBeBought) {
    setFruit(100);
    struct Case {
        const char* why;
        const char* item;
        const char* p3;
    };
    // The last case relies on a new player starting with full happiness, as nothing here sets it.
    const Case cases[] = {
        {"an unknown item", "9999", ""}, {"no item", "", ""},
        {"character 0", "1001", "0"},    {"character 501", "1001", "501"},
        {"no character", "1001", ""},    {"a character that is not a number", "1001", "1a"},
        {"full happiness", "3001", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(buy(c.item, c.p3).body, R"({"id":"3000","p1":"0"})") << c.why;
    }
    // This is the one purchase that succeeds, so the fruit and ledger checks below also prove that
    // the refusals before and after it charged and recorded nothing.
    EXPECT_EQ(buy("1001", "77")["p1"], "1");
    EXPECT_EQ(buy("1001", "77").body, R"({"id":"3000","p1":"0"})");  // owned already
    EXPECT_EQ(fruit(), 100 - configuredPrice("1001", "77"));
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM purchases"), 1);
}

TEST_F(PurchaseTest, ACharacterWonInACheckpointIsNotSoldAndABoughtOneIsOwned) {
    setFruit(100);
    {
        // The block ends the transaction before the purchase is requested, so the server sees the
        // committed character and does not meet an open transaction of the test.
        auto tx = h.db().begin();
        server::rules::raiseCharacter(*tx, amy.roleId, 7, server::rules::kOwned);
        ASSERT_TRUE(tx->commit());
    }
    EXPECT_EQ(buy("1001", "7").body, R"({"id":"3000","p1":"0"})");
    EXPECT_EQ(fruit(), 100);
    EXPECT_EQ(buy("1001", "8")["p1"], "1");
    auto tx = h.db().begin();
    EXPECT_EQ(server::rules::characterState(*tx, amy.roleId, 8), server::rules::kOwned);
}

TEST_F(PurchaseTest, FiftyRacingPurchasesGetExactlyWhatTheBalanceCovers) {
    const int price = configuredPrice("4001", "");
    // The largest balance that still covers just three purchases: at a price of 5 it is 19, which
    // goes 14, 9, 4 and cannot pay a fourth.
    const int remainder = price - 1;
    setFruit(3 * price + remainder);
    constexpr int kRequests = 50;
    // Built once and only read by the threads. The requests are identical byte for byte, yet each
    // counts as a purchase of its own.
    const std::string body = writeEnvelope(
        {{"id", "3000"}, {"key", amy.key}, {"p1", role}, {"p2", "4001"}, {"tt", "1"}});
    std::atomic<int> won{0}, lost{0}, failed{0};
    // Holds the threads until all have arrived, so the requests go out close together. The count
    // must equal the number of threads, or they would wait forever.
    std::latch ready(kRequests);
    std::vector<std::thread> threads;
    for (int i = 0; i < kRequests; ++i) {
        threads.emplace_back([&] {
            ready.arrive_and_wait();
            Answer a = postTo(h.gamePort(), body);
            // A 200 answer that is neither a win nor the plain refusal raises no counter, and
            // shows up below as a sum of lost that is too small.
            if (a.status != 200) {
                ++failed;
                ADD_FAILURE() << a.status << " " << a.body;
            } else if (a["p1"] == "1") {
                ++won;
            } else if (a.body == R"({"id":"3000","p1":"0"})") {
                ++lost;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(won, 3);
    EXPECT_EQ(lost, kRequests - 3);
    EXPECT_EQ(fruit(), remainder);
    EXPECT_EQ(h.queryInt("SELECT COUNT(*) FROM purchases"), 3);
    // The lowest balance recorded is that of the third winner; a lower value would mean that a
    // purchase was made from fruit already spent.
    EXPECT_EQ(h.queryInt("SELECT MIN(fruit_after) FROM purchases"), remainder);
}
