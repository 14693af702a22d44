#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

namespace kit {

// The dark, see-through plate that keeps a short white text readable on any part of a map (a
// lock's reasons, the minutes left): a plain node of its content size, not a layer of its own.
class DarkPlate : public engine::Node {
  public:
    std::string typeName() const override { return "DarkPlate"; }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld,
              float opacity) override {
        engine::Rect r =
            toWorld.applyToRect(engine::Rect(0, 0, contentSize_.width, contentSize_.height));
        renderer.fillRect(r, engine::Color4B{60, 40, 20, static_cast<uint8_t>(200 * opacity)});
    }
};

}  // namespace kit
