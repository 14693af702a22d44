/*
 * Reads comma-separated text from the configuration into the level settings and the word list a
 * play uses, and builds the frame names of the level's object set. Both readers split the value
 * and pick items by position, so the order of the stored items is the format. A short value is no
 * error: what is missing reads as 0 or empty text.
 */
#include "minigames/LevelConfig.h"

#include <vector>

#include "protocol/CommaList.h"

namespace {
const char* const kColourSuffix[] = {"_r_", "_y_", "_b_"};
constexpr size_t kMaxPairItems = 20;

// Cut to a field of `bytes`, back to a character boundary.
std::string cut(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[n] is the first byte left out. Ten three-byte characters and part of an eleventh with a
    // 31-byte limit: byte 31 continues a character, n steps back to 30, where one begins, and 30
    // bytes stay.
    size_t n = bytes;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    return text.substr(0, n);
}
}  // namespace

std::string LevelConfig::firstFrame(int colour) const {
    return framePrefix(colour) + "01.png";
}

std::string LevelConfig::framePrefix(int colour) const {
    if (colour < 0 || colour > 2) return "";
    return objectSet + kColourSuffix[colour];
}

LevelConfig readLevelConfig(std::string_view value) {
    LevelConfig c;
    std::vector<std::string> items = commaItems(std::string(value));
    c.empty = value.empty();
    auto number = [&](size_t i) { return i < items.size() ? textToInt(items[i]) : 0; };
    auto text = [&](size_t i) { return i < items.size() ? items[i] : std::string(); };
    c.seconds = number(0);
    c.target = number(1);
    c.wrongPenalty = number(2);
    c.missPenalty = number(3);
    c.leastSpawn = number(4);
    c.mostSpawn = number(5);
    c.period = number(6);
    // Item 7 is not read; the positions must not be closed up.
    c.spawnRows = number(8);
    for (int k = 0; k < LevelConfig::kWords; ++k)
        c.words[k] = cut(text(9 + k), LevelConfig::kWordBytes);
    c.rewardCost = number(29);
    c.rewardOdds = number(30);
    c.background = cut(text(31), LevelConfig::kNameBytes);
    c.objectSet = cut(text(32), LevelConfig::kNameBytes);
    c.rewardSwitch = number(33);
    return c;
}

WordList readWordList(std::string_view value) {
    WordList w;
    std::vector<std::string> items = commaItems(std::string(value));
    if (items.size() > kMaxPairItems) items.resize(kMaxPairItems);
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        int id = textToInt(items[i]);
        const std::string& name = items[i + 1];
        // A repeated name or id takes the value of its last pair.
        w.idOf[name] = id;
        w.nameOf[id] = name;
    }
    return w;
}
