#pragma once
#include <vector>

#include "engine/core/Geometry.h"

namespace engine {

class Node;

// A small finger needs a target of some size whatever the art: a pressable whose art is
// smaller than the minimum touch size (Director::setMinimumTouchSize) is pressed anywhere in
// a box of that size around the art's centre, unless the point lies on another pressable's
// art, or nearer to another pressable's art than to its own.

// The node's content rectangle in world coordinates (the bounds of its transformed box).
Rect worldBounds(const Node& node);
// `art` grown about its centre to at least `minimum` each way.
Rect grownTouchArea(const Rect& art, float minimum);
// Which of the pressables whose art is `arts` (topmost first) a touch at `point` means: the
// index, or -1. The first art under the point wins, except that a grown area of a pressable
// drawn above it and sitting on it (a button on a panel) is taken first; among grown areas the
// art nearest to the point wins.
int pickTouchTarget(const std::vector<Rect>& arts, const Vec2& point, float minimum);

// A node that takes touches itself and works out which of its parts was pressed (a card's
// buttons, a game's colour buttons, a box's picture that shares), instead of leaving them to
// a touch group or a menu. It names the parts a finger can press, topmost first, and picks
// among them as touch groups and menus pick among their widgets and items: each part is
// pressed anywhere in the director's minimum touch area around its art, unless a neighbour's
// art lies nearer. The touch-area walk of the tests finds the parts through this too.
class PressTargets {
  public:
    virtual ~PressTargets() = default;
    // The parts that take a press now; hidden ones (or a hidden ancestor) are left out here.
    virtual std::vector<Node*> pressTargets() const = 0;
    // The part a touch at the world point presses, or null.
    Node* pressTargetAt(const Vec2& world) const;
};

}  // namespace engine
