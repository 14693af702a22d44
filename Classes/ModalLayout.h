#pragma once

namespace engine {
class Node;
namespace ui {
class Widget;
}
}  // namespace engine

// Puts the layout `file` on `box` inside a touch group that takes touches ahead of every menu
// and claims each one, so nothing under the box reacts. Returns the layout's root, or nothing
// when the layout is missing: a box without its buttons could never be closed.
engine::ui::Widget* addModalLayout(engine::Node* box, const char* file);
