/*
 * Feeds reply texts to the reader functions and checks the role, play, reward, result and
 * world-region records they fill. A typical test gives a record known starting values, calls a
 * reader and compares the fields, so a value that must stay untouched is checked as strictly as a
 * new one. The readers differ in what ends an item: some read an item only once its comma has
 * come, others take whatever follows the last comma. Later tests run mebibyte-long texts through
 * the readers between guard words, then check the list of due characters and the due count.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>

#include "GameScene/FixedText.h"
#include "GameScene/Replies.h"

namespace {

// Records start from a pattern rather than zero, so a test sees which fields a reader wrote.
template <typename T>
T patterned() {
    T record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    return record;
}

// The baseline differs from the lists used below: sex 1 against 0, level 2 against 3, checkpoint
// 1010 against 1012. A field that a reader skipped therefore keeps a value the test can recognise.
RoleData startRole() {
    RoleData role = patterned<RoleData>();
    role.level = 2;
    role.previousLevel = -1;
    role.sex = 1;
    role.checkPointId = 1010;
    copyFixed(role.nickName, "old");
    return role;
}

// N is deduced from the array itself, and strnlen stops there, so a field that lost its terminator
// yields N bytes instead of a read past its end.
template <size_t N>
std::string textOf(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// Eighteen items, each closed by a comma. Items 4 to 7 alternate current values and maxima: exp
// 10, kaixinzhi 8, expMax 50, kaixinzhiMax 10. Level 3, the seven attributes 1 to 7, fruit,
// checkpoint and puzzle progress follow.
const char* kFullList = "57,小明,0,10,8,50,10,3,1,2,3,4,5,6,7,120,1012,pt1003,";

TEST(RepliesTest, RoleListFillsTheEighteenFields) {
    RoleData role = startRole();
    EXPECT_EQ(readRoleList(kFullList, role, true), 18);
    // The last pair is not an item of the list: with the third argument true, previousLevel takes
    // the level just read, 3, and not the 2 the role had before.
    const std::pair<int32_t, int32_t> numbers[] = {
        {role.roleId, 57},       {role.sex, 0},
        {role.exp, 10},          {role.kaixinzhi, 8},
        {role.expMax, 50},       {role.kaixinzhiMax, 10},
        {role.level, 3},         {role.zuonao, 1},
        {role.younao, 2},        {role.shuli, 3},
        {role.wenyi, 4},         {role.jiaoliu, 5},
        {role.jiyi, 6},          {role.shiziliang, 7},
        {role.fruit, 120},       {role.checkPointId, 1012},
        {role.previousLevel, 3},
    };
    for (size_t i = 0; i < std::size(numbers); ++i)
        EXPECT_EQ(numbers[i].first, numbers[i].second) << "field " << i;
    EXPECT_EQ(textOf(role.nickName), "小明");
    EXPECT_EQ(textOf(role.puzzleProgress), "pt1003");

    RoleData created = startRole();
    readRoleList(kFullList, created, false);
    EXPECT_EQ(created.level, 3);
    EXPECT_EQ(created.previousLevel, -1) << "role creation keeps previousLevel";
}

TEST(RepliesTest, RoleListEdges) {
    // The item is 66 bytes long, so the cut falls just after its first digit. A roleId of 1
    // instead of 1234 shows that the cut comes before the number is read.
    std::string longNumber = std::string(62, ' ') + "1234,";  // cut to 63 bytes: " ... 1"
    // items is the return value, which counts the items consumed and not the fields written: a
    // 19th item makes it 19 though it has no field. In the nickname case twelve characters take 36
    // bytes; a 32-byte field has room for 31 and the terminator, so ten whole characters, 30
    // bytes, are kept.
    struct Case {
        const char* name;
        std::string list;
        int items;
        int32_t roleId, sex, fruit;
        const char* nick;
    } cases[] = {
        {"19th item ignored", std::string(kFullList) + "99,", 19, 57, 0, 120, "小明"},
        {"last item needs its comma", "57,小明,0", 2, 57, 1, 0, "小明"},
        {"empty text", "", 0, 0, 1, 0, "old"},
        {"no number reads 0", "x,,", 2, 0, 1, 0, ""},
        {"nickname cut at a character", "1,一二三四五六七八九十十一,", 2, 1, 1, 0,
         "一二三四五六七八九十"},
        {"item over 63 bytes cut first", longNumber, 1, 1, 1, 0, "old"},
        {"at most 1024 items",
         [] {
             std::string s;
             // 2000 items are offered and 1024 are counted. Each is 5, so the number fields and
             // the nickname all show 5.
             for (int i = 0; i < 2000; ++i) s += "5,";
             return s;
         }(),
         1024, 5, 5, 5, "5"},
    };
    for (const Case& c : cases) {
        RoleData role = startRole();
        EXPECT_EQ(readRoleList(c.list, role, true), c.items) << c.name;
        EXPECT_EQ(role.roleId, c.roleId) << c.name;
        EXPECT_EQ(role.sex, c.sex) << c.name;
        EXPECT_EQ(role.fruit, c.fruit) << c.name;
        EXPECT_EQ(textOf(role.nickName), c.nick) << c.name;
    }
}

// This list orders its items differently from the role list: expMax comes before kaixinzhi. The
// last item has no comma after it and always goes to checkPointId, however few items precede it,
// so "4,1" gives level 4 and checkpoint 1 while exp stays 0.
TEST(RepliesTest, RoleUpdate) {
    struct Case {
        const char* list;
        int32_t level, exp, expMax, kaixinzhi, kaixinzhiMax, fruit, checkPointId;
    } cases[] = {
        {"3,10,50,8,10,120,1012", 3, 10, 50, 8, 10, 120, 1012},
        {"3,10,50,8,10,120,7,1013", 3, 10, 50, 8, 10, 120, 1013},  // the text after the last comma
        {"4,1", 4, 0, 0, 0, 0, 0, 1},
        {"", 2, 0, 0, 0, 0, 0, 1010},  // an empty last item is not read
    };
    for (const auto& c : cases) {
        RoleData role = startRole();
        readRoleUpdate(c.list, role);
        // The old level, 2, is saved before a new one is read, and this holds even for the empty
        // text, which changes nothing else.
        EXPECT_EQ(role.previousLevel, 2) << c.list;
        int32_t got[] = {role.level,        role.exp,   role.expMax,      role.kaixinzhi,
                         role.kaixinzhiMax, role.fruit, role.checkPointId};
        int32_t want[] = {c.level,        c.exp,   c.expMax,      c.kaixinzhi,
                          c.kaixinzhiMax, c.fruit, c.checkPointId};
        for (size_t i = 0; i < std::size(got); ++i)
            EXPECT_EQ(got[i], want[i]) << c.list << " #" << i;
    }
}

TEST(RepliesTest, RewardPairs) {
    // The text is a run of kind,value pairs; kinds 1 to 5 select chengji, cishu, reward3, zuigao
    // and reward5. The return value counts the pairs consumed, unknown kinds included: "9,5,5,6"
    // gives 2 although only reward5 is written. At most three pairs are consumed, so zuigao stays
    // -1 in the first row.
    struct Case {
        const char* list;
        int pairs;
        int32_t chengji, cishu, reward3, zuigao, reward5;
    } cases[] = {
        {"1,10,2,20,3,30,4,40", 3, 10, 20, 30, -1, -1},  // four pairs: the fourth is not read
        {"4,7", 1, -1, -1, -1, 7, -1},
        {"9,5,5,6", 2, -1, -1, -1, -1, 6},  // unknown kind ignored
        {"2,5,1", 1, -1, 5, -1, -1, -1},    // a kind without a value
        {"1", 0, -1, -1, -1, -1, -1},
        {"", 0, -1, -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        PlayState play = patterned<PlayState>();
        // No case carries the value -1, so a field still holding it was not written.
        play.chengji = play.cishu = play.reward3 = play.zuigao = play.reward5 = -1;
        EXPECT_EQ(readRewardPairs(c.list, play), c.pairs) << c.list;
        int32_t got[] = {play.chengji, play.cishu, play.reward3, play.zuigao, play.reward5};
        int32_t want[] = {c.chengji, c.cishu, c.reward3, c.zuigao, c.reward5};
        for (size_t i = 0; i < std::size(got); ++i)
            EXPECT_EQ(got[i], want[i]) << c.list << " #" << i;
    }
}

TEST(RepliesTest, Happiness) {
    // Kept within 0 and the role's maximum, whatever the reply says.
    const std::tuple<const char*, bool, int32_t> cases[] = {
        {"17,100,", true, 17}, {"17,", true, 17}, {"17", false, 8},          {"", false, 8},
        {"37,", true, 20},     {"-5,", true, 0},  {"99999999999,", true, 20}};
    for (auto [list, read, value] : cases) {
        RoleData role = startRole();
        // The maximum has to be in the role before the call, since the reader clamps against it:
        // 37 becomes 20.
        role.kaixinzhiMax = 20;
        role.kaixinzhi = 8;
        EXPECT_EQ(readHappiness(list, role), read) << list;
        EXPECT_EQ(role.kaixinzhi, value) << list;
    }
}

TEST(RepliesTest, AttributeUpdate) {
    // The text is an attribute number and its new value: 2 selects jiyi, 3 selects wenyi. A lower
    // value is stored as well, but does not set attrRaised: 25 replaces 30 and the flag stays 0. A
    // refused text leaves both records as they were, so attrType stays 0 and attrBefore stays -1.
    struct Case {
        const char* text;
        bool read;
        int32_t jiyi, wenyi, attrType, attrBefore;
        uint8_t raised;
    } cases[] = {
        {"2,35", true, 35, 20, 2, 30, 1}, {"2,25", true, 25, 20, 2, 30, 0},
        {"3,1,8", true, 30, 8, 3, 20, 0},  // the value is the text after the last comma
        {"", false, 30, 20, 0, -1, 0},    {"2", false, 30, 20, 0, -1, 0},
        {"23", false, 30, 20, 0, -1, 0},  {"7,50", false, 30, 20, 0, -1, 0},
    };
    for (const auto& c : cases) {
        RoleData role = startRole();
        role.jiyi = 30;
        role.wenyi = 20;
        PlayState play = patterned<PlayState>();
        play.attrBefore = -1;
        EXPECT_EQ(readAttributeUpdate(c.text, role, play), c.read) << c.text;
        EXPECT_EQ(role.jiyi, c.jiyi) << c.text;
        EXPECT_EQ(role.wenyi, c.wenyi) << c.text;
        EXPECT_EQ(play.attrType, c.attrType) << c.text;
        EXPECT_EQ(play.attrBefore, c.attrBefore) << c.text;
        EXPECT_EQ(play.attrRaised, c.raised) << c.text;
    }
}

TEST(RepliesTest, AttributeBeforeIsKeptOnceRaised) {
    RoleData role = startRole();
    role.shuli = 3;
    PlayState play = patterned<PlayState>();
    // Both calls must share one PlayState. The first raises shuli from 3 to 5, saves 3 and sets
    // attrRaised; the second raises it to 9, and because the flag is already set attrBefore
    // remains 3 instead of becoming 5.
    ASSERT_TRUE(readAttributeUpdate("1,5", role, play));
    ASSERT_TRUE(readAttributeUpdate("1,9", role, play));
    EXPECT_EQ(play.attrBefore, 3);
    EXPECT_EQ(role.shuli, 9);
    EXPECT_EQ(play.attrRaised, 1);
}

TEST(RepliesTest, RewardsAndResultDetails) {
    PlayReward reward = patterned<PlayReward>();
    // The fourth number has no comma after it and is still read.
    readRewards("15,2,3,4", reward);
    EXPECT_EQ(reward.expGain, 15);
    EXPECT_EQ(reward.reward2, 2);
    EXPECT_EQ(reward.reward3, 3);
    EXPECT_EQ(reward.reward4, 4);

    PlayResult result = patterned<PlayResult>();
    // Ten items: the eighth goes to no field, the ninth is the text, and the tenth, which has no
    // closing comma, is lastValue.
    readResultDetails("R1,5,42,7,8,9,3,skipped,好字,77", result);
    EXPECT_EQ(textOf(result.resultId), "R1");
    int32_t got[] = {result.value2, result.playSeconds, result.value4,   result.value5,
                     result.value6, result.stars,       result.lastValue};
    int32_t want[] = {5, 42, 7, 8, 9, 3, 77};
    for (size_t i = 0; i < std::size(got); ++i) EXPECT_EQ(got[i], want[i]) << "#" << i;
    EXPECT_EQ(textOf(result.resultText), "好字");
}

TEST(RepliesTest, LearnedCharacters) {
    const std::map<int, std::string> names = {{1, "一"}, {2, "二"}, {12, "山"}, {340, "水"}};
    // An id without a name gives an empty string. Ids 3, 4 and 5 therefore leave their slots blank
    // below although they are marked as learned.
    CharacterName nameOf = [&](int id) {
        auto it = names.find(id);
        return it == names.end() ? std::string() : it->second;
    };
    // Ids are read after the first semicolon, or from the start if there is none. taken counts the
    // slots used, not the ids marked: 501, -4 and 2 use three slots, but only 2 is in range. The
    // sixth id of a list is dropped, since there are five slots.
    struct Case {
        const char* text;
        int taken;
        std::vector<std::string> slots;
        std::vector<int> marked;  // ids whose state is 1 afterwards
    } cases[] = {
        {"x;12,340", 2, {"山", "水"}, {12, 340}},
        {"12", 1, {"山"}, {12}},
        {"x;5", 0, {}, {}},  // a single byte left: nothing is read
        {"1,2,3,4,5,6", 5, {"一", "二", "", "", ""}, {1, 2, 3, 4, 5}},
        {",0,,12,", 1, {"山"}, {12}},              // empty items and id 0 take no slot
        {"a;501,-4,2;9", 3, {"", "", "二"}, {2}},  // out-of-range ids fill a slot, mark nothing
    };
    for (const auto& c : cases) {
        PlayResult result = patterned<PlayResult>();
        // A name left from before. Even "x;5", which reads nothing, expects this slot to be empty,
        // so the reader must clear the slots before it decides whether there is anything to read.
        copyFixed(result.learnedChars[0], "1001");
        WorldRegion regions[kWorldRegionCount];
        std::memset(static_cast<void*>(regions), 0, sizeof regions);
        EXPECT_EQ(readLearnedChars(c.text, nameOf, result, regions), c.taken) << c.text;
        for (size_t k = 0; k < 5; ++k)
            EXPECT_EQ(textOf(result.learnedChars[k]), k < c.slots.size() ? c.slots[k] : "")
                << c.text << " slot " << k;
        // The states are summed over all regions. As each expected id must hold 1, a mark on a
        // wrong entry would push the sum above the number of ids.
        int owned = 0;
        for (const WorldRegion& r : regions)
            for (int32_t state : r.charLearned) owned += state;
        EXPECT_EQ(owned, static_cast<int>(c.marked.size())) << c.text;
        // Ids count from 1, with 100 to a region: id 340 is entry 39 of region 3, from 339 / 100
        // and 339 % 100.
        for (int id : c.marked)
            EXPECT_EQ(regions[(id - 1) / 100].charLearned[(id - 1) % 100], 1)
                << c.text << " " << id;
    }
}

TEST(RepliesTest, MarkLearnedOnlyInRange) {
    // The valid ids run from 1 to 500. 100 is the last entry of region 0 and 101 the first of
    // region 1. For INT_MIN even id - 1 would overflow, so the range has to be settled before any
    // index is computed.
    const std::pair<int, bool> cases[] = {{0, false},  {1, true},        {100, true},
                                          {101, true}, {500, true},      {501, false},
                                          {-1, false}, {INT_MAX, false}, {INT_MIN, false}};
    for (auto [id, inRange] : cases) {
        WorldRegion regions[kWorldRegionCount];
        std::memset(static_cast<void*>(regions), 0, sizeof regions);
        EXPECT_EQ(markLearned(id, regions), inRange) << id;
        // The index is formed only for ids in range: id 0 would give -1 % 100, which is -1, an
        // entry before the array.
        if (inRange) {
            EXPECT_EQ(regions[(id - 1) / 100].charLearned[(id - 1) % 100], 1) << id;
        }
    }
    WorldRegion regions[kWorldRegionCount];
    std::memset(static_cast<void*>(regions), 0, sizeof regions);
    // Id 7 is entry 6. Marking writes 1 into an entry at 0, but must not lower a 2.
    regions[0].charLearned[6] = 2;
    markLearned(7, regions);
    EXPECT_EQ(regions[0].charLearned[6], 2) << "a learned character stays learned";
}

TEST(RepliesTest, RegionStates) {
    // Each byte stands for the entry at its own position, and only 0, 1 and 2 are accepted. A
    // stray byte still uses up its position: in "2x" and 98 zeros the last zero lands on entry 99,
    // and 99 entries are set. Bytes after the hundredth are ignored.
    struct Case {
        std::string text;
        int set;
        int32_t first, second, last;
    } cases[] = {
        {"012" + std::string(97, '1'), 100, 0, 1, 1},
        {"2", 1, 2, -1, -1},                          // a short text leaves the rest
        {"2x" + std::string(98, '0'), 99, 2, -1, 0},  // a stray byte leaves its entry
        {std::string(150, '2'), 100, 2, 2, 2},
        {"3", 0, -1, -1, -1},
    };
    for (const auto& c : cases) {
        WorldRegion region = patterned<WorldRegion>();
        // -1 is no state the reader can write, so it marks the entries left alone.
        for (int32_t& state : region.charLearned) state = -1;
        EXPECT_EQ(readRegionStates(c.text, region), c.set) << c.text;
        EXPECT_EQ(region.charLearned[0], c.first) << c.text;
        EXPECT_EQ(region.charLearned[1], c.second) << c.text;
        EXPECT_EQ(region.charLearned[99], c.last) << c.text;
    }
}

// Each record sits between two guards that a reader running past its record would overwrite.
template <typename T>
struct Guarded {
    // Members lie in memory in the order they are declared, so the record must stay between before
    // and after for the guards to work.
    uint64_t before = kGuard;
    T record = patterned<T>();
    uint64_t after = kGuard;
    // Being static, the constant takes no room in the object and does not come between the record
    // and a guard.
    static constexpr uint64_t kGuard = 0x5A5A5A5A5A5A5A5Aull;
    bool intact() const { return before == kGuard && after == kGuard; }
};

// strnlen returns N when it finds no zero byte, so a smaller result means the terminator lies
// inside the field.
template <size_t N>
bool terminated(const char (&field)[N]) {
    return strnlen(field, N) < N;
}

TEST(RepliesTest, OneMebibyteRepliesOverflowNothing) {
    const size_t mib = 1 << 20;
    // Whole units are appended until the size reaches a mebibyte, so the text may run slightly
    // over but never ends inside a character.
    auto repeat = [&](const std::string& unit) {
        std::string s;
        while (s.size() < mib) s += unit;
        return s;
    };
    const std::string texts[] = {
        repeat("字"),                                                         // one endless item
        std::string(mib, ','),                                                // endless empty items
        repeat("12345678901234567890,"),                                      // long numbers
        ";" + repeat("一二三四五六七八九十一二三四五六七八九十一二三四五,"),  // long texts
        repeat("2,"),
    };
    // Names longer than a reply would bring test the copy into the slots, whose text comes from
    // this function and not from the reply.
    CharacterName longName = [](int) { return std::string(100, 'n'); };
    for (const std::string& t : texts) {
        // The records are new for each text but shared by the readers within one round, so later
        // readers also meet the values that earlier ones left.
        Guarded<RoleData> role;
        Guarded<PlayState> play;
        Guarded<PlayReward> reward;
        Guarded<PlayResult> result;
        Guarded<WorldRegion> regions[kWorldRegionCount];
        // readLearnedChars indexes across a plain array of regions, so these cannot be wrapped in
        // guards one by one.
        WorldRegion world[kWorldRegionCount];
        std::memset(static_cast<void*>(world), 0, sizeof world);

        readRoleList(t, role.record, true);
        readRoleUpdate(t, role.record);
        readRewardPairs(t, play.record);
        readHappiness(t, role.record);
        readAttributeUpdate(t, role.record, play.record);
        readRewards(t, reward.record);
        readResultDetails(t, result.record);
        readLearnedChars(t, longName, result.record, world);
        readRegionStates(t, regions[0].record);

        // Only the first 12 bytes identify the text in a failure message; the whole would print a
        // mebibyte.
        std::string head = t.substr(0, 12);
        EXPECT_TRUE(role.intact() && play.intact() && reward.intact() && result.intact() &&
                    regions[0].intact())
            << head;
        EXPECT_TRUE(terminated(role.record.nickName) && terminated(role.record.puzzleProgress))
            << head;
        EXPECT_TRUE(terminated(result.record.resultId) && terminated(result.record.resultText))
            << head;
        for (auto& slot : result.record.learnedChars) EXPECT_TRUE(terminated(slot)) << head;
    }
}

}  // namespace

TEST(Replies, DueCharactersAndTheDueCount) {
    PlayState play{};
    // 0 and x take no place in the list, so two of the four items are kept.
    readDueCharacters("21,0,x,22,", play);
    EXPECT_EQ(play.dueCharCount, 2);
    EXPECT_TRUE(isDueCharacter(play, 21));
    EXPECT_TRUE(isDueCharacter(play, 22));
    EXPECT_FALSE(isDueCharacter(play, 0));
    // A last id without its comma is not read; at most twenty are kept.
    readDueCharacters("5,6", play);
    // One id and not three: each call replaces the list of the call before.
    EXPECT_EQ(play.dueCharCount, 1);
    std::string many;
    // Ids 1 to 30 are offered and the first twenty stay, so 21 is the first one missing.
    for (int id = 1; id <= 30; ++id) many += std::to_string(id) + ",";
    readDueCharacters(many, play);
    EXPECT_EQ(play.dueCharCount, 20);
    EXPECT_FALSE(isDueCharacter(play, 21));
    readDueCharacters("", play);
    EXPECT_EQ(play.dueCharCount, 0);

    // due carries over from row to row: the empty text must leave the 7 of the row before, 35 is
    // held to 20 and -3 to 0.
    const std::pair<const char*, int> counts[] = {{"7", 7}, {"", 7}, {"35", 20}, {"-3", 0}};
    int32_t due = 7;
    for (auto [text, want] : counts) {
        readDueCount(text, due);
        EXPECT_EQ(due, want) << text;
    }
}
