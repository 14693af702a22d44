#pragma once
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui::helper {

// Depth-first from `root` (itself included): the first widget with this name or tag.
Widget* seekWidgetByName(Node* root, const std::string& name);
Widget* seekWidgetByTag(Node* root, int tag);

}  // namespace engine::ui::helper
