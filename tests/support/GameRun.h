#pragma once
#include <json/json.h>

#include <string>
#include <vector>

// One run of the game binary, headless, on a script: its exit status and every output line,
// raw and parsed as JSON (a line that is not JSON parses to a string "unparsable: ...").
struct GameRun {
    int status = -1;
    std::vector<Json::Value> lines;
    std::vector<std::string> raw;
    // The last line, for failure messages.
    std::string last() const { return raw.empty() ? "" : raw.back(); }
};

// Runs the game with `script` and extra command-line `flags`, in a fresh writable directory
// unless `flags` names one.
GameRun runGame(const std::string& script, const std::string& flags = "");
// A new empty directory under /tmp, removed when the test process exits.
std::string makeTempDir(const char* prefix = "sprout-e2e");
bool pngSize(const std::string& path, unsigned& width, unsigned& height);
