#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

// The fonts one label draws with, at one pixel size: the label's own font first, then
// fallbacks for the characters it lacks (colour emoji, the CJK font, then DejaVu Sans for the
// scripts the CJK font has not). Each character is
// drawn in the first font that has it; a bitmap font of a fixed size (the emoji font) is
// scaled to the line. Fonts stay open between labels, one face per file for every size.
class FontChain {
  public:
    // Empty (valid() false, one log line per font) when the label's own font cannot be opened.
    FontChain(const std::string& fontName, int pixelSize);

    bool valid() const { return !faces_.empty(); }
    int width(const std::string& text) const;
    int lineSkip() const;
    // Whether some font of the chain has every visible character of `text`.
    bool covers(const std::string& text) const;
    // One line drawn in white on transparent, and the same size again with what must keep its
    // own colours (emoji), so that a tint applies to the first only. Either may be null (no
    // such glyphs, or no text); both are RGBA32 and freed by the caller.
    struct Drawn {
        SDL_Surface* tinted = nullptr;
        SDL_Surface* coloured = nullptr;
        int width = 0;
    };
    Drawn render(const std::string& text) const;

    // The file every system font name maps to (the CJK font by default) and its face; the
    // emoji font is looked for at its Debian place.
    static void setDefaultFont(const std::string& path, int faceIndex);
    static const std::string& defaultFontPath();
    static void setEmojiFont(const std::string& path);
    static void purgeFonts();

  private:
    struct Face {
        _TTF_Font* font;  // shared by every chain of that file: sized before each use
        int pixelSize;
        float scale;  // below 1 for a bitmap font larger than the line
        bool coloured;
        int ascent;  // in line pixels
    };
    struct Run {
        size_t face;
        std::string text;
    };
    std::vector<Run> runs(const std::string& text) const;
    int runWidth(const Run& run) const;

    std::vector<Face> faces_;
};

}  // namespace engine
