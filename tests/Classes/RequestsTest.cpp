/*
 * Compares request bodies byte for byte with JSON written out in the tests. The first test uses
 * the forms that are handed the time and, where the request needs them, the role id and key; the
 * second checks the region codes some bodies carry. The last sets up the shared role and checks
 * that the shorter forms fill in its id and key, ignoring the time stamp.
 */
#include <gtest/gtest.h>

#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/Requests.h"

namespace {

// expected omits the newline that ends every body; the loop adds it before comparing.
struct Case {
    const char* name;
    std::string body;
    std::string expected;
};

TEST(RequestsTest, BodiesAreExactBytes) {
    const long tt = 4102444800;  // beyond 32 bits: "%ld" keeps it whole
    // In the 2101 rows p3 is 1 for a win and 0 otherwise, and p4 is the seconds played, empty when
    // no time is given. p6 is sent only for a win, even when it is empty; the time-out row passes
    // id 12 and must still leave it out. Request 3000 sends p3 only for kItemWorldChar, so 205
    // disappears for item 4002.
    const Case cases[] = {
        {"1004 sign-in text", Request1004("v1.kid.99.ab", tt),
         R"([{"id":"1004","p1":"v1.kid.99.ab","tt":"4102444800"}])"},
        {"1004 GB2312 bytes as they are", Request1004("\xD0\xA1\xC3\xF7\xFF", 7),
         "[{\"id\":\"1004\",\"p1\":\"\xD0\xA1\xC3\xF7\xFF\",\"tt\":\"7\"}]"},
        {"1004 quote, backslash and controls escaped", Request1004("a\"b\\c\x01\t/", 7),
         R"([{"id":"1004","p1":"a\"b\\c\u0001\t/","tt":"7"}])"},
        {"2000 account and version", Request2000("小明", 7, "KEY"),
         R"([{"id":"2000","key":"KEY","p1":"小明","p2":"1.2","tt":"7"}])"},
        {"2001 Chinese nickname, girl", Request2001(42, "小红花", 0, 7, "K"),
         R"([{"id":"2001","key":"K","p1":"42","p2":"小红花","p3":"0","tt":"7"}])"},
        {"2100", Request2100(57, "ZGK1001", 7, "K"),
         R"([{"id":"2100","key":"K","p1":"57","p2":"ZGK1001","tt":"7"}])"},
        {"2101 win lists the shown ids", Request2101(57, "ZGK1003", true, 42L, {12, 340}, 7, "K"),
         R"([{"id":"2101","key":"K","p1":"57","p2":"ZGK1003","p3":"1","p4":"42","p5":"1",)"
         R"("p6":"12,340","tt":"7"}])"},
        {"2101 win with nothing shown", Request2101(57, "ZGK1003", true, 42L, {}, 7, "K"),
         R"([{"id":"2101","key":"K","p1":"57","p2":"ZGK1003","p3":"1","p4":"42","p5":"1",)"
         R"("p6":"","tt":"7"}])"},
        {"2101 time-out sends no p6", Request2101(57, "ZGK1003", false, 62L, {12}, 7, "K"),
         R"([{"id":"2101","key":"K","p1":"57","p2":"ZGK1003","p3":"0","p4":"62","p5":"1",)"
         R"("tt":"7"}])"},
        {"2101 quit from the pause box",
         Request2101(57, "ZGK1003", false, std::nullopt, {}, 7, "K"),
         R"([{"id":"2101","key":"K","p1":"57","p2":"ZGK1003","p3":"0","p4":"","p5":"1",)"
         R"("tt":"7"}])"},
        {"2110", Request2110(57, 1001, 7, "K"),
         R"([{"id":"2110","key":"K","p1":"57","p2":"1001","tt":"7"}])"},
        {"2111 negative score", Request2111(57, 3001, -3, 7, "K"),
         R"([{"id":"2111","key":"K","p1":"57","p2":"3001","p3":"1,-3","tt":"7"}])"},
        {"2120 first region", Request2120(57, 0, 7, "K"),
         R"([{"id":"2120","key":"K","p1":"57","p2":"pt1001","tt":"7"}])"},
        {"2052 last region", Request2052(57, 4, 7, "K"),
         R"([{"id":"2052","key":"K","p1":"57","p2":"DGK1005","tt":"7"}])"},
        {"2121", Request2121(57, 2, 7, "K"),
         R"([{"id":"2121","key":"K","p1":"57","p2":"pt1003","p3":"1","tt":"7"}])"},
        {"3000 world character", Request3000(57, protocol::kItemWorldChar, 205, 7, "K"),
         R"([{"id":"3000","key":"K","p1":"57","p2":"1001","p3":"205","tt":"7"}])"},
        {"3000 other items send no id", Request3000(57, 4002, 205, 7, "K"),
         R"([{"id":"3000","key":"K","p1":"57","p2":"4002","tt":"7"}])"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.body, c.expected + "\n") << c.name;
}

TEST(RequestsTest, RegionCodes) {
    // The index counts from 0 and the codes from 1001, so index 4 gives 1005.
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "pt1001", "DGK1001"}, {1, "pt1002", "DGK1002"}, {4, "pt1005", "DGK1005"}};
    for (auto [index, puzzle, chapter] : cases) {
        EXPECT_EQ(puzzleCode(index), puzzle);
        EXPECT_EQ(regionChapterKey(index), chapter);
    }
}

}  // namespace

namespace {
// The body with its time stamp replaced by T.
std::string withoutTime(std::string body) {
    // The searched text is six characters long, so at + 6 is the first character of the value and
    // the replacement runs up to the closing quote: "tt":"7" becomes "tt":"T". A body without the
    // field comes back unchanged.
    size_t at = body.find("\"tt\":\"");
    if (at != std::string::npos) body.replace(at + 6, body.find('"', at + 6) - at - 6, "T");
    return body;
}
}  // namespace

TEST(RequestsTest, TheSignedInRolesFormsFillInItsIdTimeAndKey) {
    // The role belongs to the shared GameData. The short forms look there, so its id and key must
    // be set before the table below builds the bodies.
    RoleData* role = GameData::SharedGameData()->role;
    role->roleId = 57;
    copyFixed(role->sessionKey, "SESSION");
    // The clock may move on between this reading and the one inside a short form, so both bodies
    // lose their time stamp before they are compared.
    const long tt = GameData::GetCurrentTime();
    // Each pair holds the short form and the full form given 57 and SESSION. For kItemHappiness
    // the omitted character id corresponds to 0, and it does not appear in the body.
    const std::pair<std::string, std::string> pairs[] = {
        {Request2100("ZGK1001"), Request2100(57, "ZGK1001", tt, "SESSION")},
        {Request2101("ZGK1003", true, 42L, {12}),
         Request2101(57, "ZGK1003", true, 42L, {12}, tt, "SESSION")},
        {Request2110(1001), Request2110(57, 1001, tt, "SESSION")},
        {Request2111(1001, 9), Request2111(57, 1001, 9, tt, "SESSION")},
        {Request2120(2), Request2120(57, 2, tt, "SESSION")},
        {Request2052(2), Request2052(57, 2, tt, "SESSION")},
        {Request2121(2), Request2121(57, 2, tt, "SESSION")},
        {Request3000(protocol::kItemWorldChar, 101),
         Request3000(57, protocol::kItemWorldChar, 101, tt, "SESSION")},
        {Request3000(protocol::kItemHappiness),
         Request3000(57, protocol::kItemHappiness, 0, tt, "SESSION")},
    };
    for (const auto& [filled, full] : pairs) EXPECT_EQ(withoutTime(filled), withoutTime(full));
}
