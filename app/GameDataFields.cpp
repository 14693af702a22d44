/*
 * Shows the game's state as JSON and sets single values in it from a dotted path and a text. Both
 * directions walk the same tables: a RecordDesc finds a record inside GameData, and its FieldDesc
 * entries tell where each member lies and what shape it has. The shape is worked out from the
 * member's type at compile time. After that only void pointers travel, and elementJson and
 * writeElement cast them back by Kind, so a kind must always agree with its member's type.
 */
#include "GameDataFields.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "GameScene/FixedText.h"
#include "engine/platform/Log.h"

using engine::Log;

namespace {

// One table of field descriptors drives both the view and the setter, so they always cover
// the same fields under the same names.
enum class Kind { Int, Byte, Text, IntArray, ByteArray, TextArray, String };

// Left without a body on purpose: a member whose type has no specialisation below stops the build
// instead of being read through the wrong cast. A new type needs a specialisation, a Kind, and a
// case in both elementJson and writeElement.
template <typename T>
struct KindOf;
template <>
struct KindOf<int32_t> {
    static constexpr Kind kind = Kind::Int;
    static constexpr size_t count = 1, size = 0;
};
template <>
struct KindOf<uint8_t> {
    static constexpr Kind kind = Kind::Byte;
    static constexpr size_t count = 1, size = 0;
};
// A char array is one text of N bytes, while uint8_t[N] further down is N separate numbers. The
// two do not clash because char and uint8_t are different types.
template <size_t N>
struct KindOf<char[N]> {
    static constexpr Kind kind = Kind::Text;
    static constexpr size_t count = 1, size = N;
};
template <size_t N>
struct KindOf<int32_t[N]> {
    static constexpr Kind kind = Kind::IntArray;
    static constexpr size_t count = N, size = 0;
};
template <size_t N>
struct KindOf<uint8_t[N]> {
    static constexpr Kind kind = Kind::ByteArray;
    static constexpr size_t count = N, size = 0;
};
// N texts of M bytes each, lying one after another. For char[5][32] the count is 5 and the size
// 32, so text 2 starts at byte 64.
template <size_t N, size_t M>
struct KindOf<char[N][M]> {
    static constexpr Kind kind = Kind::TextArray;
    static constexpr size_t count = N, size = M;
};
template <>
struct KindOf<std::string> {
    static constexpr Kind kind = Kind::String;
    static constexpr size_t count = 1, size = 0;
};

// One member of a record, with its type erased so that members of different records and types fit
// in one kind of table.
struct FieldDesc {
    const char* name;
    Kind kind;
    // Takes the record's address and returns the member's, which for an array is the address of
    // its first element. The record passed in must be of the type the entry was made for, as
    // nothing checks it at run time.
    void* (*at)(void* record);
    size_t count;  // elements of an array field
    size_t size;   // bytes of one text
};

// Splits a pointer to member into the record type and the member's type, so that FIELD needs to be
// told neither.
template <typename M>
struct MemberOf;
template <typename Rec, typename T>
struct MemberOf<T Rec::*> {
    using Record = Rec;
    using Type = T;
};

template <auto Member>
constexpr FieldDesc field(const char* name) {
    using M = MemberOf<decltype(Member)>;
    using K = KindOf<typename M::Type>;
    // Member is a template argument, so the lambda captures nothing and can become the plain
    // function pointer that FieldDesc stores.
    auto at = [](void* r) -> void* { return &(static_cast<typename M::Record*>(r)->*Member); };
    return {name, K::kind, at, K::count, K::size};
}

// The name is the member's own spelling. Renaming a member therefore also changes its JSON key and
// the path that sets it.
#define FIELD(Rec, f) field<&Rec::f>(#f)

const FieldDesc kRoleFields[] = {
    FIELD(RoleData, level),
    FIELD(RoleData, roleId),
    FIELD(RoleData, sessionKey),
    FIELD(RoleData, nickName),
    FIELD(RoleData, sex),
    FIELD(RoleData, zuonao),
    FIELD(RoleData, younao),
    FIELD(RoleData, shuli),
    FIELD(RoleData, wenyi),
    FIELD(RoleData, jiyi),
    FIELD(RoleData, jiaoliu),
    FIELD(RoleData, shiziliang),
    FIELD(RoleData, exp),
    FIELD(RoleData, kaixinzhi),
    FIELD(RoleData, expMax),
    FIELD(RoleData, kaixinzhiMax),
    FIELD(RoleData, fruit),
    FIELD(RoleData, checkPointId),
    FIELD(RoleData, puzzleProgress),
    FIELD(RoleData, purchaseKind),
    FIELD(RoleData, purchaseItem),
    FIELD(RoleData, previousLevel),
};
const FieldDesc kAccountFields[] = {
    FIELD(AccountData, rememberPassword), FIELD(AccountData, userName),
    FIELD(AccountData, password),         FIELD(AccountData, accountId),
    FIELD(AccountData, gameServerHost),   FIELD(AccountData, gameServerPort),
    FIELD(AccountData, serverKey),        FIELD(AccountData, chapterTipShown),
};
const FieldDesc kSelectionFields[] = {
    FIELD(CheckPointSel, chapterKey),
    FIELD(CheckPointSel, checkPointKey),
    FIELD(CheckPointSel, battleKey),
    FIELD(CheckPointSel, gameKind),
};
const FieldDesc kRewardFields[] = {
    FIELD(PlayReward, expGain),
    FIELD(PlayReward, reward2),
    FIELD(PlayReward, reward3),
    FIELD(PlayReward, reward4),
};
const FieldDesc kResultFields[] = {
    FIELD(PlayResult, resultId),     FIELD(PlayResult, value2),     FIELD(PlayResult, playSeconds),
    FIELD(PlayResult, value4),       FIELD(PlayResult, value5),     FIELD(PlayResult, value6),
    FIELD(PlayResult, stars),        FIELD(PlayResult, resultText), FIELD(PlayResult, lastValue),
    FIELD(PlayResult, learnedChars),
};
const FieldDesc kPlayFields[] = {
    FIELD(PlayState, gameId),       FIELD(PlayState, duelScore1), FIELD(PlayState, duelScore2),
    FIELD(PlayState, cishu),        FIELD(PlayState, chengji),    FIELD(PlayState, zuigao),
    FIELD(PlayState, reward3),      FIELD(PlayState, reward5),    FIELD(PlayState, attrType),
    FIELD(PlayState, attrBefore),   FIELD(PlayState, attrRaised), FIELD(PlayState, buffPrice),
    FIELD(PlayState, buffBought),   FIELD(PlayState, price),      FIELD(PlayState, dueChars),
    FIELD(PlayState, dueCharCount),
};
const FieldDesc kWorldFields[] = {
    FIELD(WorldState, regionCached),    FIELD(WorldState, regionIndex),
    FIELD(WorldState, finishAnimNames), FIELD(WorldState, fileName),
    FIELD(WorldState, openAnimShown),   FIELD(WorldState, buySelection),
};
// These entries describe a single region; the record's index picks which one they are applied to.
const FieldDesc kRegionFields[] = {
    FIELD(WorldRegion, wordSetKey), FIELD(WorldRegion, slotPictures),
    FIELD(WorldRegion, slotState),  FIELD(WorldRegion, slotCharId),
    FIELD(WorldRegion, stage),      FIELD(WorldRegion, charLearned),
    FIELD(WorldRegion, charNames),  FIELD(WorldRegion, regionLoaded),
};
const FieldDesc kGateFields[] = {
    FIELD(LevelGates, memoryLv),
    FIELD(LevelGates, reactionLv),
    FIELD(LevelGates, worldLv),
    FIELD(LevelGates, duelLv),
};
// GameData's own plain fields, shown at the top level of the view.
const FieldDesc kPlainFields[] = {
    FIELD(GameData, sceneId),      FIELD(GameData, soundOn),       FIELD(GameData, overlayOrigin),
    FIELD(GameData, bestCombo),    FIELD(GameData, worldBuyValue), FIELD(GameData, worldBuyTag),
    FIELD(GameData, lastUserName), FIELD(GameData, appVersion),    FIELD(GameData, dueReviews),
    FIELD(GameData, minutesLeft),  FIELD(GameData, minutesLeftAt), FIELD(GameData, parentCode),
};
#undef FIELD

struct RecordDesc {
    const char* name;
    std::span<const FieldDesc> fields;
    // The index matters only for records with several instances and must be below `instances`; the
    // others ignore it.
    void* (*at)(GameData& g, size_t index);
    size_t instances;  // more than one: the view is an array and a path names the index
};

// Each accessor must return the record type that its field table was written for. Paths are
// compared with these names before the plain fields, so a record would hide a plain field of the
// same name.
const RecordDesc kRecords[] = {
    {"RoleData", kRoleFields, [](GameData& g, size_t) -> void* { return g.role; }, 1},
    {"AccountData", kAccountFields, [](GameData& g, size_t) -> void* { return g.account; }, 1},
    {"CheckPointSel", kSelectionFields, [](GameData& g, size_t) -> void* { return g.selection; },
     1},
    {"PlayReward", kRewardFields, [](GameData& g, size_t) -> void* { return g.reward; }, 1},
    {"PlayResult", kResultFields, [](GameData& g, size_t) -> void* { return g.result; }, 1},
    {"PlayState", kPlayFields, [](GameData& g, size_t) -> void* { return g.play; }, 1},
    {"WorldState", kWorldFields, [](GameData& g, size_t) -> void* { return g.world; }, 1},
    {"WorldRegion", kRegionFields, [](GameData& g, size_t i) -> void* { return &g.regions[i]; },
     kWorldRegionCount},
    {"LevelGates", kGateFields, [](GameData& g, size_t) -> void* { return g.gates; }, 1},
};

// strnlen stops at the field's size, so a text that fills its array without a closing zero is not
// read past its end.
std::string fixedText(const char* p, size_t size) {
    return std::string(p, strnlen(p, size));
}

// Here p is the start of the field and i counts elements, not bytes. For texts the byte offset is
// i * size, and for a single value i must be 0.
Json::Value elementJson(const FieldDesc& f, void* p, size_t i) {
    switch (f.kind) {
        case Kind::Int:
        case Kind::IntArray:
            return Json::Value(static_cast<int32_t*>(p)[i]);
        case Kind::Byte:
        case Kind::ByteArray:
            return Json::Value(static_cast<int>(static_cast<uint8_t*>(p)[i]));
        case Kind::Text:
        case Kind::TextArray:
            return Json::Value(fixedText(static_cast<char*>(p) + i * f.size, f.size));
        case Kind::String:
            return Json::Value(*static_cast<std::string*>(p));
    }
    return {};
}

bool isArray(Kind k) {
    return k == Kind::IntArray || k == Kind::ByteArray || k == Kind::TextArray;
}

// The kind, not the count, decides between a list and a bare value, so an array of one element
// still shows as a list.
Json::Value recordJson(std::span<const FieldDesc> fields, void* record) {
    Json::Value out(Json::objectValue);
    for (const FieldDesc& f : fields) {
        void* p = f.at(record);
        if (isArray(f.kind)) {
            Json::Value arr(Json::arrayValue);
            for (size_t i = 0; i < f.count; ++i) arr.append(elementJson(f, p, i));
            out[f.name] = arr;
        } else {
            out[f.name] = elementJson(f, p, 0);
        }
    }
    return out;
}

// The whole text must be the number: "12a" stops at the a and fails, as do an empty text, a
// leading space or plus sign, and a number too large for long long. `out` may already hold the
// parsed value when the range test fails, so callers use it only after true.
bool parseInt(const std::string& text, long long low, long long high, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && out >= low && out <= high;
}

// Valid indexes run from 0 to count - 1, and `out` keeps its old value on failure.
bool parseIndex(const std::string& text, size_t count, size_t& out) {
    long long v = 0;
    if (!parseInt(text, 0, static_cast<long long>(count) - 1, v)) return false;
    out = static_cast<size_t>(v);
    return true;
}

// Numbers are checked before anything is stored, so a refused value leaves the field as it was.
bool writeElement(const FieldDesc& f, void* p, size_t i, const std::string& value) {
    long long v = 0;
    switch (f.kind) {
        case Kind::Int:
        case Kind::IntArray:
            if (!parseInt(value, INT32_MIN, INT32_MAX, v)) return false;
            static_cast<int32_t*>(p)[i] = static_cast<int32_t>(v);
            return true;
        case Kind::Byte:
        case Kind::ByteArray:
            // The range is tested on the wide value before narrowing: "300" is refused, where a
            // bare cast would have stored 44.
            if (!parseInt(value, 0, 255, v)) return false;
            static_cast<uint8_t*>(p)[i] = static_cast<uint8_t>(v);
            return true;
        case Kind::Text:
        case Kind::TextArray:
            // A text is not refused for its length; copyFixed is given the size of this one
            // element, not of the whole array.
            copyFixed(static_cast<char*>(p) + i * f.size, f.size, value);
            return true;
        case Kind::String:
            *static_cast<std::string*>(p) = value;
            return true;
    }
    return false;
}

const FieldDesc* findField(std::span<const FieldDesc> fields, const std::string& name) {
    for (const FieldDesc& f : fields)
        if (name == f.name) return &f;
    return nullptr;
}

// Returns at least one part, even for an empty path, which is why parts[0] can be read without a
// test. Empty pieces are kept, so "a..b" gives "a", "" and "b", and the empty one then matches no
// field or index.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t dot = path.find('.', start);
        // Without another dot the count is still far larger than the text, and substr cuts it to
        // what is left.
        parts.push_back(path.substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace

Json::Value gameStateJson(const GameData& data) {
    // The accessors take a changeable record because the setter shares them. Along this path they
    // are only read through, and that must stay so for the const in the signature to hold.
    GameData& self = const_cast<GameData&>(data);
    Json::Value out = recordJson(kPlainFields, &self);
    for (const RecordDesc& r : kRecords) {
        if (r.instances == 1) {
            out[r.name] = recordJson(r.fields, r.at(self, 0));
            continue;
        }
        Json::Value arr(Json::arrayValue);
        for (size_t i = 0; i < r.instances; ++i) arr.append(recordJson(r.fields, r.at(self, i)));
        out[r.name] = arr;
    }
    return out;
}

// The path is read from left to right as record, record index, field and element index, where each
// index appears only if there is something to choose. A plain GameData field has no record part.
// Nothing is written until the whole path has been resolved, and each failure logs one line and
// returns false.
bool setGameStateField(GameData& data, const std::string& recordDotField,
                       const std::string& value) {
    std::vector<std::string> parts = splitPath(recordDotField);
    // Counts the parts used so far. For "RoleData.level" it is 1 after the record and 2 after the
    // field.
    size_t next = 0;
    std::span<const FieldDesc> fields = kPlainFields;
    void* record = &data;
    for (const RecordDesc& r : kRecords) {
        if (parts[0] != r.name) continue;
        size_t index = 0;
        next = 1;
        // The size test comes first so that parts[1] is read only if it exists. A record with one
        // instance takes no index, and its next part is the field.
        if (r.instances > 1 &&
            (parts.size() < 2 || !parseIndex(parts[next++], r.instances, index))) {
            Log::line("GameData: bad record index in \"%s\"", recordDotField.c_str());
            return false;
        }
        fields = r.fields;
        record = r.at(data, index);
        break;
    }
    // A path that ends at the record's name has no part left, so it becomes a missing field.
    const FieldDesc* f = next < parts.size() ? findField(fields, parts[next++]) : nullptr;
    if (!f) {
        Log::line("GameData: no field \"%s\"", recordDotField.c_str());
        return false;
    }
    size_t element = 0;
    if (isArray(f->kind) &&
        (next >= parts.size() || !parseIndex(parts[next++], f->count, element))) {
        Log::line("GameData: bad element index in \"%s\"", recordDotField.c_str());
        return false;
    }
    // Parts left over mean the path goes deeper than the field does, such as an index after a
    // single value, so it is refused rather than cut short.
    if (next != parts.size()) {
        Log::line("GameData: no field \"%s\"", recordDotField.c_str());
        return false;
    }
    if (!writeElement(*f, f->at(record), element, value)) {
        Log::line("GameData: \"%s\" does not fit %s", value.c_str(), recordDotField.c_str());
        return false;
    }
    return true;
}
