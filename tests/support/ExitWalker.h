#pragma once
// What a child sees and can press: whether a node is really drawn where it stands (by the
// pixels, not its flag), and a walk from any screen or box back to the hub through the back key
// and visible exits. Shared by the tests that check every screen can be left and that every
// pressable can be hit.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/render/SoftwareRenderer.h"

namespace exitwalk {

// One frame drawn through the software renderer.
inline engine::Image drawFrame() {
    engine::SoftwareRenderer renderer;
    engine::Director* d = engine::Director::getInstance();
    engine::Renderer* before = d->getRenderer();
    d->setRenderer(&renderer);
    d->drawScene();
    d->setRenderer(before);
    return renderer.surface();
}

// The pixel rectangle (x0, y0 from the top, x1, y1 exclusive) of a node's box in the window.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
};
inline PixelRect pixelRectOf(engine::Node* node, int width, int height) {
    engine::Director* d = engine::Director::getInstance();
    const engine::Size& design = d->getDesignResolutionSize();
    float scale = std::min(width / design.width, height / design.height);
    float ox = (width - design.width * scale) / 2, oy = (height - design.height * scale) / 2;
    const engine::Size& s = node->getContentSize();
    engine::Vec2 a = node->convertToWorldSpace({0, 0});
    engine::Vec2 b = node->convertToWorldSpace({s.width, s.height});
    PixelRect r;
    r.x0 = std::clamp(static_cast<int>(std::floor(ox + std::min(a.x, b.x) * scale)), 0, width);
    r.x1 = std::clamp(static_cast<int>(std::ceil(ox + std::max(a.x, b.x) * scale)), 0, width);
    r.y0 = std::clamp(static_cast<int>(std::floor(height - oy - std::max(a.y, b.y) * scale)), 0,
                      height);
    r.y1 = std::clamp(static_cast<int>(std::ceil(height - oy - std::min(a.y, b.y) * scale)), 0,
                      height);
    return r;
}

// The share of the node's box whose pixels change when the node is hidden: 0 when something
// covers it, when it lies off the window or draws nothing.
inline double drawnShare(engine::Node* node) {
    if (!node || !node->isVisible()) return 0;
    engine::Image with = drawFrame();
    node->setVisible(false);
    engine::Image without = drawFrame();
    node->setVisible(true);
    PixelRect r = pixelRectOf(node, with.width(), with.height());
    if (r.area() == 0) return 0;
    const uint8_t* p = with.data();
    const uint8_t* q = without.data();
    int changed = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            size_t i = (static_cast<size_t>(y) * with.width() + x) * 4;
            int diff = std::abs(p[i] - q[i]) + std::abs(p[i + 1] - q[i + 1]) +
                       std::abs(p[i + 2] - q[i + 2]);
            changed += diff > 24;
        }
    }
    return static_cast<double>(changed) / r.area();
}

// A child can see it: at least a tenth of its box is its own pixels.
inline bool drawnOnTop(engine::Node* node) {
    return drawnShare(node) >= 0.1;
}

}  // namespace exitwalk
