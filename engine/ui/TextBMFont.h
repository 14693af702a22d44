#pragma once
#include "engine/ui/Widget.h"

namespace engine {
class LabelAtlas;
}

namespace engine::ui {

// A number label drawn from a character map (cells of equal size, the first showing
// `startChar`). The text is kept even when the map is missing, so it can still be read.
class TextBMFont : public Widget {
  public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, const std::string& startChar);
    std::string typeName() const override { return "TextBMFont"; }
    std::string describeText() const override { return text_; }
    std::string describePicture() const override { return mapFile_; }

    // A missing map logs one line and leaves the label without pictures.
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                     int itemHeight, const std::string& startChar);
    void setString(const std::string& text);
    void setText(const std::string& text) { setString(text); }
    const std::string& getString() const { return text_; }
    const std::string& getStringValue() const { return text_; }
    LabelAtlas* getLabelRenderer() const { return label_; }

    TextBMFont() = default;

  protected:
    void onSizeChanged() override;
    void fitLabel();

    LabelAtlas* label_ = nullptr;
    std::string text_;
    std::string mapFile_;
};

}  // namespace engine::ui
