/*
 * Turns an amount of fruit into its wording, the id of its voice and a ready-made tag. The tag
 * takes its wording from text and is measured from the finished label, so longer prices get a
 * wider plate.
 */
#include "kit/Price.h"

#include <algorithm>

#include "engine/core/Renderer.h"
#include "engine/render/Label.h"

using namespace engine;

namespace kit::price {

namespace {
// The pale rounded-off plate under a price.
class PricePlate : public Node {
  public:
    std::string typeName() const override { return "PricePlate"; }
    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override {
        const float h = contentSize_.height, w = contentSize_.width;
        const auto a = static_cast<uint8_t>(235 * opacity);
        const auto edge = static_cast<uint8_t>(255 * opacity);
        renderer.fillRect(toWorld.applyToRect(Rect(0, 0, w, h)), Color4B{200, 120, 40, edge});
        // The border is what the smaller pale fill leaves uncovered: 1.4 units at height 20, but
        // never under 1, so low plates keep their edge.
        const float in = std::max(1.0f, h * 0.07f);
        renderer.fillRect(toWorld.applyToRect(Rect(in, in, w - 2 * in, h - 2 * in)),
                          Color4B{255, 247, 225, a});
    }
};
}  // namespace

std::string text(int fruit) {
    return std::to_string(fruit) + "个果实";
}

// 20 gives "prices.fruit_20"; 0 and 21 give an empty id, which callers have to expect.
std::string voice(int fruit) {
    if (fruit < 1 || fruit > kMost) return "";
    return "prices.fruit_" + std::to_string(fruit);
}

Node* tag(int fruit, float height) {
    Label* label = Label::create(text(fruit), "", height * 0.6f);
    auto* plate = createAutoreleased<PricePlate>();
    if (!label || !plate) return nullptr;
    plate->setName("price");
    label->setName("price_text");
    label->setColor(Color3B{120, 60, 10});
    // At height 40 the padding is 14 a side: a text 90 wide makes a plate of 118, with the label
    // centred at 59.
    const float pad = height * 0.35f;
    const float textW = label->getContentSize().width;
    plate->setContentSize({pad + textW + pad, height});
    plate->setAnchorPoint({0.5f, 0.5f});
    label->setPosition({pad + textW / 2, height / 2});
    plate->addChild(label);
    return plate;
}

}  // namespace kit::price
