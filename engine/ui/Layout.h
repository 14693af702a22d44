#pragma once
#include "engine/ui/Widget.h"

namespace engine::ui {

// A panel: a rectangle that holds other widgets, with an optional background colour or
// picture and optional clipping of its children to its rectangle. Anchored at its lower-left
// corner.
class Layout : public Widget {
  public:
    static Layout* create();
    bool init() override;
    std::string typeName() const override { return "Layout"; }
    std::string describePicture() const override { return backgroundName_; }

    void setBackGroundColor(const Color3B& color);
    void setBackGroundColorOpacity(uint8_t opacity) { backgroundOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backgroundOpacity_; }
    bool hasBackGroundColor() const { return hasBackgroundColor_; }
    const Color3B& getBackGroundColor() const { return backgroundColor_; }
    void removeBackGroundColor() { hasBackgroundColor_ = false; }
    // The picture is stretched over the panel; a missing one leaves the panel without it.
    void setBackGroundImage(const std::string& name, TextureResType type = TextureResType::Local);
    void removeBackGroundImage();
    Node* getBackGroundImage() const { return background_; }

    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    bool isClippingChildren() const override { return clipping_; }

    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;

    Layout() = default;

  protected:
    void onSizeChanged() override;
    void drawBackgroundColor(Renderer& renderer, const AffineTransform& toWorld, float opacity);

    bool clipping_ = false;
    bool hasBackgroundColor_ = false;
    Color3B backgroundColor_;
    uint8_t backgroundOpacity_ = 255;
    Node* background_ = nullptr;
    std::string backgroundName_;
};

}  // namespace engine::ui
