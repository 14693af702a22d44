// The contract both sides share, checked by letting the server write and the game read.
#include <gtest/gtest.h>

#include <climits>

#include "Config.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "Handlers.h"
#include "Roles.h"
#include "ServerHarness.h"
#include "protocol/CommaList.h"
#include "protocol/Contract.h"
#include "protocol/Envelope.h"
#include "protocol/RoleList.h"
#include "rules/Rules.h"

using namespace server_test;

namespace {

std::string idOf(const std::string& body) {
    Json::Value array;
    Json::Reader().parse(body, array);
    return array[0]["id"].asString();
}

// The six values from zuonao to jiyi, and shiziliang after them, run from 1 to 7, so two of them
// swapped between writer and reader show up as a difference. The nickname is multi-byte text on
// purpose of the same check.
server::RoleRecord sampleRole() {
    server::RoleRecord r;
    r.roleId = 57;
    r.nickName = "小明";
    r.sex = 1;
    r.exp = 10;
    r.kaixinzhi = 8;
    r.expMax = 50;
    r.kaixinzhiMax = 10;
    r.level = 3;
    r.zuonao = 1;
    r.younao = 2;
    r.shuli = 3;
    r.wenyi = 4;
    r.jiaoliu = 5;
    r.jiyi = 6;
    r.shiziliang = 7;
    r.fruit = 120;
    r.checkPointId = 1012;
    r.puzzleProgress = "pt1001";
    return r;
}

// Leaves previousLevel to the callers, since the server's record has no such field and its
// expected value depends on how the role was read.
void expectSameRole(const server::RoleRecord& r, const RoleData& role) {
    EXPECT_EQ(role.roleId, r.roleId);
    EXPECT_EQ(std::string(role.nickName), r.nickName);
    const std::pair<int, int> ints[] = {
        {role.sex, r.sex},
        {role.exp, r.exp},
        {role.kaixinzhi, r.kaixinzhi},
        {role.expMax, r.expMax},
        {role.kaixinzhiMax, r.kaixinzhiMax},
        {role.level, r.level},
        {role.zuonao, r.zuonao},
        {role.younao, r.younao},
        {role.shuli, r.shuli},
        {role.wenyi, r.wenyi},
        {role.jiaoliu, r.jiaoliu},
        {role.jiyi, r.jiyi},
        {role.shiziliang, r.shiziliang},
        {role.fruit, r.fruit},
        {role.checkPointId, r.checkPointId},
    };
    // The number in a failure message counts from 0 in the list above: 0 is sex, 5 is level and 14
    // is checkPointId.
    for (size_t i = 0; i < std::size(ints); ++i)
        EXPECT_EQ(ints[i].first, ints[i].second) << "field " << i;
    EXPECT_EQ(std::string(role.puzzleProgress), r.puzzleProgress);
}

}  // namespace

TEST(Contract, EveryCodeTheGameSendsIsOneTheServerRoutes) {
    // The expected codes are taken from the catalogue's entries, so the test ties each builder to
    // its entry and does not repeat the numbers.
    const std::pair<std::string, const char*> built[] = {
        {Request1004("t", 1), protocol::request::kPlatformSignIn.code},
        {Request2000("a", 1, "k"), protocol::request::kGameSignIn.code},
        {Request2001(1, "n", 1, 1, "k"), protocol::request::kCreateRole.code},
        {Request2100(1, "ZGK1001", 1, "k"), protocol::request::kStartCheckPoint.code},
        {Request2101(1, "ZGK1001", true, 5, {1}, 1, "k"), protocol::request::kEndCheckPoint.code},
        {Request2110(1, 1001, 1, "k"), protocol::request::kStartGame.code},
        {Request2111(1, 1001, 9, 1, "k"), protocol::request::kEndGame.code},
        {Request2120(1, 0, 1, "k"), protocol::request::kEnterRegion.code},
        {Request2052(1, 0, 1, "k"), protocol::request::kRegionCharacters.code},
        {Request2121(1, 0, 1, "k"), protocol::request::kFinishJigsaw.code},
        {Request3000(1, protocol::kItemHappiness, 0, 1, "k"), protocol::request::kPurchase.code},
        {Request2130(1, -1, 1, "k"), protocol::request::kDueCharacters.code},
        {Request2131(1, 1, "k"), protocol::request::kMemoryReport.code},
        {Request2132(1, {{12, protocol::AnswerKind::FirstTry, 0}}, 1, "k"),
         protocol::request::kTracedCharacters.code},
        {Request2140(1, 1, "k"), protocol::request::kParentCode.code},
        {Request2141(1, 1, "k"), protocol::request::kPlayTimeLeft.code},
    };
    server::Router router;
    server::registerAllHandlers(router, {"secret", "127.0.0.1", 1});
    for (size_t i = 0; i < std::size(built); ++i) {
        // Three links are checked for each request: the body carries the entry's code, the code
        // can be found in the catalogue, and the router has a route for it. EXPECT lets the
        // remaining requests be checked after a failure.
        EXPECT_EQ(idOf(built[i].first), built[i].second);
        EXPECT_NE(protocol::findRequest(built[i].second), nullptr) << built[i].second;
        EXPECT_NE(router.find(built[i].second), nullptr) << built[i].second;
    }
}

TEST(Contract, TheServersRoleListReadsBackIntoTheGamesRole) {
    server::RoleRecord plain = sampleRole();
    server::RoleRecord extremes = sampleRole();
    // The second role pushes fields to their ends: the largest id, the most negative exp and an
    // empty last item. The empty item must still count, so both roles are expected to give
    // kRoleListItems.
    extremes.roleId = INT_MAX;
    extremes.nickName = "十个汉字的名字好长啊";  // ten characters, 30 bytes: it fits
    extremes.exp = INT_MIN;
    extremes.fruit = 0;
    extremes.puzzleProgress = "";
    for (const server::RoleRecord& r : {plain, extremes}) {
        SCOPED_TRACE(r.nickName);
        std::string list = server::roleList(r);
        RoleData role{};
        EXPECT_EQ(readRoleList(list, role, true), protocol::kRoleListItems);
        expectSameRole(r, role);
        // After a whole list is read the previous level equals the level, unlike after an update,
        // which keeps the old one.
        EXPECT_EQ(role.previousLevel, r.level);
        // Read by the protocol's own reader the same way.
        protocol::RoleList back;
        EXPECT_EQ(protocol::readRoleList(list, back), protocol::kRoleListItems);
        // Writing the parsed list again must give the same text, which also shows that the reader
        // dropped or altered nothing.
        EXPECT_EQ(protocol::writeRoleList(back), list);
    }
}

TEST(Contract, TheServersRoleUpdateReadsBackIntoTheGamesRole) {
    server::RoleRecord r = sampleRole();
    RoleData role{};
    // The level is set to 2 before the update brings 3, so the test can see that the old level is
    // kept in previousLevel.
    role.level = 2;
    readRoleUpdate(server::rules::roleUpdateList(r), role);
    EXPECT_EQ(role.previousLevel, 2);
    const std::pair<int, int> fields[] = {
        {role.level, r.level},
        {role.exp, r.exp},
        {role.expMax, r.expMax},
        {role.kaixinzhi, r.kaixinzhi},
        {role.kaixinzhiMax, r.kaixinzhiMax},
        {role.fruit, r.fruit},
        {role.checkPointId, r.checkPointId},
    };
    // The pairs are compared without a field index, so a failure shows the two values but not
    // which field they came from.
    for (const auto& [read, written] : fields) EXPECT_EQ(read, written);
}

TEST(Contract, NumbersAndListsTheServerWritesReadBackAsTheyWere) {
    // Both ends of the int range are included, and each value goes through all three readers
    // because they are separate functions.
    for (long long v :
         {0LL, 7LL, -42LL, static_cast<long long>(INT_MAX), static_cast<long long>(INT_MIN)}) {
        EXPECT_EQ(textToInt(std::to_string(v)), v);
        EXPECT_EQ(replyCode(std::to_string(v)), v);
        EXPECT_EQ(textToInt64(std::to_string(v)), v);
    }
    // Past the range both sides saturate alike.
    EXPECT_EQ(textToInt("99999999999"), INT_MAX);
    // The 64-bit reader has its own limit: twenty nines do not fit, and the largest int64 comes
    // back.
    EXPECT_EQ(textToInt64("99999999999999999999"), INT64_MAX);
    // The items cover a number, an empty item, text that is no number and a number with a leading
    // space.
    const std::vector<std::string> items = {"3", "", "小明", " 5"};
    std::string list;
    for (const std::string& item : items) list += item + ",";
    // Read as text, the items come back untouched: the empty one keeps its place and " 5" keeps
    // its space.
    EXPECT_EQ(commaItems(list), items);
    // Read as numbers, the empty item and the name both become 0, while the leading space is
    // skipped and gives 5. Four items in always means four numbers out here.
    EXPECT_EQ(commaInts(list), (std::vector<int>{3, 0, 0, 5}));
    EXPECT_EQ(commaItems(list + "tail"), items) << "an item without its comma is not read";
}

TEST(Contract, SignInRoleCreationAndARefillThroughTheServer) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    const long tt = static_cast<long>(h.nowSeconds());
    std::string key = h.signIn("desktop-kit");
    ASSERT_FALSE(key.empty());

    // The game's own sign-in request, with the client version it sends.
    GameReply in(postTo(h.gamePort(), Request2000("desktop-kit", tt, key)).reply);
    ASSERT_EQ(in.code(), 1);
    EXPECT_EQ(textToInt(in.text("p3")), 0) << "no role yet";
    // The account number from p2 is what role creation sends as its first argument, and the new
    // role's id is expected to equal it.
    int account = in.number("p2");

    GameReply made(postTo(h.gamePort(), Request2001(account, "小红", 0, tt, key)).reply);
    ASSERT_EQ(made.code(), 1);
    RoleData role{};
    EXPECT_EQ(readRoleList(made.text("p3"), role, false), protocol::kRoleListItems);
    EXPECT_EQ(role.roleId, account);
    EXPECT_STREQ(role.nickName, "小红");
    EXPECT_EQ(role.sex, 0);

    // An older client is told so with the code the game looks for.
    std::string old = writeEnvelope({{"id", protocol::request::kGameSignIn.code},
                                     {"key", key},
                                     {"p1", "desktop-kit"},
                                     {"p2", "1.1"},
                                     {"tt", std::to_string(tt)}});
    GameReply refused(postTo(h.gamePort(), old).reply);
    EXPECT_NE(refused.code(), 1);
    EXPECT_EQ(refused.number("p2"), protocol::kVersionTooOld);

    // The refill costs the price the purchase dialog checks: enough with it, refused one short.
    for (int fruit : {protocol::kRefillPrice, protocol::kRefillPrice - 1}) {
        SCOPED_TRACE(fruit);
        // Happiness is set to 0 so that there is something to refill, and the fruit is set afresh
        // in each pass, so the first purchase does not affect the second.
        h.exec("UPDATE roles SET fruit = ?, kaixinzhi = 0", {int64_t{fruit}});
        GameReply bought(
            postTo(h.gamePort(), Request3000(role.roleId, protocol::kItemHappiness, 0, tt, key))
                .reply);
        bool enough = fruit >= protocol::kRefillPrice;
        EXPECT_EQ(bought.code() == 1, enough);
        if (enough) {
            // p4 carries the fruit left after the purchase. In the pass that starts with exactly
            // the price, that is 0.
            EXPECT_EQ(bought.number("p4"), fruit - protocol::kRefillPrice);
        }
    }
}

TEST(Contract, APairingCodeAndAParentsLimitThroughTheServer) {
    ServerHarness h;
    ASSERT_TRUE(h.started());
    const long tt = static_cast<long>(h.nowSeconds());
    ServerHarness::Player p = h.newPlayer("desktop-pair");
    const int role = static_cast<int>(p.roleId);

    // The game's own request gets the code the page takes: six digits, for ten minutes.
    GameReply code(postTo(h.gamePort(), Request2140(role, tt, p.key)).reply);
    ASSERT_EQ(code.code(), 1);
    EXPECT_EQ(code.text("p2").size(), static_cast<size_t>(protocol::kParentCodeDigits));
    // The size check alone would let letters through; together the two lines require exactly
    // kParentCodeDigits decimal digits.
    EXPECT_EQ(code.text("p2").find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(code.number("p3"), protocol::kParentCodeSeconds);

    // Without a limit the game is told there is none; with today's time used up, a start is
    // refused with the reason the game looks for, and 2141 says the same.
    GameReply open(postTo(h.gamePort(), Request2141(role, tt, p.key)).reply);
    ASSERT_EQ(open.code(), 1);
    // An empty p2 means that no limit applies, which has to stay distinct from 0, the answer below
    // when the time is used up.
    EXPECT_EQ(open.text("p2"), "");
    EXPECT_EQ(open.number("p3"), protocol::kPlayOpen);
    // The limit is 15 minutes, or 900 seconds, and the play inserted next lasted 1000, so the
    // allowance is spent. The offset of 480 minutes is eight hours ahead of UTC.
    h.exec(
        "INSERT INTO parent_settings (account_id, daily_minutes, quiet_from, quiet_to, "
        "utc_offset_minutes) VALUES (?, 15, -1, -1, 480)",
        {p.roleId});
    h.exec(
        "INSERT INTO plays (role_id, kind, game, state, started_at, settled_at) VALUES "
        "(?, 2, 1001, 1, ?, ?)",
        {p.roleId, h.nowSeconds() - 1000, h.nowSeconds()});
    GameReply refused(postTo(h.gamePort(), Request2100(role, "ZGK1001", tt, p.key)).reply);
    // The refusal carries its reason in p2, and 2141 gives the same reason in p3 with 0 left in
    // p2.
    EXPECT_NE(refused.code(), 1);
    EXPECT_EQ(refused.number("p2"), protocol::kPlayTimeUsedUp);
    GameReply left(postTo(h.gamePort(), Request2141(role, tt, p.key)).reply);
    EXPECT_EQ(left.number("p2"), 0);
    EXPECT_EQ(left.number("p3"), protocol::kPlayTimeUsedUp);
    // Minutes 0 to 1439 span a whole day, so the outcome does not depend on the hour at which the
    // test runs. The earlier play is still stored, yet the reason changes to quiet hours.
    h.exec("UPDATE parent_settings SET daily_minutes = 0, quiet_from = 0, quiet_to = 1439");
    // The earlier refusal was for 2100; this one uses 2110, so both kinds of start are seen to
    // obey the parent's settings.
    GameReply quiet(postTo(h.gamePort(), Request2110(role, 1001, tt, p.key)).reply);
    EXPECT_EQ(quiet.number("p2"), protocol::kQuietHours);
}
