// Purchases and shares through the script driver, as a child and a parent would play them: the
// price is on the box before anything is confirmed, and nothing is bought or shared until a
// grown-up has held the gate's button for two seconds.
#include <gtest/gtest.h>

#include <string>

#include "support/GameRun.h"

namespace {

// The gate's hold button on the phone rows: the card's middle, a little below the centre.
const char* const kHoldAt = "160 208";

int calls(const Json::Value& platform, const std::string& method) {
    int n = 0;
    for (const auto& c : platform["calls"]) n += c["method"].asString() == method;
    return n;
}

}  // namespace

TEST(ParentalGateDriver, TheExtraTimeStatesItsPriceAndIsBoughtOnlyPastTheGate) {
    const std::string hold = std::string("touch begin 1 ") + kHoldAt + "\nadvance 2.1\n" +
                             "touch end 1 " + kHoldAt + "\n";
    GameRun r = runGame(
        "advance 3.2\nset RoleData.fruit 30\nset PlayState.buffPrice 5\nopen AddBuff 1001\n"
        "tree price_text\n"
        "tap queren\nscreen\nrequests\n"
        // A tap, or a hold let go after a second, buys nothing.
        "tap gate_hold\ntouch begin 1 160 208\nadvance 1\ntouch end 1 160 208\nrequests\n" +
            hold + "screen\nrequests\n",
        "--fake-net");
    ASSERT_EQ(r.status, 0) << r.last();
    ASSERT_EQ(r.lines.size(), 18u);
    EXPECT_EQ(r.lines[4]["tree"]["text"].asString(), "5个果实");
    const Json::Value& overlays = r.lines[6]["overlays"];
    bool gateShown = false;
    for (const auto& o : overlays) gateShown |= o.asString() == "ParentalGate";
    EXPECT_TRUE(gateShown) << overlays.toStyledString();
    EXPECT_EQ(r.lines[7]["requests"].size(), 0u);
    EXPECT_EQ(r.lines[8]["at"][0].asFloat(), 160.0f);
    EXPECT_EQ(r.lines[8]["at"][1].asFloat(), 208.0f);
    EXPECT_EQ(r.lines[12]["requests"].size(), 0u);
    const Json::Value& sent = r.lines[17]["requests"];
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0]["body"].asString().find("\"p2\":\"4001\""), std::string::npos);
    for (const auto& o : r.lines[16]["overlays"]) EXPECT_NE(o.asString(), "ParentalGate");
}

TEST(ParentalGateDriver, ShareWaitsForAGrownUpAndTheCrossGoesBack) {
    GameRun r = runGame(std::string("advance 3.2\nopen jiesuanScene\nadvance 0.5\n"
                                    "tap fenxiang\ntap gate_cancel\nplatform\n"
                                    "tap fenxiang\ntouch begin 1 ") +
                            kHoldAt + "\nadvance 2.1\ntouch end 1 " + kHoldAt + "\nplatform\n",
                        "--fake-net --manual-platform");
    ASSERT_EQ(r.status, 0) << r.last();
    ASSERT_EQ(r.lines.size(), 11u);
    EXPECT_EQ(calls(r.lines[5], "guankashu"), 0);
    EXPECT_EQ(calls(r.lines[10], "guankashu"), 1);
}
