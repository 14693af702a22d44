/*
 * Turns comma lists from the XML configuration into typed rows, and holds the number parsers the
 * rules use on text. Each reader builds a file and key name, splits the value with commaItems and
 * picks items by position. A row too short for its reader gives nothing or is passed over, because
 * item() would otherwise turn the gaps into zeros. Nothing is cached here, so each call reads the
 * Config again.
 */
#include "rules/RulesConfig.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Config.h"
#include "protocol/CommaList.h"

namespace server::rules {

namespace {

// The longest pattern here with the longest int takes 18 characters, so 32 are enough; snprintf
// would cut a longer text, not overrun the buffer.
std::string format(const char* pattern, int value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// A missing item reads as 0, just like a written 0, so callers that must tell them apart check the
// list's size first.
int item(const std::vector<std::string>& items, size_t index) {
    return index < items.size() ? leadingInt(items[index]) : 0;
}

double realItem(const std::vector<std::string>& items, size_t index) {
    return index < items.size() ? std::strtod(items[index].c_str(), nullptr) : 0.0;
}

// The pieces of a comma list of id, name pairs; a pair with an id of 0 is skipped.
std::vector<Word> pairs(const std::vector<std::string>& items) {
    std::vector<Word> words;
    // An id left without a name at the end of the list is dropped.
    for (size_t i = 0; i + 1 < items.size(); i += 2) {
        int id = leadingInt(items[i]);
        if (id > 0) words.push_back({id, items[i + 1]});
    }
    return words;
}

struct ListFile {
    const char* file;
    GameFamily family;
};

// gameEntry searches these in order and the first match wins; the file a game is found in decides
// its family.
constexpr ListFile kLists[] = {{"kuangchanglistfy.xml", GameFamily::Reaction},
                               {"kuangchanglistjy.xml", GameFamily::Memory},
                               {"qinzilist.xml", GameFamily::Duel}};

}  // namespace

// Adds the piece after the last comma to what commaItems returns: "7" for "3,5,7", an empty item
// for "3,5,", and the whole text when there is no comma. The result therefore has at least one
// item, even for an empty text.
std::vector<std::string> splitItems(const std::string& text) {
    std::vector<std::string> items = commaItems(text);
    size_t last = text.rfind(',');
    items.push_back(last == std::string::npos ? text : text.substr(last + 1));
    return items;
}

int leadingInt(const std::string& text) {
    int64_t value = textToInt64(text);
    // Clamped before the cast, so a number too large for an int becomes the nearest limit and does
    // not wrap to an unrelated value.
    return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

std::optional<long long> exactInt(const std::string& text) {
    // Canonical decimal only: "0", or digits without a leading zero after an optional '-' (a
    // duel can score below zero); at most nine digits, so it fits an int and is never cut.
    size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    size_t digits = text.size() - i;
    if (digits == 0 || digits > 9) return std::nullopt;
    // With i at 1 a sign was read, so "-0" is refused as well as "007"; each number has a single
    // accepted spelling.
    if (text[i] == '0' && (digits > 1 || i == 1)) return std::nullopt;
    for (size_t k = i; k < text.size(); ++k) {
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
    }
    return std::strtoll(text.c_str(), nullptr, 10);
}

std::optional<CheckpointRow> checkpointRow(const Config& config, int checkpointId) {
    std::vector<std::string> items =
        commaItems(config.get("SmallCheck.xml", format("ZGK%d", checkpointId)));
    // Item 13, the battle key, is the last one read, so 14 items are the least that make a row.
    if (items.size() < 14) return std::nullopt;
    CheckpointRow row;
    row.id = checkpointId;
    row.minLevel = item(items, 0);
    row.worldProgress = items[2];
    row.minShuli = item(items, 4);
    row.minJiyi = item(items, 5);
    row.minWenyi = item(items, 6);
    row.minJiaoliu = item(items, 7);
    row.anyThreshold = item(items, 8);
    row.allThreshold = item(items, 9);
    row.gameKind = item(items, 11);
    row.cost = item(items, 12);
    row.battleKey = items[13];
    return row;
}

std::optional<LevelRow> levelRow(const Config& config, const std::string& battleKey) {
    std::vector<std::string> items = commaItems(config.get("Check.xml", battleKey));
    // The names are items 9 to 28, twenty of them, and item 29 follows; this check also keeps the
    // iterators of the assign below inside the list.
    if (items.size() < 30) return std::nullopt;
    LevelRow row;
    row.seconds = item(items, 0);
    row.target = item(items, 1);
    row.wrongPenalty = item(items, 2);
    row.missPenalty = item(items, 3);
    row.leastSpawn = item(items, 4);
    row.mostSpawn = item(items, 5);
    row.period = item(items, 6);
    row.spawnRows = item(items, 8);
    row.names.assign(items.begin() + 9, items.begin() + 29);
    row.rewardCost = item(items, 29);
    // A level without a positive time and target cannot be judged, so it counts as no row.
    if (row.seconds <= 0 || row.target <= 0) return std::nullopt;
    return row;
}

std::optional<ChapterEntry> chapterEntry(const Config& config, int chapter) {
    // Chapter 1 is filed under ZGK1000 and chapter 3 under ZGK1020.
    std::vector<std::string> items =
        commaItems(config.get("guankaCheck.xml", format("ZGK%d", 1000 + 10 * (chapter - 1))));
    if (items.empty()) return std::nullopt;
    return ChapterEntry{item(items, 0), item(items, 4), item(items, 5)};
}

std::vector<Word> wordList(const Config& config, int chapter, int checkpointId) {
    // Chapter 2 with checkpoint 1012 reads key ZGK1012 of DGK1002.xml.
    return pairs(commaItems(
        config.get(format("DGK%04d.xml", 1000 + chapter), format("ZGK%d", checkpointId))));
}

std::optional<GameEntry> gameEntry(const Config& config, int gameId) {
    for (const ListFile& list : kLists) {
        int count = item(commaItems(config.get(list.file, "count")), 0);
        for (int k = 1; k <= count; ++k) {
            std::vector<std::string> items =
                commaItems(config.get(list.file, format("Game%02d", k)));
            // The test for 0 keeps a row whose first item reads as 0 from matching a gameId of 0.
            if (items.size() < 5 || item(items, 0) != gameId || gameId == 0) continue;
            return GameEntry{gameId,         items[1],       item(items, 2),
                             item(items, 3), item(items, 4), list.family};
        }
    }
    return std::nullopt;
}

std::optional<DrillConfig> drillConfig(const Config& config, int gameId) {
    const char* file = "kuangchang.xml";
    const char* key = nullptr;
    size_t count = 0;
    bool memory = false;
    // Picks the row and the number of items it must have. The memory drills have one item more
    // than their plain counterparts, 18 against 17 and 24 against 23, and that shifts the fields
    // counted from the end.
    switch (gameId) {
        case 1001:
            key = "BP1", count = 17;
            break;
        case 2001:
            key = "BP2", count = 18, memory = true;
            break;
        case 1002:
            key = "BP3", count = 23;
            break;
        case 2002:
            key = "BP4", count = 24, memory = true;
            break;
        case 1003:
            file = "shuerte.xml", key = "BP1", count = 9;
            break;
        default:
            return std::nullopt;
    }
    std::vector<std::string> items = commaItems(config.get(file, key));
    if (items.size() < count) return std::nullopt;
    DrillConfig drill;
    drill.duration = item(items, 0);
    drill.goodPts = item(items, 1);
    drill.perfectPts = item(items, 3);
    drill.comboPts = item(items, 5);
    // The last fields are found from the expected count, not the actual size, so extra items at
    // the end of a row do not move them. For 2001, with 18 items, these are item 17, then 14 for
    // flyCs and 13 for memorizeSec.
    drill.buffSeconds = item(items, count - 1);
    // The row of 1003 has nine items, so count - 4 would be item 5, already read as comboPts; its
    // flyCs stays 0.
    if (gameId != 1003) {
        drill.flyCs = item(items, count - 4);
        if (memory) drill.memorizeSec = item(items, count - 5);
    }
    if (drill.duration <= 0) return std::nullopt;
    return drill;
}

// Bounds the duel's score by taking, in each wave, the most pictures of each type at that type's
// best points for the highest score and at its worst points for the lowest.
std::optional<DuelBounds> duelBounds(const Config& config) {
    std::vector<std::string> counts = commaItems(config.get("qinziID.xml", "count"));
    int total = item(counts, 0) + item(counts, 1) + item(counts, 2);
    // Best and worst points of a picture, per type 1..3.
    int best[4] = {0, 0, 0, 0};
    int worst[4] = {0, 0, 0, 0};
    for (int n = 1; n <= total; ++n) {
        std::vector<std::string> items =
            commaItems(config.get("qinziID.xml", format("wuti10%02d", n)));
        int id = item(items, 0);
        // The thousands of the id give the type: 2005 is type 2.
        int type = id / 1000;
        if (items.size() < 4 || id == 0 || type < 1 || type > 3) continue;
        best[type] = std::max(best[type], item(items, 3));
        worst[type] = std::min(worst[type], item(items, 3));
    }
    DuelBounds bounds;
    bounds.seconds = 1.0;
    int waves = 0;
    for (int w = 1; w <= 15; ++w) {
        std::vector<std::string> items =
            commaItems(config.get("qinzi.xml", format("qinzi0%02d", w)));
        // The first short or empty wave ends the list; waves after it are not read.
        if (items.size() < 11 || item(items, 1) <= 0) break;
        ++waves;
        // The columns do not follow the type order: type 1 is item 5, type 2 item 3 and type 3
        // item 7.
        int most1 = item(items, 5);
        int most2 = item(items, 3);
        int most3 = item(items, 7);
        // Widened before multiplying so the products cannot overflow an int. Four pictures of type
        // 1 with best 5 and worst -2 add 20 here and -8 to the lowest.
        bounds.highest += static_cast<long long>(most1) * best[1] +
                          static_cast<long long>(most2) * best[2] +
                          static_cast<long long>(most3) * best[3];
        bounds.lowest += static_cast<long long>(most1) * worst[1] +
                         static_cast<long long>(most2) * worst[2] +
                         static_cast<long long>(most3) * worst[3];
        bounds.seconds += realItem(items, 9) - realItem(items, 10);
    }
    // Without a wave the bounds would be 0 to 0, so nothing is returned instead.
    if (waves == 0) return std::nullopt;
    return bounds;
}

std::optional<RegionConfig> regionConfig(const Config& config, int region) {
    if (region < 0 || region > 4) return std::nullopt;
    std::vector<std::string> items =
        commaItems(config.get("shijietiaojian.xml", format("PINTU%d", region + 1)));
    if (items.size() < 4) return std::nullopt;
    return RegionConfig{items[0], item(items, 1), item(items, 2), item(items, 3)};
}

std::vector<WordSet> regionSets(const Config& config, int region) {
    std::vector<WordSet> sets;
    for (int k = 1; k <= 10; ++k) {
        // Region 2 with k = 3 gives checkpoint 1023, whose words are in the file of chapter 3.
        int checkpointId = 1000 + 10 * region + k;
        std::vector<Word> words = wordList(config, region + 1, checkpointId);
        // Sets of another size are left out, so a position in the result need not equal k - 1; use
        // checkpointId to identify a set.
        if (words.size() == 10) sets.push_back({checkpointId, std::move(words)});
    }
    return sets;
}

}  // namespace server::rules
