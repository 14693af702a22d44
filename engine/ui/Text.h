#pragma once
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

// A label in the system font. Without an explicit size it is as large as its text; with one,
// the text wraps within it.
class Text : public Widget {
  public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);
    bool init() override;
    std::string typeName() const override { return "Text"; }
    std::string describeText() const override { return text_; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setText(const std::string& text) { setString(text); }
    const std::string& getStringValue() const { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    // The text's colour.
    void setColor(const Color3B& color) override;
    Label* getLabelRenderer() const { return label_; }
    void ignoreContentAdaptWithSize(bool ignore) override;

    Text() = default;

  protected:
    void onSizeChanged() override;
    void fitLabel();

    Label* label_ = nullptr;
    std::string text_;
    std::string fontName_;
    float fontSize_ = 20;
};

}  // namespace engine::ui
