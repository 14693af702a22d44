/*
 * Checks how drill configurations are read from their comma lists and refused when unusable. The
 * first test takes the values from the game's own file through arenaConfigValue, and the second
 * passes handmade strings that each break one rule. In both, drillMember supplies the layout of
 * the drill, and readDrillConfig returns either a config or nothing plus a reason.
 */
#include <gtest/gtest.h>

#include "arena/DrillConfig.h"
#include "support/GameTestEnv.h"

class DrillConfigTest : public GameTestEnv {};

TEST_F(DrillConfigTest, EachMemberReadsItsOwnItemsFromTheGamesFile) {
    struct Case {
        int gameId;
        const char* key;
        int memorize;
        const char* second;  // the first picture of set B
    };
    // Single-set drills have no set B, so its first picture is empty. Only the 2000s have a
    // memorising time, which is 0 for the others.
    const Case cases[] = {{1001, "BP1", 0, ""},
                          {2001, "BP2", 3, ""},
                          {1002, "BP3", 0, "kc_b01.png"},
                          {2002, "BP4", 3, "kc_b01.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameId);
        const DrillMember* m = drillMember(c.gameId);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->key, c.key);
        std::optional<DrillConfig> cfg = readDrillConfig(*m, arenaConfigValue(c.gameId));
        ASSERT_TRUE(cfg);
        EXPECT_EQ(cfg->duration, 60);
        EXPECT_EQ(cfg->perfectMs, 1000);
        EXPECT_EQ(cfg->setA[5], "kc_a06.png");
        EXPECT_EQ(cfg->setB[0], c.second);
        EXPECT_EQ(cfg->memorizeSec, c.memorize);
        EXPECT_EQ(cfg->flyCs, 20);
        EXPECT_EQ(cfg->bounceCs, 15);
        EXPECT_EQ(cfg->buffPrice, 5);
        EXPECT_EQ(cfg->buffSeconds, 20);
    }
    // 1003 has no DrillMember because its values are read by readShulteConfig instead.
    EXPECT_EQ(drillMember(1003), nullptr);
    std::optional<ShulteConfig> s = readShulteConfig(arenaConfigValue(1003));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->duration, 90);
    EXPECT_EQ(s->buffSeconds, 30);
    EXPECT_TRUE(arenaConfigUsable(1003));
    EXPECT_TRUE(arenaConfigUsable(4001));  // a duel: nothing of the arena's to check
}

TEST_F(DrillConfigTest, ADrillThatCouldNotRunIsRefusedWithItsReason) {
    const DrillMember& reaction = *drillMember(1001);
    const DrillMember& paired = *drillMember(1002);
    // Every name ends in a comma, so the string can be joined straight to the next items.
    const std::string pictures = "a.png,b.png,c.png,d.png,e.png,f.png,";
    struct Case {
        const DrillMember* member;
        std::string value;
        const char* reason;
    };
    // The 17 items are 7 numbers, 6 pictures and 4 closing numbers, and the last one counts only
    // with its comma. Duration 101 fails for 1001 because 100 / 101 is 0 in whole numbers. 1002
    // divides with fractions, so even 0.5 is accepted.
    const Case cases[] = {
        {&reaction, "", "0 items of 17"},
        {&reaction, "60,5,2000,10,1000,3,1500," + pictures + "20,15,5,20", "16 items of 17"},
        {&reaction, "0,5,2000,10,1000,3,1500," + pictures + "20,15,5,20,", "a duration of 0"},
        {&reaction, "101,5,2000,10,1000,3,1500," + pictures + "20,15,5,20,", "never drains"},
        {&paired, "60,5,2000,10,1000,3,1500," + pictures + pictures + "20,15,5,20,", ""},
        {&paired, "0.5,5,2000,10,1000,3,1500," + pictures + pictures + "20,15,5,20,", ""},
        {&paired, "-1,5,2000,10,1000,3,1500," + pictures + pictures + "20,15,5,20,",
         "a duration of -1"},
        {&paired, "150,5,2000,10,1000,3,1500," + pictures + "," + pictures + "20,15,5,20,",
         "no usable name"},
        {&reaction,
         "60,5,2000,10,1000,3,1500,a-name-that-is-far-too-long-to-fit.png," + pictures.substr(6) +
             "x.png,20,15,5,20,",
         "no usable name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string problem;
        std::optional<DrillConfig> cfg = readDrillConfig(*c.member, c.value, &problem);
        // An empty reason marks a row that must be accepted.
        if (!*c.reason) {
            EXPECT_TRUE(cfg);
            continue;
        }
        EXPECT_FALSE(cfg);
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
    std::string problem;
    EXPECT_FALSE(readShulteConfig("0,5,3000,10,1500,2,2000,5,30,", &problem));
    // 100 is the longest time that still drains 1 percent a second, so 101 is refused here and 100
    // is accepted below.
    EXPECT_FALSE(readShulteConfig("101,5,3000,10,1500,2,2000,5,30,", &problem));
    EXPECT_FALSE(readShulteConfig("90,5,3000,10,1500,2,2000,5,30", &problem));
    EXPECT_TRUE(readShulteConfig("100,5,3000,10,1500,2,2000,5,30,", &problem));
}
