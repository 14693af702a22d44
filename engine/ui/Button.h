#pragma once
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

// A pressable picture: the normal picture, the pressed one while a finger is on it, the
// disabled one while disabled or not bright (an absent picture falls back to the normal
// one), with an optional title drawn over it. Touch is on from the start.
class Button : public Widget {
  public:
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "",
                          TextureResType type = TextureResType::Local);
    bool init() override;
    std::string typeName() const override { return "Button"; }
    std::string describeText() const override { return getTitleText(); }
    std::string describePicture() const override;

    void loadTextures(const std::string& normal, const std::string& pressed,
                      const std::string& disabled, TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleColor(const Color3B& color);
    void setTitleFontSize(float size);
    void setTitleFontName(const std::string& name);
    Label* getTitleRenderer() const { return title_; }

    void ignoreContentAdaptWithSize(bool ignore) override;

    // Shows the pressed look while set, finger or not: a chosen option, or a press whose work
    // is still under way.
    void setHeldDown(bool held);
    bool isHeldDown() const { return heldDown_; }

    Button() = default;

  protected:
    // A picture of its own file (not a sheet's frame) for the pressed or disabled look is
    // decoded the first time that look shows: most buttons are never disabled and many never
    // pressed on a visit, and a screen of large buttons would otherwise decode each twice.
    struct Picture {
        Node* node = nullptr;
        std::string name;  // empty when absent; set with no node while not decoded yet
        TextureResType type = TextureResType::Local;
    };
    void loadPicture(Picture& slot, const std::string& name, TextureResType type,
                     bool whenShown = false);
    // Decodes the pressed or disabled picture about to show, if it is not yet.
    void decodeShownPicture();
    void onSizeChanged() override;
    void onLookChanged() override;
    const Picture& shownPicture() const;

    Picture normal_, pressed_, disabled_;
    Label* title_ = nullptr;
    std::string titleFont_;
    float titleSize_ = 14;
    Color3B titleColor_;
    bool heldDown_ = false;
};

}  // namespace engine::ui
