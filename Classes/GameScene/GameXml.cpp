/*
 * Keeps one process-wide key/value table, created on first use and destroyed by a purge, so a
 * pointer taken from sharedGameXml() must not be kept across one.
 */
#include "GameXml.h"

#include <memory>

namespace {
std::unique_ptr<GameXml>& store() {
    static std::unique_ptr<GameXml> instance;
    return instance;
}
}  // namespace

GameXml* GameXml::sharedGameXml() {
    if (!store()) store().reset(new GameXml());
    return store().get();
}

void GameXml::purgeSharedGameXml() {
    store().reset();
}

void GameXml::initGameXMLFilePath(const std::string& fileName) {
    GameXml* xml = sharedGameXml();
    if (xml->loaded_) return;
    xml->parser_ = HXmlParse::parserWithFile(fileName);
    // Set even when the parser came back null: the file is not tried again, and lookups return
    // their defaults.
    xml->loaded_ = true;
}

std::string GameXml::getStringForKey(const std::string& key,
                                     const std::string& defaultValue) const {
    if (!parser_) return defaultValue;
    const auto& table = parser_->dictionary();
    auto it = table.find(key);
    return it == table.end() ? defaultValue : it->second;
}
