/*
 * Cuts the comma-separated texts of server replies into the fields of role, play, result and
 * region records. nextItem hands out the items that end in a comma and moves on past them, while
 * readLastItem takes whatever follows the final comma; several readers walk the front of a list
 * with the first and fetch its tail with the second. Where a table of field pointers is used, its
 * order is the order of the items in the text. Happiness and fruit pass through clampRoleValues
 * before a reader returns.
 */
#include "Replies.h"

#include <algorithm>
#include <iterator>

#include "FixedText.h"
#include "protocol/CommaList.h"
#include "protocol/RoleList.h"

namespace {

// takeCommaItem over a view: replies may be long, and erasing from the front of a string at every
// item would make reading them quadratic.
bool nextItem(std::string_view& rest, std::string_view& item) {
    // On false both views are left alone, so a caller can still use `rest` as the final piece
    // without a comma. "7,12" gives "7" and leaves "12"; the next call returns false with "12"
    // still in `rest`.
    size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    item = rest.substr(0, comma);
    rest.remove_prefix(comma + 1);
    return true;
}

// Reads the text after the last comma (the whole text when it has none) into `field`. An empty
// last item is not read, so a list that ends in a comma, or no list at all, cannot zero a field.
void readLastItem(std::string_view text, int32_t& field) {
    size_t comma = text.rfind(',');
    std::string_view last = comma == std::string_view::npos ? text : text.substr(comma + 1);
    if (!last.empty()) field = textToInt(last);
}

// Null for an unknown kind lets readRewardPairs drop that value and still stay in step with the
// pairs after it.
int32_t* rewardOfKind(PlayState& play, int kind) {
    switch (kind) {
        case 1:
            return &play.chengji;
        case 2:
            return &play.cishu;
        case 3:
            return &play.reward3;
        case 4:
            return &play.zuigao;
        case 5:
            return &play.reward5;
        default:
            return nullptr;
    }
}

constexpr int kRewardPairs = 3;
// The one attribute type a result reply never updates: the character count grows by learning.
constexpr int kLiteracyType = 5;
// Must not exceed the number of slots in learnedChars, because readLearnedChars indexes the array
// up to this bound.
constexpr int kLearnedSlots = 5;
// Both the divisor that splits an id into region and slot and the bound on the index into
// charLearned.
constexpr int kCharsPerRegion = 100;

}  // namespace

// These type numbers have an order of their own: in the role list wenyi and jiaoliu come before
// jiyi. The pointer leads into `role`, so writing through it changes the role.
int32_t* attributeOfType(RoleData& role, int type) {
    switch (type) {
        case 1:
            return &role.shuli;
        case 2:
            return &role.jiyi;
        case 3:
            return &role.wenyi;
        case 4:
            return &role.jiaoliu;
        case 5:
            return &role.shiziliang;
        default:
            return nullptr;
    }
}

int readRoleList(std::string_view text, RoleData& role, bool alsoPreviousLevel) {
    // Filled from the role first, since every field is copied back below: whatever the reader does
    // not set returns with its old value. The initializers go by position and must follow the
    // member order of RoleList.
    protocol::RoleList list{role.roleId,       role.nickName,      role.sex,          role.exp,
                            role.kaixinzhi,    role.expMax,        role.kaixinzhiMax, role.level,
                            role.zuonao,       role.younao,        role.shuli,        role.wenyi,
                            role.jiaoliu,      role.jiyi,          role.shiziliang,   role.fruit,
                            role.checkPointId, role.puzzleProgress};
    int n = protocol::readRoleList(text, list);
    role.roleId = list.roleId;
    copyFixed(role.nickName, list.nickName);
    role.sex = list.sex;
    role.exp = list.exp;
    role.kaixinzhi = list.kaixinzhi;
    role.expMax = list.expMax;
    role.kaixinzhiMax = list.kaixinzhiMax;
    role.level = list.level;
    role.zuonao = list.zuonao;
    role.younao = list.younao;
    role.shuli = list.shuli;
    role.wenyi = list.wenyi;
    role.jiaoliu = list.jiaoliu;
    role.jiyi = list.jiyi;
    role.shiziliang = list.shiziliang;
    role.fruit = list.fruit;
    role.checkPointId = list.checkPointId;
    copyFixed(role.puzzleProgress, list.puzzleProgress);
    // `n` is a count and kRoleItemLevel an index, so the level has arrived only when n is larger:
    // item 7 needs at least 8 items.
    if (alsoPreviousLevel && n > protocol::kRoleItemLevel) role.previousLevel = role.level;
    clampRoleValues(role);
    return n;
}

void readRoleUpdate(std::string_view text, RoleData& role) {
    // Saved before the loop overwrites the level, or a rise could no longer be seen. It happens
    // for an empty text too, which then shows no rise.
    role.previousLevel = role.level;
    int32_t* fields[] = {&role.level,     &role.exp,          &role.expMax,
                         &role.kaixinzhi, &role.kaixinzhiMax, &role.fruit};
    std::string_view rest = text;
    std::string_view item;
    for (int32_t* field : fields) {
        if (!nextItem(rest, item)) break;
        *field = textToInt(item);
    }
    // Searches the whole text, not what the loop left over. "4,10,50,6,30,2,1012" sets level 4,
    // exp 10, expMax 50, happiness 6 of 30 and fruit 2, then checkPointId 1012.
    readLastItem(text, role.checkPointId);
    clampRoleValues(role);
}

void clampRoleValues(RoleData& role) {
    // The maximum is settled first because it bounds the happiness. A maximum of 0 does not force
    // the happiness to 0; kMostHappiness applies instead. So 35 of 40 becomes 30 of 30, and 12 of
    // 0 stays 12.
    role.kaixinzhiMax = std::clamp(role.kaixinzhiMax, int32_t{0}, kMostHappiness);
    int32_t most = role.kaixinzhiMax > 0 ? role.kaixinzhiMax : kMostHappiness;
    role.kaixinzhi = std::clamp(role.kaixinzhi, int32_t{0}, most);
    role.fruit = std::clamp(role.fruit, int32_t{0}, kMostFruit);
}

void setHappiness(RoleData& role, int32_t value) {
    role.kaixinzhi = value;
    clampRoleValues(role);
}

int readRewardPairs(std::string_view text, PlayState& play) {
    std::string_view rest = text;
    int pairs = 0;
    while (pairs < kRewardPairs) {
        std::string_view kind;
        std::string_view value;
        if (!nextItem(rest, kind)) break;
        // The value of the closing pair has no comma after it, so the remaining text is taken and
        // the loop ends. "1,80,4,95" sets chengji to 80 and zuigao to 95 and returns 2. A pair of
        // unknown kind counts towards the three as well.
        bool last = !nextItem(rest, value);
        if (last) value = rest;
        if (int32_t* field = rewardOfKind(play, textToInt(kind))) *field = textToInt(value);
        ++pairs;
        if (last) break;
    }
    return pairs;
}

bool readHappiness(std::string_view text, RoleData& role) {
    std::string_view item;
    // The comma is required: "12," sets 12, while "12" alone changes nothing.
    if (!nextItem(text, item)) return false;
    setHappiness(role, textToInt(item));
    return true;
}

bool readAttributeUpdate(std::string_view text, RoleData& role, PlayState& play) {
    if (text.size() <= 1) return false;
    std::string_view rest = text;
    std::string_view typeText;
    if (!nextItem(rest, typeText)) return false;
    int type = textToInt(typeText);
    // Literacy is turned into null here, so it leaves by the same exit as an unknown type, before
    // anything in `play` is touched.
    int32_t* value = type == kLiteracyType ? nullptr : attributeOfType(role, type);
    if (!value) return false;
    play.attrType = type;
    // Must precede the write below, which replaces the old value. If the attribute is 10 and
    // updates bring 10, 12 and 15, attrBefore is 10 throughout: the 12 sets attrRaised, and from
    // then on it is frozen.
    if (!play.attrRaised) play.attrBefore = *value;
    readLastItem(text, *value);
    if (*value > play.attrBefore) play.attrRaised = 1;
    return true;
}

void readRewards(std::string_view text, PlayReward& reward) {
    int32_t* leading[] = {&reward.expGain, &reward.reward2, &reward.reward3};
    std::string_view rest = text;
    std::string_view item;
    for (int32_t* field : leading) {
        if (!nextItem(rest, item)) break;
        *field = textToInt(item);
    }
    // A short list still fills this field: "30,5" sets expGain to 30 and reward4 to 5. The two
    // fields between are not reset.
    readLastItem(text, reward.reward4);
}

void readResultDetails(std::string_view text, PlayResult& result) {
    int32_t* numbers[] = {&result.value2, &result.playSeconds, &result.value4,
                          &result.value5, &result.value6,      &result.stars};
    std::string_view rest = text;
    std::string_view item;
    // Item n goes to numbers[n - 1], so playSeconds is item 2 and stars item 6. Item 7 is taken
    // off the text without being stored, which brings item 8 into place.
    for (int n = 0; n < 9 && nextItem(rest, item); ++n) {
        if (n == 0) {
            copyFixed(result.resultId, item);
        } else if (n <= 6) {
            *numbers[n - 1] = textToInt(item);
        } else if (n == 8) {
            copyFixed(result.resultText, item);
        }
    }
    readLastItem(text, result.lastValue);
}

int readLearnedChars(std::string_view text, const CharacterName& nameOf, PlayResult& result,
                     WorldRegion* regions) {
    size_t semicolon = text.find(';');
    if (semicolon != std::string_view::npos) text.remove_prefix(semicolon + 1);
    // Done before the length check, so a reply without characters also clears the names of an
    // earlier result.
    for (auto& slot : result.learnedChars) copyFixed(slot, "");
    if (text.size() < 2) return 0;

    // Reading "text," item by item: every piece between commas, the last one included.
    int taken = 0;
    std::string_view rest = text;
    while (taken < kLearnedSlots) {
        std::string_view item;
        bool last = !nextItem(rest, item);
        if (last) item = rest;
        int id = textToInt(item);
        // After "x;12,0,,101" the ids 12 and 101 take slots 0 and 1, the zero and the empty item
        // take none, and the result is 2. An id outside the regions still takes a slot, though
        // markLearned ignores it.
        if (!item.empty() && id != 0) {
            copyFixed(result.learnedChars[taken], nameOf ? nameOf(id) : std::string());
            markLearned(id, regions);
            ++taken;
        }
        if (last) break;
    }
    return taken;
}

bool markLearned(int id, WorldRegion* regions) {
    // Checked before indexing, as id 0 would give slot -1. Id 100 is the last slot of region 0 and
    // 101 the first of region 1.
    if (id < 1 || id > kWorldRegionCount * kCharsPerRegion) return false;
    int32_t& state = regions[(id - 1) / kCharsPerRegion].charLearned[(id - 1) % kCharsPerRegion];
    // Only 0 is raised, so a state of 2 is not lowered to 1.
    if (state == 0) state = 1;
    return true;
}

int readRegionStates(std::string_view text, WorldRegion& region) {
    int set = 0;
    for (size_t k = 0; k < text.size() && k < kCharsPerRegion; ++k) {
        char c = text[k];
        // A skipped byte still uses up its position: "0x2" sets entries 0 and 2, leaves entry 1
        // and returns 2.
        if (c < '0' || c > '2') continue;
        region.charLearned[k] = c - '0';
        ++set;
    }
    return set;
}

void readDueCharacters(std::string_view text, PlayState& play) {
    play.dueCharCount = 0;
    std::string_view item;
    const int most = static_cast<int>(std::size(play.dueChars));
    // The room is checked before an item is taken, and only a valid id moves the count: "5,0,9,"
    // stores 5 and 9. A last id without its comma is not read.
    while (play.dueCharCount < most && nextItem(text, item)) {
        int id = textToInt(item);
        if (id >= 1) play.dueChars[play.dueCharCount++] = id;
    }
}

bool isDueCharacter(const PlayState& play, int id) {
    // Bounds the count to the array whatever the record holds. Entries beyond the count may be
    // left from an earlier play and are not searched.
    int count = std::clamp(play.dueCharCount, 0, static_cast<int>(std::size(play.dueChars)));
    return std::find(play.dueChars, play.dueChars + count, id) != play.dueChars + count;
}

void readDueCount(std::string_view text, int32_t& dueReviews) {
    if (text.empty()) return;
    // A "0" does clear the count, unlike an absent member; 35 becomes 20 and -3 becomes 0.
    dueReviews = std::clamp(textToInt(text), 0, 20);
}
