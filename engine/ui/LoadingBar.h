#pragma once
#include "engine/ui/Widget.h"

namespace engine::ui {

// Which end the bar grows from.
enum class LoadingBarDir { Left, Right };

// A bar picture shown over `percent` of its length. Turn the widget to make it vertical.
class LoadingBar : public Widget {
  public:
    static LoadingBar* create();
    static LoadingBar* create(const std::string& name, float percent = 0);
    std::string typeName() const override { return "LoadingBar"; }
    std::string describePicture() const override { return barName_; }

    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    // Held to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(LoadingBarDir dir) { direction_ = dir; }
    LoadingBarDir getDirection() const { return direction_; }
    // The shown part of the bar in the widget's own coordinates.
    Rect shownRect() const;
    void ignoreContentAdaptWithSize(bool ignore) override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld,
               float parentOpacity) override;

    LoadingBar() = default;

  protected:
    void onSizeChanged() override;

    Node* bar_ = nullptr;
    std::string barName_;
    float percent_ = 100;
    LoadingBarDir direction_ = LoadingBarDir::Left;
};

}  // namespace engine::ui
