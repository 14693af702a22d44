#pragma once
#include <string>

#include "engine/core/Node.h"
#include "engine/render/LabelProtocol.h"
#include "engine/render/Texture2D.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// Text in a system font, rasterised into a texture at the content scale's resolution, white
// glyphs tinted by the node's colour. Every font name maps to the installed CJK font, since
// the texts are Chinese; a font file of the resources may be named instead (".ttf", ".ttc",
// ".otf"). Characters the font lacks come from fallbacks (FontChain): emoji in their own
// colours, untinted. Lines wrap by the Unicode rules (breakLines). A missing font logs one line
// and the label draws nothing. Anchor at the centre.
class Label : public Node, public LabelProtocol {
  public:
    // Dimensions in points; zero means "as large as the text". With a width, lines wrap.
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = Size(),
                         TextHAlignment hAlign = TextHAlignment::Center,
                         TextVAlignment vAlign = TextVAlignment::Top);

    std::string typeName() const override { return "Label"; }
    std::string describeText() const override { return text_; }

    void setString(const std::string& text) override;
    const std::string& getString() const override { return text_; }
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment a);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    void setVerticalAlignment(TextVAlignment a);
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // The rasterised text; nullptr for an empty string or when no font could be opened.
    Texture2D* getTexture() const { return texture_.get(); }
    // What keeps its own colours (emoji), drawn untinted over the first; often nullptr.
    Texture2D* getColourTexture() const { return colourTexture_.get(); }

    void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

    // The font file every system font name maps to (the CJK font by default), and its face.
    static void setDefaultFont(const std::string& path, int faceIndex);
    static const std::string& defaultFontPath();
    // Closes the fonts kept open between labels.
    static void purgeFonts();

  private:
    Label() = default;
    void rasterise();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::Center;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    RefPtr<Texture2D> texture_;
    RefPtr<Texture2D> colourTexture_;  // emoji, drawn untinted over the text
};

}  // namespace engine
