/*
 * Reads three XML tables of comma-separated values into maps and answers lookups from them. Each
 * read method opens its file anew through the shared GameXml, splits the entries into fields and
 * stores the usable ones. The lookups touch only the maps, so a table must be read before it is
 * asked for; until then they give null or 0.
 */
#include "duel/QinZiTables.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GameScene/ConfigValue.h"
#include "GameScene/FixedText.h"
#include "GameScene/GameXml.h"
#include "protocol/CommaList.h"

namespace {
std::string valueOf(const char* file, const std::string& key) {
    // GameXml is shared, so the file is chosen again before each value is fetched.
    GameXml::initGameXMLFilePath(file);
    return GameXml::sharedGameXml()->getStringForKey(key, "");
}

void openFile(const char* file) {
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath(file);
}

double textToReal(const std::string& text) {
    // Text that does not start with a number gives 0.
    return std::strtod(text.c_str(), nullptr);
}
}  // namespace

QinZiTables* QinZiTables::shared() {
    static QinZiTables tables;
    return &tables;
}

void QinZiTables::clear() {
    gameCount_ = 0;
    games_.clear();
    for (int& c : counts_) c = 0;
    sprites_.clear();
    waves_.clear();
}

void QinZiTables::readGames() {
    const char* file = "qinzilist.xml";
    openFile(file);
    std::vector<int> count = commaInts(valueOf(file, "count"));
    // Only the first number of the entry counts, and a missing one is taken as 0.
    gameCount_ = boundedCount(file, "count", count.empty() ? 0 : count[0]);
    for (int k = 1; k <= gameCount_; ++k) {
        char key[32];
        std::snprintf(key, sizeof key, "Game%02d", k);
        std::string list = valueOf(file, key);
        std::string item;
        QZ_GameListStruct game;
        // Items are taken from the front in turn, so their order in the file matters. A short
        // entry leaves the remaining fields at their defaults.
        if (takeCommaItem(list, item)) game.id = textToInt(item);
        if (takeCommaItem(list, item)) copyFixed(game.name, item);
        if (takeCommaItem(list, item)) game.needLevel = textToInt(item);
        if (takeCommaItem(list, item)) game.needChars = textToInt(item);
        if (takeCommaItem(list, item)) game.price = textToInt(item);
        // An entry without an id leaves a gap: later games keep their positions, and gameCount_
        // still includes it.
        if (game.id != 0) games_[k] = game;
    }
}

void QinZiTables::readSprites() {
    const char* file = "qinziID.xml";
    openFile(file);
    std::vector<int> count = commaInts(valueOf(file, "count"));
    // Each count and their sum (the pictures are numbered on together) within the list's
    // bound, so the sum cannot overflow.
    int total = 0;
    for (int t = 0; t < kTypeCount; ++t) {
        int n = boundedCount(file, "count", t < static_cast<int>(count.size()) ? count[t] : 0);
        counts_[t] = boundedCount(file, "count with those before it", total + n) - total;
        total += counts_[t];
    }
    // The keys run on across the types. Counts of 10, 8 and 6 read wuti1001 to wuti1024, with the
    // second type starting at wuti1011.
    for (int n = 1; n <= total; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "wuti10%02d", n);
        std::string list = valueOf(file, key);
        std::string item;
        QZ_SpriteStruct s;
        if (takeCommaItem(list, item)) s.id = textToInt(item);
        if (takeCommaItem(list, item)) copyFixed(s.frame, item);
        if (takeCommaItem(list, item)) s.kind = textToInt(item);
        if (takeCommaItem(list, item)) s.score = textToInt(item);
        if (s.id != 0) sprites_[s.id] = s;
    }
}

void QinZiTables::readWaves() {
    const char* file = "qinzi.xml";
    openFile(file);
    for (int n = 1; n <= kWaveCount; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "qinzi0%02d", n);
        std::vector<std::string> items = commaItems(valueOf(file, key));
        if (items.size() < 2 || textToInt(items[1]) <= 0) continue;
        // Fills a short entry up with empty items so that indexes up to 10 exist; surplus items
        // are dropped.
        items.resize(11);
        QZ_GuanKaStruct w;
        w.number = textToInt(items[0]);
        w.stored = textToInt(items[1]);
        // The file gives the range of type 2 before that of type 1.
        w.type2Least = textToInt(items[2]);
        w.type2Most = textToInt(items[3]);
        w.type1Least = textToInt(items[4]);
        w.type1Most = textToInt(items[5]);
        w.type3Least = textToInt(items[6]);
        w.type3Most = textToInt(items[7]);
        w.unused = textToReal(items[8]);
        w.next = textToReal(items[9]);
        w.nextLess = textToReal(items[10]);
        waves_[n] = w;
    }
}

const QZ_GameListStruct* QinZiTables::gameAt(int position) const {
    auto it = games_.find(position);
    // The pointer leads into the map: reading the table again changes the game behind it, and
    // clear() leaves it dangling.
    return it == games_.end() ? nullptr : &it->second;
}

const QZ_GameListStruct* QinZiTables::gameById(int id) const {
    // Goes through the games by rising position, so the lowest position wins if an id occurs
    // twice.
    for (const auto& [position, game] : games_)
        if (game.id == id) return &game;
    return nullptr;
}

int QinZiTables::spriteCount(int type) const {
    // Types count from 1 and the array from 0, so type 3 reads counts_[2].
    return type >= 1 && type <= kTypeCount ? counts_[type - 1] : 0;
}

const QZ_SpriteStruct* QinZiTables::sprite(int id) const {
    auto it = sprites_.find(id);
    return it == sprites_.end() ? nullptr : &it->second;
}

const QZ_GuanKaStruct* QinZiTables::wave(int number) const {
    auto it = waves_.find(number);
    return it == waves_.end() ? nullptr : &it->second;
}
