/*
 * Keeps the XML settings as one table of names and texts per file and reads them as text, integers
 * or comma lists. load fills the tables through loadText and ends with checkNumbers, so one number
 * out of range makes the whole load fail. File names pass through fileKey both on storing and on
 * look-up, so the two must stay in step. A look-up that finds no file or key reports no error but
 * gives an empty result, false or the caller's fallback.
 */
#include "Config.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "Log.h"
#include "protocol/CommaList.h"

namespace server {

namespace {

// The text of an element as the game's reader gathers it: its text nodes joined as written.
std::string elementText(const tinyxml2::XMLElement* element) {
    // Nodes that are not text are passed over, so "1," and "2," on either side of an XML comment
    // join to "1,2,".
    std::string text;
    for (const tinyxml2::XMLNode* n = element->FirstChild(); n; n = n->NextSibling()) {
        if (const tinyxml2::XMLText* t = n->ToText()) text += t->Value();
    }
    return text;
}

}  // namespace

// "GameResHD/server.xml" and "server.xml" both give "server.xml", the bare name under which load
// stores a file.
std::string Config::fileKey(const std::string& file) {
    static const std::string prefix = "GameResHD/";
    if (file.compare(0, prefix.size(), prefix) == 0) return file.substr(prefix.size());
    return file;
}

bool Config::loadText(const std::string& file, const std::string& xml) {
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        log::line("configuration " + file +
                  " does not parse: " + (doc.ErrorStr() ? doc.ErrorStr() : "no root element"));
        return false;
    }
    std::map<std::string, std::string> table;
    for (const tinyxml2::XMLElement* e = doc.RootElement()->FirstChildElement(); e;
         e = e->NextSiblingElement()) {
        std::string text = elementText(e);
        // An empty element counts as missing, so getInt gives its fallback for it. When a name
        // repeats, the last element with text wins.
        if (!text.empty()) table[e->Name()] = text;
    }
    // Replaces the file's table as a whole, so no key of an earlier load lingers. A text that does
    // not parse has returned above and leaves the old table in place.
    files_[fileKey(file)] = std::move(table);
    return true;
}

bool Config::load(const std::string& resourcesDir, std::string& error) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(resourcesDir) / "GameResHD";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "no folder " + dir.string();
        return false;
    }
    int loaded = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        std::FILE* f = std::fopen(entry.path().c_str(), "rb");
        if (!f) continue;
        std::string xml;
        char buf[8192];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) xml.append(buf, n);
        std::fclose(f);
        if (loadText(entry.path().filename().string(), xml)) ++loaded;
    }
    if (loaded == 0) {
        error = "no configuration file in " + dir.string();
        return false;
    }
    return checkNumbers(error);
}

bool Config::checkNumbers(std::string& error) const {
    for (const auto& [file, table] : files_) {
        for (const auto& [key, value] : table) {
            size_t start = 0;
            for (;;) {
                // The text after the last comma is checked too, unlike in commaItems, because a
                // single setting such as "30" has no comma at all.
                size_t comma = value.find(',', start);
                std::string item = value.substr(
                    start, comma == std::string::npos ? std::string::npos : comma - start);
                // For "-12" this is 2, and the search below starts at 1, behind the sign. A lone
                // "-" has no digits and "pt1000" has letters, so neither counts as an integer.
                size_t digits = item.size() - (!item.empty() && item[0] == '-' ? 1 : 0);
                bool integer =
                    digits > 0 &&
                    item.find_first_not_of("0123456789", item.size() - digits) == std::string::npos;
                // The length is tested first, so stoll gets at most seven digits and cannot throw
                // for a number out of range.
                if (integer && (digits > 7 || std::llabs(std::stoll(item)) > kMostNumber)) {
                    error = "configuration " + file + " " + key + " holds " + item.substr(0, 24) +
                            ", beyond +/-" + std::to_string(kMostNumber);
                    return false;
                }
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
    }
    return true;
}

std::string Config::get(const std::string& file, const std::string& key) const {
    auto f = files_.find(fileKey(file));
    if (f == files_.end()) return "";
    auto k = f->second.find(key);
    return k == f->second.end() ? "" : k->second;
}

bool Config::has(const std::string& file, const std::string& key) const {
    auto f = files_.find(fileKey(file));
    return f != files_.end() && f->second.count(key) > 0;
}

int Config::getInt(const std::string& file, const std::string& key, int fallback) const {
    // One lookup and no copy: a few settings are read on every request.
    auto f = files_.find(fileKey(file));
    if (f == files_.end()) return fallback;
    auto k = f->second.find(key);
    if (k == f->second.end()) return fallback;
    // Clamped before the cast, so "3000000000" gives INT_MAX and does not wrap to a negative
    // number.
    return static_cast<int>(std::clamp<int64_t>(textToInt64(k->second), INT_MIN, INT_MAX));
}

std::vector<std::string> Config::list(const std::string& file, const std::string& key) const {
    // An item needs its closing comma: "1,2" gives just "1".
    return commaItems(get(file, key));
}

std::vector<int> Config::intList(const std::string& file, const std::string& key) const {
    std::vector<int> values;
    for (const std::string& item : list(file, key)) {
        values.push_back(
            static_cast<int>(std::clamp<int64_t>(textToInt64(item), INT_MIN, INT_MAX)));
    }
    return values;
}

}  // namespace server
