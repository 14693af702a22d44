#pragma once
#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Label;
class Node;
class Ref;
}  // namespace engine
namespace engine::ui {
class Button;
class Widget;
enum class TouchEventType;
}  // namespace engine::ui

// The role panel's way to the parent corner: a 家长 button that opens the grown-ups' gate
// (kit/ParentalGate.h: a card asking for a parent, a button held for two seconds); past it the
// game asks the server for the pairing code (2140) and shows it, six digits for the page, with
// how to use it and the page's address. GameData.parentCode holds the code shown.
class ParentGate {
  public:
    static constexpr const char* kButtonName = "parent_gate";
    static constexpr const char* kCodeName = "parent_code";

    // Adds the gate to `panel` (a layout's root), the button centred at `at` in its units.
    static engine::ui::Button* addTo(engine::ui::Widget* panel, const engine::Vec2& at);
};
