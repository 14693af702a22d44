#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Renderer.h"

namespace kit {

// A plain coloured plate of its content size under a text or a button: a node, not a layer of
// its own, so it is no overlay and takes no touch.
class Plate : public engine::Node {
  public:
    // The dark, see-through plate that keeps a short white text readable on any part of a map
    // (a lock's reasons, the minutes left).
    static constexpr engine::Color4B kDark{60, 40, 20, 200};

    static Plate* create(const engine::Color4B& colour, const engine::Size& size) {
        auto* plate = engine::createAutoreleased<Plate>();
        if (!plate) return nullptr;
        plate->colour_ = colour;
        plate->setContentSize(size);
        return plate;
    }
    std::string typeName() const override { return "Plate"; }
    void draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld,
              float opacity) override {
        engine::Rect r =
            toWorld.applyToRect(engine::Rect(0, 0, contentSize_.width, contentSize_.height));
        renderer.fillRect(r, engine::Color4B{colour_.r, colour_.g, colour_.b,
                                             static_cast<uint8_t>(colour_.a * opacity)});
    }

  private:
    engine::Color4B colour_;
};

}  // namespace kit
