#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "GameData.h"

// Readers of the list texts that server replies carry, each writing into the records passed in.
// A list is a text of items separated by commas. Numbers are read as decimal text (a non-number
// reads as 0) and texts go through copyFixed, so no reply, however long or malformed, can write
// outside a record. Where a reader takes "the text after the last comma", an empty one leaves its
// field as it was. None of them keeps state.

// The role list of the sign-in (2000) and role-creation (2001) replies: items each followed by a
// comma, item n (0..17) setting roleId, nickName, sex, exp, kaixinzhi, expMax, kaixinzhiMax,
// level, zuonao, younao, shuli, wenyi, jiaoliu, jiyi, shiziliang, fruit, checkPointId,
// puzzleProgress. At most 1024 items are taken; those after the 18th are ignored and a last item
// without its comma is not read. An item is at most 63 bytes: a longer one is cut to its first
// 63 bytes (at a UTF-8 character boundary) and read as such. `alsoPreviousLevel` stores item 7
// in previousLevel too. Returns the number of items taken.
int readRoleList(std::string_view text, RoleData& role, bool alsoPreviousLevel);

// The role update of a won checkpoint (2101 "p4"): previousLevel takes the old level, then the
// first six items set level, exp, expMax, kaixinzhi, kaixinzhiMax and fruit, and the text after
// the last comma sets checkPointId.
void readRoleUpdate(std::string_view text, RoleData& role);

// Up to three pairs of kind and value (2111 "p4"), commas between and none after the last value,
// which is the text left when no comma remains. Kinds 1 chengji, 2 cishu, 3 reward3, 4 zuigao,
// 5 reward5; other kinds are ignored. Returns the number of pairs read.
int readRewardPairs(std::string_view text, PlayState& play);

// The most happiness and fruit a role can hold; a reply's values are kept within 0 and these.
constexpr int32_t kMostHappiness = 30;
constexpr int32_t kMostFruit = 999999;
// Keeps the role's happiness, its maximum and fruit within sense (0 .. their maximum).
void clampRoleValues(RoleData& role);
// A happiness count of a reply ("p2" of 2100 and 2110) within 0 and the role's maximum.
void setHappiness(RoleData& role, int32_t value);

// The first comma-terminated item of 2111 "p5" becomes kaixinzhi; false (role unchanged) when
// there is none.
bool readHappiness(std::string_view text, RoleData& role);

// The attribute of `type` (1 shuli, 2 jiyi, 3 wenyi, 4 jiaoliu, 5 shiziliang); nothing for any
// other type.
int32_t* attributeOfType(RoleData& role, int type);

// The attribute update (2111 "p6"): a type, a comma and the attribute's new value (the text
// after the last comma); types 1 shuli, 2 jiyi, 3 wenyi, 4 jiaoliu. A text of 0 or 1 bytes, one
// without a comma and another type change nothing (false). Until attrRaised is set, attrBefore
// first takes the attribute's old value; attrRaised is set when the new value exceeds it.
bool readAttributeUpdate(std::string_view text, RoleData& role, PlayState& play);

// The characters due for review of a play's start reply (2100 or 2110 "p3": ids each followed
// by a comma) into dueChars, at most as many as it holds; ids below 1 are skipped.
void readDueCharacters(std::string_view text, PlayState& play);
// True when `id` is among them.
bool isDueCharacter(const PlayState& play, int id);
// The reviews waiting today from a reply member ("p4" of 2000, "p8" of 2101, "p7" of 2111, "p6"
// of 2121) into `dueReviews`: unchanged when the member is absent, at most 20.
void readDueCount(std::string_view text, int32_t& dueReviews);

// The four reward integers of a won checkpoint (2101 "p5"): the first three items and the text
// after the last comma.
void readRewards(std::string_view text, PlayReward& reward);

// The result details of a won checkpoint (2101 "p6"): item 0 into resultId, items 1..6 into the
// six integers (playSeconds the second, stars the sixth), item 7 skipped, item 8 into
// resultText, the text after the last comma into lastValue.
void readResultDetails(std::string_view text, PlayResult& result);

// Character id to name; "" for an id the caller does not know.
using CharacterName = std::function<std::string(int id)>;

// The characters learned in a won checkpoint (2101 "p7"): everything up to and including the
// first ';' is dropped; learnedChars is emptied; when at least two bytes remain, every item
// (the text after the last comma included) is a character id. The first five ids each fill the
// next learnedChars slot with their name (left empty for an unknown id) and are marked learned in
// `regions` (kWorldRegionCount records); an empty item or an id of 0 is skipped and takes no
// slot. Returns the number of ids taken.
int readLearnedChars(std::string_view text, const CharacterName& nameOf, PlayResult& result,
                     WorldRegion* regions);

// Marks character `id` (1..500: slot (id - 1) % 100 of region (id - 1) / 100) as owned when its
// state is still 0. Any other id is ignored (false).
bool markLearned(int id, WorldRegion* regions);

// The 100 character states of a region (2052 "p4"): digit k ('0', '1' or '2') becomes
// charLearned[k]; any other byte, and every entry past the end of a shorter text, stays as it
// was. Returns the number of entries set. Setting regionLoaded is left to the caller.
int readRegionStates(std::string_view text, WorldRegion& region);
