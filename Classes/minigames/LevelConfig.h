#pragma once
#include <array>
#include <map>
#include <string>
#include <string_view>

// A checkpoint's level, the value stored under its key in "Check.xml": comma-terminated items
// read in order; a missing item leaves 0 or an empty text.
struct LevelConfig {
    static constexpr int kWords = 20;
    static constexpr size_t kWordBytes = 15;
    static constexpr size_t kNameBytes = 31;

    int seconds = 0;       // the clock starts here
    int target = 0;        // objects to clear to win
    int wrongPenalty = 0;  // seconds off the clock for a wrong press
    int missPenalty = 0;   // seconds off for each object that falls off the grid
    int leastSpawn = 0;    // objects added at a spawn step, least and most
    int mostSpawn = 0;
    int period = 0;                         // seconds between spawn steps
    int spawnRows = 0;                      // objects appear in the top this-many rows of the five
    std::array<std::string, kWords> words;  // reward characters, each at most 15 bytes
    int rewardCost = 0;                     // seconds off the clock per reward (negative adds)
    int rewardOdds = 0;                     // a reward after a clear with chance 1 in this
    std::string background;                 // picture "%s.png"
    std::string objectSet;                  // sheet "%s.plist", frames "%s_r_01.png" ...
    int rewardSwitch = 0;                   // 0: no rewards
    bool empty = true;                      // the value was empty: the play never starts

    // The object set's frames: the first of each colour and the prefixes (red, yellow, blue).
    std::string firstFrame(int colour) const;
    std::string framePrefix(int colour) const;
};

LevelConfig readLevelConfig(std::string_view value);

// A checkpoint's characters from the chapter's word list: pairs of id and name, at most ten.
struct WordList {
    std::map<std::string, int> idOf;
    std::map<int, std::string> nameOf;
    void clear() {
        idOf.clear();
        nameOf.clear();
    }
};

WordList readWordList(std::string_view value);
