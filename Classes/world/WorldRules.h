#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "GameScene/GameData.h"

// What the world's screens share: the five regions' names and pictures, their configuration
// from "shijietiaojian.xml", and the small rules the map, the jigsaw, the library and the
// purchase box agree on.
namespace world {

constexpr int kRegions = kWorldRegionCount;
constexpr int kSlots = 10;
constexpr int kCharsPerRegion = 100;

// One region's fixed names: its map button and the stems and pictures that show it.
struct RegionNames {
    const char* button;      // map button widget
    int tag;                 // map button tag (30 + r)
    const char* openStem;    // opening animation "ShiJieEnter_1/%s%02d.png"
    const char* finishStem;  // completion animation "ShiJiePT_1/%s%02d.png"
    float openDx, openDy;    // opening animation offset from the button
    const char* word;        // "ShiJieZiTi/pt_z_%s.png": the region's name in words
    const char* libraryBg;   // "ShiJieWords_1/pt_bj_%s.png"
    // The adventure chapter that teaches the region's characters, as its chapter map shows it:
    const char* buyPicture;  // its island
    const char* buyWord;     // its name in words
};
extern const RegionNames kRegionNames[kRegions];

// A region's configuration. A region whose key is missing keeps kClosedLevel and no start
// checkpoint, so it stays closed and plays no opening animation.
struct RegionConfig {
    char name[32];
    int startCheckpoint;
    int regionLevel;
};
constexpr int kClosedLevel = 1 << 30;

// Reads "PINTU1".."PINTU5" in order until the first missing or empty key. Every key read
// writes its price into `price` (the last one read stands). Returns the number of keys read.
int readRegionConfigs(RegionConfig (&out)[kRegions], int32_t& price);

// The role has passed region `region`'s chapter (chapter region + 1): checkPointId above
// 1009 + 10 r.
bool regionChapterDone(int region, int checkPointId);
// The region is open when its level is below the role's (equal stays closed) and the role has
// passed the region's chapter: checkPointId above 1009 + 10 r.
bool regionOpen(const RegionConfig& config, int region, int level, int checkPointId);
// The last region whose start checkpoint is checkPointId; -1 none.
int regionStartingAt(const RegionConfig (&configs)[kRegions], int checkPointId);

// "pt1001".."pt1005", "DGK1001".."DGK1005", "DGK1001.xml"..
std::string puzzleCode(int region);
std::string chapterKey(int region);
std::string regionFile(int region);

// The 2120 reply's "p4": the stage before the semicolon, and either ten character ids of the
// region (stage 0: comma-separated) or a word-set key (any other stage: the text up to the
// first comma). Nothing for a text without the semicolon, with other than ten ids, with an id
// outside the region, or without a key.
struct EnterReply {
    int stage = 0;
    int ids[kSlots] = {};
    std::string wordSetKey;
};
std::optional<EnterReply> parseEnterReply(std::string_view p4, int region);

// Fills charNames from the region file's ten "ZGK" keys; returns the names read.
int readRegionNames(int region, WorldRegion& data);
// Fills slotCharId and slotPictures from the region file's key `wordSetKey`; false (nothing
// changed) unless it holds ten pairs.
bool readWordSet(int region, const std::string& wordSetKey, WorldRegion& data);

// "zi/<name>.png" and "shizi/<name>.mp3" of a character.
std::string characterPicture(std::string_view name);
std::string characterSound(std::string_view name);

// The character id sold from the library: r * 100 + index + 1.
int libraryCharId(int region, int index);
// The checkpoint that teaches character `id` of region r: "ZGK%04d".
std::string setCheckPointKey(int region, int id);
// The checkpoint that teaches library item group `group` (index / 10): "ZGK%04d".
std::string libraryCheckPointKey(int region, int group);
// The character id sold from the jigsaw: r * 100 + 10 (g - 1) + slot + 1, where g is the
// seventh character of the word-set key as a digit ('0' is 10). Nothing when it is no digit.
std::optional<int> jigsawCharId(int region, std::string_view wordSetKey, int slot);
// The checkpoint number picture of a checkpoint key: "ShiJieZiTi/pt_z_%d.png" from its
// seventh character ('2'..'9', '0' for 10, anything else 1).
std::string checkPointNumberPicture(std::string_view checkPointKey);
// The checkpoint's number within its chapter, 1 to 10, as that picture shows it.
int checkPointNumber(std::string_view checkPointKey);

// Whether finishing `code` moves the world progress on from `progress`: their fifth and sixth
// characters compared in that order; an empty progress always moves.
bool puzzleBeyond(std::string_view code, std::string_view progress);

// Item `index` (counted from 0) of a "SmallCheck.xml" checkpoint row; "" when missing.
std::string checkPointItem(const std::string& checkPointKey, int index);
constexpr int kRowGameKind = 11;
constexpr int kRowHappiness = 12;
constexpr int kRowBattleKey = 13;

}  // namespace world
