#pragma once
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui::helper {

// Depth-first from `root` (itself included): the first widget with this name or tag.
Widget* seekWidgetByName(Node* root, const std::string& name);
Widget* seekWidgetByTag(Node* root, int tag);
// Makes `w` take touches and calls `fn` when a touch is released on it; nothing for no widget.
void onRelease(Widget* w, std::function<void(Ref*)> fn);

}  // namespace engine::ui::helper
