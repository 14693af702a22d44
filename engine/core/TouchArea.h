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

}  // namespace engine
