#pragma once
#include "engine/ui/Widget.h"

namespace engine::ui {

// A picture; it takes touches only when touch is switched on.
class ImageView : public Widget {
  public:
    static ImageView* create();
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::Local);
    std::string typeName() const override { return "ImageView"; }
    std::string describePicture() const override { return pictureName_; }

    // A missing picture leaves the view empty (and logs one line).
    void loadTexture(const std::string& name, TextureResType type = TextureResType::Local);
    Node* getPictureRenderer() const { return picture_; }
    void ignoreContentAdaptWithSize(bool ignore) override;

    ImageView() = default;

  protected:
    void onSizeChanged() override;
    void onLookChanged() override;

    Node* picture_ = nullptr;
    std::string pictureName_;
};

}  // namespace engine::ui
