#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/render/LabelProtocol.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Text drawn from a character map: a picture of equal cells, left to right and rows top-down,
// where cell i shows the character startChar + i. Characters outside the map leave a gap.
// Anchor at the lower-left corner.
class LabelAtlas : public Node, public LabelProtocol {
  public:
    // itemWidth and itemHeight are the cell size in points; a cell covers
    // itemWidth x itemHeight times the content scale pixels of the map (the maps are drawn at
    // the resource resolution). nullptr and one log line when the map is missing.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startChar);

    std::string typeName() const override { return "LabelAtlas"; }
    std::string describeText() const override { return text_; }
    std::string describePicture() const override { return mapFile_; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return text_; }

    Texture2D* getTexture() const { return texture_.get(); }
    // The map cell drawn for the character at `index` of the string, -1 for a gap.
    int cellForCharacter(size_t index) const;
    // The cell's rect in pixels of the map.
    Rect cellRectInPixels(int cell) const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

  private:
    LabelAtlas() = default;
    RefPtr<Texture2D> texture_;
    std::string mapFile_;
    std::string text_;
    float itemWidth_ = 0;   // points
    float itemHeight_ = 0;  // points
    int startChar_ = 0;
    int columns_ = 0;
    int rows_ = 0;
};

}  // namespace engine
