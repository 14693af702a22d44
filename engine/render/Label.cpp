#include "engine/render/Label.h"

#include <SDL.h>
#include <SDL_ttf.h>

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

namespace engine {
namespace {

struct FontState {
    std::string defaultPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    int defaultFace = 2;  // the Simplified Chinese face of the collection
    bool ttfReady = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> open;
    std::set<std::string> reported;  // fonts whose failure was logged already
};

FontState& fonts() {
    static FontState s;
    return s;
}

bool endsWith(const std::string& s, const char* suffix) {
    size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    std::string tail = s.substr(s.size() - n);
    std::transform(tail.begin(), tail.end(), tail.begin(), ::tolower);
    return tail == suffix;
}

TTF_Font* openFont(const std::string& fontName, int pixelSize) {
    FontState& fs = fonts();
    std::string path = fs.defaultPath;
    int face = fs.defaultFace;
    if (endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") || endsWith(fontName, ".otf")) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (!full.empty()) {
            path = full;
            face = 0;
        }
    }
    auto key = std::make_tuple(path, face, pixelSize);
    auto it = fs.open.find(key);
    if (it != fs.open.end()) return it->second;
    if (!fs.ttfReady) {
        if (TTF_Init() != 0) {
            if (fs.reported.insert("").second)
                Log::line("Label: the font library cannot start: %s", TTF_GetError());
            return nullptr;
        }
        fs.ttfReady = true;
    }
    TTF_Font* font =
        FileUtils::fileExists(path) ? TTF_OpenFontIndex(path.c_str(), pixelSize, face) : nullptr;
    if (!font) {
        if (fs.reported.insert(path).second)
            Log::line("Label: font \"%s\" for \"%s\" cannot be opened", path.c_str(),
                      fontName.c_str());
        return nullptr;
    }
    fs.open[key] = font;
    return font;
}

// Byte length of the UTF-8 sequence that starts with `lead`.
size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Breaks at spaces where it can and between any two characters where it must: Chinese text
// has no spaces.
std::vector<std::string> wrapLine(TTF_Font* font, const std::string& line, int maxWidth) {
    std::vector<std::string> out;
    std::string current;
    size_t lastSpace = std::string::npos;
    for (size_t i = 0; i < line.size();) {
        size_t n = std::min(utf8Length(static_cast<unsigned char>(line[i])), line.size() - i);
        std::string candidate = current + line.substr(i, n);
        if (!current.empty() && textWidth(font, candidate) > maxWidth) {
            if (lastSpace != std::string::npos && line[i] != ' ') {
                out.push_back(current.substr(0, lastSpace));
                current = current.substr(lastSpace + 1);
            } else {
                out.push_back(current);
                current.clear();
            }
            lastSpace = std::string::npos;
            if (line[i] == ' ') {
                i += n;
                continue;
            }
            candidate = current + line.substr(i, n);
        }
        if (line[i] == ' ') lastSpace = current.size();
        current = candidate;
        i += n;
    }
    out.push_back(current);
    return out;
}

}  // namespace

void Label::setDefaultFont(const std::string& path, int faceIndex) {
    purgeFonts();
    fonts().defaultPath = path;
    fonts().defaultFace = faceIndex;
    fonts().reported.clear();
}

const std::string& Label::defaultFontPath() {
    return fonts().defaultPath;
}

void Label::purgeFonts() {
    for (auto& [key, font] : fonts().open) TTF_CloseFont(font);
    fonts().open.clear();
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
    l->rasterise();
    l->autorelease();
    return l;
}

void Label::setString(const std::string& text) {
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
    texture_.reset();
    float scale = Director::getInstance()->getContentScaleFactor();
    int boxW = static_cast<int>(std::lround(dimensions_.width * scale));
    int boxH = static_cast<int>(std::lround(dimensions_.height * scale));
    Size fallback = {boxW > 0 ? dimensions_.width : 0, boxH > 0 ? dimensions_.height : 0};
    int pixelSize = static_cast<int>(std::lround(fontSize_ * scale));
    TTF_Font* font = text_.empty() || pixelSize <= 0 ? nullptr : openFont(fontName_, pixelSize);
    if (!font) {
        setContentSize(fallback);
        return;
    }
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text_.find('\n', start);
        std::string line = text_.substr(start, nl == std::string::npos ? nl : nl - start);
        if (boxW > 0) {
            for (auto& part : wrapLine(font, line, boxW)) lines.push_back(std::move(part));
        } else {
            lines.push_back(std::move(line));
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    int skip = TTF_FontLineSkip(font);
    std::vector<SDL_Surface*> surfaces;
    int widest = 0;
    SDL_Color white{255, 255, 255, 255};
    for (const auto& line : lines) {
        SDL_Surface* s = nullptr;
        if (!line.empty()) {
            SDL_Surface* raw = TTF_RenderUTF8_Blended(font, line.c_str(), white);
            if (raw) {
                s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
                SDL_FreeSurface(raw);
            }
        }
        if (s) widest = std::max(widest, s->w);
        surfaces.push_back(s);
    }
    int textH = skip * static_cast<int>(lines.size());
    int w = boxW > 0 ? boxW : widest;
    int h = boxH > 0 ? boxH : textH;
    if (w <= 0 || h <= 0) {
        for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
        setContentSize(fallback);
        return;
    }
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
    int top = 0;
    if (vAlign_ == TextVAlignment::Center) top = (h - textH) / 2;
    if (vAlign_ == TextVAlignment::Bottom) top = h - textH;
    for (size_t i = 0; i < surfaces.size(); ++i) {
        SDL_Surface* s = surfaces[i];
        if (!s) continue;
        int left = 0;
        if (hAlign_ == TextHAlignment::Center) left = (w - s->w) / 2;
        if (hAlign_ == TextHAlignment::Right) left = w - s->w;
        int y0 = top + static_cast<int>(i) * skip;
        for (int y = 0; y < s->h; ++y) {
            int ty = y0 + y;
            if (ty < 0 || ty >= h) continue;
            const auto* src = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
            for (int x = 0; x < s->w; ++x) {
                int tx = left + x;
                if (tx < 0 || tx >= w) continue;
                std::memcpy(&px[(static_cast<size_t>(ty) * w + tx) * 4], src + x * 4, 4);
            }
        }
        SDL_FreeSurface(s);
    }
    Image image;
    image.initWithRawData(w, h, std::move(px));
    texture_ = Texture2D::createWithImage(std::move(image));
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
    Vec2 uv[4] = {{0, h}, {w, h}, {0, 0}, {w, 0}};
    Color4B c{color_.r, color_.g, color_.b, static_cast<uint8_t>(std::lround(opacity * 255))};
    renderer.drawQuad(texture_.get(), pos, uv, c);
}

}  // namespace engine
