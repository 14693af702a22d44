// The game's XML configuration as the server reads it: the same files the client reads, from
// the Resources folder (GameResHD/*.xml), so both judge by one source of truth. Loaded once at
// start and read-only afterwards, so request threads share it freely.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace server {

class Config {
  public:
    // Reads every GameResHD/*.xml below `resourcesDir`. False, with a reason, when the folder
    // holds none or a number in them is out of range. A file that does not parse is skipped with
    // a log line.
    bool load(const std::string& resourcesDir, std::string& error);
    // Every whole number in the configuration, alone or in a comma list, lies within
    // +/-kMostNumber: the rules multiply and add them, and this keeps that far from overflow.
    static constexpr long long kMostNumber = 1000000;
    bool checkNumbers(std::string& error) const;
    // Adds or replaces one file from XML text; false when it does not parse.
    bool loadText(const std::string& file, const std::string& xml);

    // The text of `key` in `file` ("SmallCheck.xml" or "GameResHD/SmallCheck.xml"), exactly as
    // written; "" when the file or key is missing. A root element holds one element per key;
    // a later duplicate wins and an element with empty text is no key.
    std::string get(const std::string& file, const std::string& key) const;
    bool has(const std::string& file, const std::string& key) const;
    // Leading decimal digits of the value (as the game reads numbers), `fallback` when absent.
    int getInt(const std::string& file, const std::string& key, int fallback = 0) const;
    // The items of a comma list, each followed by a comma; a last item without one is dropped.
    std::vector<std::string> list(const std::string& file, const std::string& key) const;
    std::vector<int> intList(const std::string& file, const std::string& key) const;

    // Settings of the server itself, kept in "server.xml" beside the game's files.
    int serverInt(const std::string& key, int fallback) const {
        return getInt(kServerFile, key, fallback);
    }
    static constexpr const char* kServerFile = "server.xml";

  private:
    static std::string fileKey(const std::string& file);
    std::map<std::string, std::map<std::string, std::string>> files_;
};

}  // namespace server
