/*
 * Turns a string into one or two textures and draws them as quads. A change of text, font, size,
 * box or alignment goes through rasterise(), which splits the text at newlines, wraps it with
 * breakLines, lets FontChain render each line and copies the lines into pixel buffers. Layout is
 * done in pixels while the node's content size stays in points, with the content scale converting
 * between the two. draw() only places the finished textures, so colour and opacity can change
 * without rasterising again.
 */
#include "engine/render/Label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/FontChain.h"
#include "engine/render/LineBreaker.h"

namespace engine {

// Labels that already hold a texture keep it until something makes them rasterise again.
void Label::setDefaultFont(const std::string& path, int faceIndex) {
    FontChain::setDefaultFont(path, faceIndex);
}

const std::string& Label::defaultFontPath() {
    return FontChain::defaultFontPath();
}

void Label::purgeFonts() {
    FontChain::purgeFonts();
}

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = new Label;
    l->anchor_ = {0.5f, 0.5f};
    l->text_ = text;
    l->fontName_ = fontName;
    l->fontSize_ = fontSize;
    l->dimensions_ = dimensions;
    l->hAlign_ = hAlign;
    l->vAlign_ = vAlign;
    // Runs once with the fields in place; going through the setters would rasterise for each of
    // them.
    l->rasterise();
    l->autorelease();
    return l;
}

void Label::setString(const std::string& text) {
    // An unchanged string is skipped only if there is a texture or nothing to draw, so setting the
    // same text again retries after a font failed to open.
    if (text == text_ && (texture_ || text.empty())) return;
    text_ = text;
    rasterise();
}

void Label::setFontName(const std::string& name) {
    fontName_ = name;
    rasterise();
}

void Label::setFontSize(float size) {
    fontSize_ = size;
    rasterise();
}

void Label::setDimensions(const Size& dimensions) {
    dimensions_ = dimensions;
    rasterise();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    hAlign_ = a;
    rasterise();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    vAlign_ = a;
    rasterise();
}

void Label::rasterise() {
    // Dropped first, so that each early return below leaves a label that draws nothing instead of
    // its old text.
    texture_.reset();
    colourTexture_.reset();
    float scale = Director::getInstance()->getContentScaleFactor();
    int boxW = static_cast<int>(std::lround(dimensions_.width * scale));
    int boxH = static_cast<int>(std::lround(dimensions_.height * scale));
    // The size taken when there is nothing to draw: a fixed side keeps its points, a free side
    // becomes 0. A side that rounds to 0 pixels counts as free, for example 0.2 points at scale 2.
    Size fallback = {boxW > 0 ? dimensions_.width : 0, boxH > 0 ? dimensions_.height : 0};
    int pixelSize = static_cast<int>(std::lround(fontSize_ * scale));
    if (text_.empty() || pixelSize <= 0) {
        setContentSize(fallback);
        return;
    }
    FontChain chain(fontName_, pixelSize);
    if (!chain.valid()) {
        setContentSize(fallback);
        return;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text_.find('\n', start);
        // Empty lines are kept, so "a\n" gives "a" and "" and the second still takes one line skip
        // of height.
        std::string line = text_.substr(start, nl == std::string::npos ? nl : nl - start);
        if (boxW > 0) {
            for (auto& part :
                 breakLines(line, boxW, [&](const std::string& t) { return chain.width(t); }))
                lines.push_back(std::move(part));
        } else {
            lines.push_back(std::move(line));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    int skip = chain.lineSkip();
    std::vector<FontChain::Drawn> drawn;
    int widest = 0;
    bool anyColour = false;
    for (const auto& line : lines) {
        // The surfaces belong to this method from here on, and each way out has to free them.
        drawn.push_back(chain.render(line));
        widest = std::max(widest, drawn.back().width);
        anyColour = anyColour || drawn.back().coloured;
    }
    int textH = skip * static_cast<int>(lines.size());
    int w = boxW > 0 ? boxW : widest;
    int h = boxH > 0 ? boxH : textH;
    if (w <= 0 || h <= 0) {
        for (auto& d : drawn) {
            // Either surface may be null; SDL_FreeSurface ignores a null pointer.
            SDL_FreeSurface(d.tinted);
            SDL_FreeSurface(d.coloured);
        }
        setContentSize(fallback);
        return;
    }
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    // Stays empty without colour glyphs, which is fine because no line then has a coloured surface
    // to copy.
    std::vector<uint8_t> colourPx(anyColour ? px.size() : 0, 0);
    int top = 0;
    // Negative when the text is taller than the box: h 40 and textH 60 give -10, so both ends are
    // cropped. Bottom alignment would give -20 and crop the top alone.
    if (vAlign_ == TextVAlignment::Center) top = (h - textH) / 2;
    if (vAlign_ == TextVAlignment::Bottom) top = h - textH;
    // Copies a surface into a w by h buffer and drops the pixels outside it, since left and y0 may
    // be negative or reach past the far edge.
    auto copy = [&](std::vector<uint8_t>& into, SDL_Surface* s, int left, int y0) {
        for (int y = 0; y < s->h; ++y) {
            int ty = y0 + y;
            if (ty < 0 || ty >= h) continue;
            // Rows are stepped by pitch because SDL may pad them beyond w * 4 bytes.
            const auto* src = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                int tx = left + x;
                if (tx < 0 || tx >= w) continue;
                std::memcpy(&into[(static_cast<size_t>(ty) * w + tx) * 4], src + x * 4, 4);
            }
        }
    };
    for (size_t i = 0; i < drawn.size(); ++i) {
        const FontChain::Drawn& d = drawn[i];
        int left = 0;
        // Both surfaces of a line are placed by the same d.width, which keeps emoji in step with
        // the text around them.
        if (hAlign_ == TextHAlignment::Center) left = (w - d.width) / 2;
        if (hAlign_ == TextHAlignment::Right) left = w - d.width;
        int y0 = top + static_cast<int>(i) * skip;
        if (d.tinted) copy(px, d.tinted, left, y0);
        if (d.coloured) copy(colourPx, d.coloured, left, y0);
        SDL_FreeSurface(d.tinted);
        SDL_FreeSurface(d.coloured);
    }
    Image image;
    image.initWithRawData(w, h, std::move(px));
    texture_ = Texture2D::createWithImage(std::move(image));
    if (anyColour) {
        Image colour;
        colour.initWithRawData(w, h, std::move(colourPx));
        colourTexture_ = Texture2D::createWithImage(std::move(colour));
    }
    // A fixed side reports the points asked for, not the rounded pixels; a free side is converted
    // back, so 101 pixels at scale 2 become 50.5 points.
    setContentSize(
        {boxW > 0 ? dimensions_.width : w / scale, boxH > 0 ? dimensions_.height : h / scale});
}

void Label::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (!texture_ || opacity <= 0) return;
    float scale = Director::getInstance()->getContentScaleFactor();
    float w = static_cast<float>(texture_->getPixelsWide());
    float h = static_cast<float>(texture_->getPixelsHigh());
    float pw = w / scale, ph = h / scale;
    Vec2 pos[4] = {toWorld.apply({0, 0}), toWorld.apply({pw, 0}), toWorld.apply({0, ph}),
                   toWorld.apply({pw, ph})};
    // Texture coordinates are in pixels with row 0 at the top, while y grows upwards in the node,
    // so the lower corners take v = h.
    Vec2 uv[4] = {{0, h}, {w, h}, {0, 0}, {w, 0}};
    uint8_t alpha = static_cast<uint8_t>(std::lround(opacity * 255));
    renderer.drawQuad(texture_.get(), pos, uv, {color_.r, color_.g, color_.b, alpha});
    // Emoji keep their own colours whatever the text's tint.
    if (colourTexture_) renderer.drawQuad(colourTexture_.get(), pos, uv, {255, 255, 255, alpha});
}

}  // namespace engine
