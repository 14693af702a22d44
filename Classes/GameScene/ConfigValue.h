#pragma once
#include <string>

#include "GameScene/GameXml.h"
#include "engine/platform/Log.h"

// The text stored under `key` in the configuration file `file` ("" when either is missing).
// The store holds one file at a time, so it is switched to `file` first.
inline std::string configValue(const std::string& file, const std::string& key) {
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath(file);
    return GameXml::sharedGameXml()->getStringForKey(key, "");
}

// Entries a configuration list may hold: its keys number them with two digits ("Game01" to
// "Game99").
constexpr int kMostConfigEntries = 99;

// A count read from a configuration file, kept within 0 and `most` before anything loops over
// it; one log line naming the file when it was not.
inline int boundedCount(const char* file, const char* what, int count,
                        int most = kMostConfigEntries) {
    if (count >= 0 && count <= most) return count;
    engine::Log::line("%s: %s %d is outside 0..%d; %d used", file, what, count, most,
                      count < 0 ? 0 : most);
    return count < 0 ? 0 : most;
}
