#pragma once
#include <string>

#include "HXmlParse.h"
#include "engine/core/Ref.h"

// The key/value table of one XML configuration file at a time. Callers purge, init with the
// file they need, then read keys; a second init without a purge keeps the loaded file.
class GameXml {
  public:
    static GameXml* sharedGameXml();
    // Drops the table and the store itself.
    static void purgeSharedGameXml();
    // Loads `fileName` (through the resource search path) unless a file is loaded already. A
    // missing or malformed file still counts as loaded, with an empty table.
    static void initGameXMLFilePath(const std::string& fileName);

    std::string getStringForKey(const std::string& key, const std::string& defaultValue) const;

  private:
    GameXml() = default;

    engine::RefPtr<HXmlParse> parser_;
    bool loaded_ = false;
};
