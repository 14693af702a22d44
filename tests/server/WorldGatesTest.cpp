// The world's gates as the configuration sets them, each tried on the server: the hub's world
// button, every region's level and start checkpoint, and the chapter a child must finish.
#include "RulesHarness.h"

namespace server::rules {
namespace {

class WorldGates : public RulesHarness {
  protected:
    int item(const std::string& file, const std::string& key, size_t i) {
        std::vector<std::string> items = config().list(file, key);
        EXPECT_GT(items.size(), i) << file << " " << key;
        return i < items.size() ? std::atoi(items[i].c_str()) : -1;
    }
    bool opens(int region, int level, int checkPointId) {
        RoleSetup r;
        r.level = level;
        r.checkPointId = checkPointId;
        createRole(r);
        return call("2120", {{"p2", "pt" + std::to_string(1001 + region)}})["p1"] == "1";
    }
};

TEST_F(WorldGates, AChildWhoFinishesAChapterReachesItsRegionFromTheHub) {
    // "lv": memory, reaction, competition, world.
    int worldGate = item("SmallGame.xml", "lv", 3);
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE("region " + std::to_string(r));
        std::string key = "PINTU" + std::to_string(r + 1);
        int start = item("shijietiaojian.xml", key, 1);
        int level = item("shijietiaojian.xml", key, 2);
        // The region starts at its chapter's last checkpoint, the one the server's bound asks
        // for, and a level equal to the region's keeps it closed.
        int lastOfChapter = 1010 + 10 * r;
        EXPECT_EQ(start, lastOfChapter);
        EXPECT_FALSE(opens(r, level, lastOfChapter));
        EXPECT_FALSE(opens(r, level + 1, lastOfChapter - 1));
        EXPECT_TRUE(opens(r, level + 1, lastOfChapter));
        // A child who has cleared that checkpoint had at least its least level.
        int leastLevel = item("SmallCheck.xml", "ZGK" + std::to_string(lastOfChapter), 0);
        EXPECT_GT(leastLevel, level);
        EXPECT_TRUE(opens(r, leastLevel, lastOfChapter));
        // ... and the hub's world button is open for that child.
        EXPECT_LE(worldGate, leastLevel);
    }
    EXPECT_LE(worldGate, item("shijietiaojian.xml", "PINTU1", 2) + 1);
}

}  // namespace
}  // namespace server::rules
