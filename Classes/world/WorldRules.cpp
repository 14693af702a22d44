/*
 * Reads the world's rules from XML files and server replies and converts between regions, groups,
 * slots and character ids. A region owns a hundred consecutive ids starting at region * 100 + 1,
 * split into ten groups of ten whose keys are computed from the same numbers. The XML readers
 * share one GameXml, so each points it at its own file before asking for keys. A list meant to
 * fill the ten slots is accepted only with exactly ten ids of its region.
 */
#include "world/WorldRules.h"

#include <cstdio>

#include "GameScene/FixedText.h"
#include "GameScene/GameXml.h"
#include "GameScene/Requests.h"
#include "engine/platform/Log.h"
#include "protocol/CommaList.h"

using engine::Log;

namespace world {

const RegionNames kRegionNames[kRegions] = {
    {"huoshan", 30, "pt_sj_huoshan", "pt_huoshan_wcdh", -3.5f, 13.5f, "huoshan", "huoshan",
     "ShiJieBuy_1/pt_zhangjie1.png", "ShiJieZiTi/pt_z_zhangjie1.png"},
    {"bingyuan", 31, "pt_sj_bingyuan", "pt_bingdao_wcdh", 1, -2.5f, "bingyuan", "bingyuan",
     "ShiJieBuy_1/pt_zhangjie2.png", "ShiJieZiTi/pt_z_zhangjie2.png"},
    {"kongdao", 32, "pt_sj_kongdao", "pt_kongdao_wcdh", -2, 8.5f, "kongdao", "kongdao",
     "ShiJieBuy_1/pt_zhangjie3.png", "ShiJieZiTi/pt_z_zhangjie3.png"},
    {"haidi", 33, "pt_sj_haidi", "pt_haidi_wcdh", 0, 0, "haidi", "haidi",
     "ShiJieBuy_1/pt_zhangjie4.png", "ShiJieZiTi/pt_z_zhangjie4.png"},
    {"shamo", 34, "pt_sj_shamo", "pt_shamo_wcdh", 8, 11, "shamo", "shamo",
     "ShiJieBuy_1/pt_zhangjie5.png", "ShiJieZiTi/pt_z_zhangjie5.png"},
};

namespace {
const char* const kConfigFile = "shijietiaojian.xml";

std::string numbered(const char* format, int n) {
    char text[32];
    std::snprintf(text, sizeof text, format, n);
    return text;
}

bool validRegion(int region) {
    return region >= 0 && region < kRegions;
}

// A decimal id of 1..9 digits and nothing else.
std::optional<int> plainId(std::string_view text) {
    // Nine digits reach at most 999999999, which fits an int, so the sum below can't overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The pairs of id and name of one region-file key, for ids of the region.
std::vector<std::pair<int, std::string>> pairsOf(int region, const std::string& key) {
    std::vector<std::string> items = commaItems(GameXml::sharedGameXml()->getStringForKey(key, ""));
    std::vector<std::pair<int, std::string>> pairs;
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        int id = textToInt(items[i]);
        // Integer division rounds toward zero, so id 0 gives -1 / 100 = 0 and would pass as region
        // 0 without the id < 1 test. For region 2, ids 201 to 300 pass.
        if ((id - 1) / kCharsPerRegion != region || id < 1) continue;
        pairs.emplace_back(id, items[i + 1]);
    }
    return pairs;
}

// Must run before pairsOf, which reads whatever file the shared GameXml was last pointed at.
void openRegionFile(int region) {
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath(regionFile(region));
}
}  // namespace

int readRegionConfigs(RegionConfig (&out)[kRegions], int32_t& price) {
    for (RegionConfig& c : out) {
        c = RegionConfig{};
        c.startCheckpoint = -1;
        c.regionLevel = kClosedLevel;
    }
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath(kConfigFile);
    int read = 0;
    for (int r = 0; r < kRegions; ++r) {
        std::string value =
            GameXml::sharedGameXml()->getStringForKey(numbered("PINTU%d", r + 1), "");
        if (value.empty()) {
            Log::line("ShiJieEnter: no configuration from region %d on", r);
            break;
        }
        std::vector<std::string> items = commaItems(value);
        if (items.size() > 0) copyFixed(out[r].name, items[0]);
        if (items.size() > 1) out[r].startCheckpoint = textToInt(items[1]);
        if (items.size() > 2) out[r].regionLevel = textToInt(items[2]);
        // Each region's line may carry the price, so the last one read wins; with no fourth item
        // anywhere the caller's price stays as it was.
        if (items.size() > 3) price = textToInt(items[3]);
        ++read;
    }
    return read;
}

// Region 0 counts as done from checkpoint 1010 on, region 1 from 1020.
bool regionChapterDone(int region, int checkPointId) {
    return checkPointId > 1009 + 10 * region;
}

bool regionOpen(const RegionConfig& config, int region, int level, int checkPointId) {
    return config.regionLevel < level && regionChapterDone(region, checkPointId);
}

// Scans to the end, so among regions sharing a start checkpoint the highest index wins; -1 means
// no match.
int regionStartingAt(const RegionConfig (&configs)[kRegions], int checkPointId) {
    int found = -1;
    for (int r = 0; r < kRegions; ++r) {
        if (configs[r].startCheckpoint == checkPointId) found = r;
    }
    return found;
}

std::string puzzleCode(int region) {
    // The leading :: picks the global function; without it this would call itself forever.
    return ::puzzleCode(region);
}
std::string chapterKey(int region) {
    return regionChapterKey(region);
}
std::string regionFile(int region) {
    return chapterKey(region) + ".xml";
}

// Accepts two shapes. "0;201,202,...,210" gives the ids of the ten slots in order, while a nonzero
// stage, as in "3;ZGK1021", gives the word set key up to the first comma.
std::optional<EnterReply> parseEnterReply(std::string_view p4, int region) {
    size_t semicolon = p4.find(';');
    if (semicolon == std::string_view::npos) {
        Log::line("ShiJieEnter: region reply \"%.*s\" has no semicolon",
                  static_cast<int>(p4.size()), p4.data());
        return std::nullopt;
    }
    EnterReply reply;
    reply.stage = textToInt(p4.substr(0, semicolon));
    std::string_view list = p4.substr(semicolon + 1);
    if (reply.stage != 0) {
        std::string_view key = list.substr(0, list.find(','));
        if (key.empty()) {
            Log::line("ShiJieEnter: region reply names no word set");
            return std::nullopt;
        }
        reply.wordSetKey = std::string(key);
        return reply;
    }
    int count = 0;
    while (true) {
        size_t comma = list.find(',');
        std::optional<int> id = plainId(list.substr(0, comma));
        // The count test comes before the store, so an eleventh id ends the loop instead of
        // writing past ids. The -1 makes the check after the loop refuse the whole list.
        if (!id || (*id - 1) / kCharsPerRegion != region || *id < 1 || count == kSlots) {
            count = -1;
            break;
        }
        reply.ids[count++] = *id;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    if (count != kSlots) {
        Log::line("ShiJieEnter: region reply does not hold ten characters of region %d", region);
        return std::nullopt;
    }
    return reply;
}

// Goes through the region's ten group keys, ZGK1021 to ZGK1030 for region 2, and files each name
// by id: 257 lands at index 56. The result counts pairs copied; indexes without a pair keep what
// they held.
int readRegionNames(int region, WorldRegion& data) {
    if (!validRegion(region)) return 0;
    openRegionFile(region);
    int read = 0;
    for (int k = 1; k <= kSlots; ++k) {
        for (const auto& [id, name] :
             pairsOf(region, numbered("ZGK%04d", region * 10 + 1000 + k))) {
            copyFixed(data.charNames[(id - 1) % kCharsPerRegion], name);
            ++read;
        }
    }
    return read;
}

bool readWordSet(int region, const std::string& wordSetKey, WorldRegion& data) {
    if (!validRegion(region)) return false;
    openRegionFile(region);
    auto pairs = pairsOf(region, wordSetKey);
    // pairsOf has dropped ids of other regions, so one stray id among ten leaves nine and the set
    // is refused before data is touched.
    if (pairs.size() != static_cast<size_t>(kSlots)) {
        Log::line("ShiJieEnter: word set %s of %s does not hold ten characters", wordSetKey.c_str(),
                  regionFile(region).c_str());
        return false;
    }
    for (int i = 0; i < kSlots; ++i) {
        data.slotCharId[i] = pairs[static_cast<size_t>(i)].first;
        copyFixed(data.slotPictures[i], characterPicture(pairs[static_cast<size_t>(i)].second));
    }
    return true;
}

std::string characterPicture(std::string_view name) {
    return "zi/" + std::string(name) + ".png";
}
std::string characterSound(std::string_view name) {
    return "shizi/" + std::string(name) + ".mp3";
}

int libraryCharId(int region, int index) {
    return region * kCharsPerRegion + index + 1;
}

// Id 257 of region 2 has index 56, hence group 5 and key ZGK1026.
std::string setCheckPointKey(int region, int id) {
    return libraryCheckPointKey(region, ((id - 1) % kCharsPerRegion) / 10);
}

std::string libraryCheckPointKey(int region, int group) {
    return numbered("ZGK%04d", group + region * 10 + 1001);
}

// The key's seventh character is the last digit of the group number, with 0 standing for group
// ten. ZGK1023 in region 2 gives g = 3, so slot 4 is 200 + 20 + 4 + 1 = 225.
std::optional<int> jigsawCharId(int region, std::string_view wordSetKey, int slot) {
    if (wordSetKey.size() < 7 || wordSetKey[6] < '0' || wordSetKey[6] > '9') return std::nullopt;
    int g = wordSetKey[6] == '0' ? 10 : wordSetKey[6] - '0';
    return region * kCharsPerRegion + 10 * (g - 1) + slot + 1;
}

// Unlike in jigsawCharId, a short key or a non-digit is no failure but gives 1.
int checkPointNumber(std::string_view checkPointKey) {
    int n = 1;
    if (checkPointKey.size() >= 7) {
        char c = checkPointKey[6];
        if (c >= '2' && c <= '9') n = c - '0';
        if (c == '0') n = 10;
    }
    return n;
}

std::string checkPointNumberPicture(std::string_view checkPointKey) {
    return numbered("ShiJieZiTi/pt_z_%d.png", checkPointNumber(checkPointKey));
}

// Compares just the fifth and sixth characters, the fifth first: "ABCD21" is beyond "ABCD19"
// because '2' > '1'. Equal pairs are not beyond, and with empty progress every code is.
bool puzzleBeyond(std::string_view code, std::string_view progress) {
    if (progress.empty()) return true;
    for (size_t i = 4; i < 6; ++i) {
        char a = i < code.size() ? code[i] : '\0';
        char b = i < progress.size() ? progress[i] : '\0';
        if (a != b) return a > b;
    }
    return false;
}

// Leaves the shared GameXml on SmallCheck.xml. An index outside the list gives an empty string.
std::string checkPointItem(const std::string& checkPointKey, int index) {
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath("SmallCheck.xml");
    std::vector<std::string> items =
        commaItems(GameXml::sharedGameXml()->getStringForKey(checkPointKey, ""));
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return "";
    return items[static_cast<size_t>(index)];
}

}  // namespace world
