#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

// What the four swipe drills and the Schulte table read from their configuration, and the
// differences between the members, as data.

// One member of the swipe drills.
struct DrillMember {
    int gameId;
    const char* screen;        // the class name
    const char* key;           // its key in "kuangchang.xml"
    bool memory;               // the pictures are covered before the centre picture comes
    bool paired;               // the centre picture comes from the second set
    const char* instruction;   // frame of the instructions picture
    bool wholeNumberBar;       // the bar drains by the whole-number quotient of 100 by the duration
    bool popupOnlyAfterCombo;  // the "+N" popup is hidden only after a combo answer
    int origin;                // GameData.overlayOrigin for the pause box (kit::origin)
    float comboCheck;          // seconds between two looks at the combo's expiry
};

// The member of `gameId` (1001, 1002, 2001, 2002), or nothing.
const DrillMember* drillMember(int gameId);

constexpr int kDrillPictures = 6;

struct DrillConfig {
    double duration = 0;  // seconds; whole in 1001
    int goodPts = 0, goodMs = 0, perfectPts = 0, perfectMs = 0, comboPts = 0, comboMs = 0;
    std::array<std::string, kDrillPictures> setA, setB;
    int memorizeSec = 0;
    int flyCs = 0, bounceCs = 0;
    int buffPrice = 0, buffSeconds = 0;
};

// Reads a member's configuration value: a comma list in which every item, the last one too,
// ends with a comma; at most 1024 items are looked at and those after the member's count are
// ignored. Nothing, with the reason in `problem`, when the value has too few items, a picture
// name is empty or longer than 31 bytes, the duration is not above 0, or (1001) the duration is
// above 100, where the whole-number drain would be 0 and the time would never run out.
std::optional<DrillConfig> readDrillConfig(const DrillMember& member, std::string_view value,
                                           std::string* problem = nullptr);

struct ShulteConfig {
    int duration = 0;
    int goodPts = 0, goodMs = 0, perfectPts = 0, perfectMs = 0, comboPts = 0, comboMs = 0;
    int buffPrice = 0, buffSeconds = 0;
};

// The Schulte table's nine items, read the same way. Nothing when items are missing, the
// duration is not above 0 or it is above 100 (the whole-number drain would be 0).
std::optional<ShulteConfig> readShulteConfig(std::string_view value,
                                             std::string* problem = nullptr);

// The configuration file and key of an arena game; the key's value as the store holds it ("" when
// missing).
std::string arenaConfigValue(int gameId);
// Whether arena game `gameId` has a configuration it can run with (games without one, such as
// the duel's, are not checked: true). `problem` takes the reason.
bool arenaConfigUsable(int gameId, std::string* problem = nullptr);

// What a player is told when a drill cannot run.
constexpr const char* kBrokenDrillTitle = "提示";
constexpr const char* kBrokenDrillText = "这个训练暂时不能玩，先去玩别的吧！";
