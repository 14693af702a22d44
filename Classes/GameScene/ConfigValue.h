#pragma once
#include <string>

#include "GameScene/GameXml.h"

// The text stored under `key` in the configuration file `file` ("" when either is missing).
// The store holds one file at a time, so it is switched to `file` first.
inline std::string configValue(const std::string& file, const std::string& key) {
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath(file);
    return GameXml::sharedGameXml()->getStringForKey(key, "");
}
