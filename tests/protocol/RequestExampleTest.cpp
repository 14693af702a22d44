// The worked example of docs/developing.md, "a new request code", compiled and run: a fruit
// balance request (2190) with its catalogue entry, its handler, the game's call and its test.
// The document's code blocks are checked to be the ones here.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "GameScene/GameData.h"
#include "GameScene/Requests.h"
#include "RulesHarness.h"
#include "protocol/Catalogue.h"

// The catalogue entry (protocol/Catalogue.h).
namespace protocol::request {

constexpr Request kFruitBalance{
    .code = "2190",
    .name = "fruit balance",
    .readsFirst = true,
    .members = {{"p1", Type::Decimal, kRequired, "the role id"}},
};

}  // namespace protocol::request

// The handler (server/Purchases.cpp).
namespace server {
namespace {

Json::Value fruitBalance(RequestContext& ctx) {
    std::optional<Row> row =
        ctx.tx.queryOne("SELECT fruit FROM roles WHERE role_id = ?", {ctx.roleId});
    if (!row) return ctx.refuse("no role");
    return ok(ctx.code(), {{"p2", std::to_string(row->getInt(size_t{0}))}});
}

}  // namespace
}  // namespace server

namespace {

using server::rules::Members;

class FruitBalanceTest : public server::rules::RulesHarness {
  protected:
    void addRoutes(server::Router& router) override {
        using namespace server;
        router.add(protocol::request::kFruitBalance, fruitBalance);
    }

    // The game's role record as the sign-in leaves it.
    void signInTheGame() {
        ROLE_DATA->roleId = static_cast<int32_t>(roleId());
        std::snprintf(ROLE_DATA->sessionKey, sizeof ROLE_DATA->sessionKey, "%s", key().c_str());
    }
};

// The test (tests/protocol/).
TEST_F(FruitBalanceTest, AnswersTheRolesFruit) {
    createRole({.fruit = 35});
    signInTheGame();
    std::string body = RoleRequest(protocol::request::kFruitBalance);
    EXPECT_EQ(post(body), (Members{{"id", "2190"}, {"p1", "1"}, {"p2", "35"}}));
}

TEST_F(FruitBalanceTest, AnotherAccountsRoleIsRefused) {
    createRole({.fruit = 35});
    signInTheGame();
    ROLE_DATA->roleId += 1;
    EXPECT_EQ(post(RoleRequest(protocol::request::kFruitBalance)), refused("2190"));
}

// Each line of each C++ block of the document's example is in this file, in order.
TEST(RequestExample, TheDocumentShowsThisCode) {
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    auto trimmed = [](const std::string& line) {
        size_t from = line.find_first_not_of(' ');
        return from == std::string::npos ? std::string() : line.substr(from);
    };
    const std::string doc = read(std::string(SPROUT_DOCS) + "/developing.md");
    const std::string self =
        read(std::string(SPROUT_DOCS) + "/../tests/protocol/" + "RequestExampleTest.cpp");
    ASSERT_FALSE(self.empty());
    const std::string heading = "## Worked example: a new request code\n";
    size_t at = doc.find(heading);
    ASSERT_NE(at, std::string::npos);
    const std::string section = doc.substr(at, doc.find("\n## ", at + 1) - at);
    std::vector<std::string> lines;
    {
        std::istringstream selfLines(self);
        for (std::string line; std::getline(selfLines, line);) lines.push_back(trimmed(line));
    }
    int blocks = 0;
    for (size_t open = section.find("```cpp\n"); open != std::string::npos;
         open = section.find("```cpp\n", open + 1)) {
        size_t close = section.find("```\n", open + 7);
        ASSERT_NE(close, std::string::npos);
        std::istringstream block(section.substr(open + 7, close - open - 7));
        size_t next = 0;
        for (std::string line; std::getline(block, line);) {
            std::string want = trimmed(line);
            if (want.empty() || want.rfind("//", 0) == 0) continue;
            while (next < lines.size() && lines[next] != want) ++next;
            EXPECT_LT(next, lines.size()) << "not in the compiled example: " << line;
            if (next == lines.size()) break;
            ++next;
        }
        ++blocks;
    }
    EXPECT_GE(blocks, 4) << "the entry, the handler and its route, the call and the test";
}

}  // namespace
