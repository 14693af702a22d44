#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

// Builds a widget tree from a layout file (the JSON format of docs/layout-format.md).
// A missing or malformed file gives nothing and one log line; a widget of an unknown type is
// logged and left out with its children; a missing picture leaves its widget without it.
class LayoutReader {
  public:
    // The file is resolved through FileUtils ("GameResHD/MainMenu_1/MainMenu_1.json").
    static Widget* widgetFromFile(const std::string& fileName);
    // The same from text; `sourceName` names it in log lines and its folder is where
    // pictures not found through FileUtils are looked for.
    static Widget* widgetFromString(const std::string& json, const std::string& sourceName);
};

}  // namespace engine::ui
