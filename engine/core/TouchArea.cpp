/*
 * Finds which part of a node a touch presses, working on rectangles in world coordinates.
 * pressTargetAt leaves out null and hidden parts and measures the rest, pickTouchTarget chooses
 * among the boxes by index alone, and that index leads back to the part. The topmost-first order
 * carries through all of it.
 */
#include "engine/core/TouchArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Node.h"

namespace engine {

Rect worldBounds(const Node& node) {
    const Size& s = node.getContentSize();
    return node.nodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

Rect grownTouchArea(const Rect& art, float minimum) {
    float w = std::max(art.size.width, minimum);
    float h = std::max(art.size.height, minimum);
    // With minimum 44, art 20 wide and 60 high centred on (50, 50) becomes 44 by 60, with x from
    // 28 to 72.
    return {art.midX() - w / 2, art.midY() - h / 2, w, h};
}

namespace {
float distanceTo(const Rect& r, const Vec2& p) {
    float dx = std::max({r.minX() - p.x, 0.0f, p.x - r.maxX()});
    float dy = std::max({r.minY() - p.y, 0.0f, p.y - r.maxY()});
    return std::hypot(dx, dy);
}
}  // namespace

int pickTouchTarget(const std::vector<Rect>& arts, const Vec2& point, float minimum) {
    int exact = -1;
    for (size_t i = 0; i < arts.size(); ++i) {
        if (arts[i].contains(point)) {
            exact = static_cast<int>(i);
            break;
        }
    }
    if (minimum <= 0) return exact;
    int grown = -1;
    float nearest = 0;
    // With exact at 2 only arts 0 and 1 can still win; with no art under the point, every one is
    // tried.
    size_t above = exact < 0 ? arts.size() : static_cast<size_t>(exact);
    for (size_t j = 0; j < above; ++j) {
        const Rect& art = arts[j];
        if (!grownTouchArea(art, minimum).contains(point)) continue;
        // Only a pressable sitting on the one under the point reaches into it.
        if (exact >= 0 && !arts[exact].contains({art.midX(), art.midY()})) continue;
        float d = distanceTo(art, point);
        // The strict comparison leaves a tie with the earlier, upper art.
        if (grown < 0 || d < nearest) {
            grown = static_cast<int>(j);
            nearest = d;
        }
    }
    return grown >= 0 ? grown : exact;
}

namespace {
bool shownOnScreen(const Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}
}  // namespace

Node* PressTargets::pressTargetAt(const Vec2& world) const {
    std::vector<Node*> parts;
    std::vector<Rect> arts;
    for (Node* part : pressTargets()) {
        if (!part || !shownOnScreen(part)) continue;
        parts.push_back(part);
        arts.push_back(worldBounds(*part));
    }
    int k = pickTouchTarget(arts, world, Director::getInstance()->getMinimumTouchSize());
    return k < 0 ? nullptr : parts[static_cast<size_t>(k)];
}

}  // namespace engine
