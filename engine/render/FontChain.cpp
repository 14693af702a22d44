/*
 * Measures and draws one line of text with several fonts, so that a character missing from one is
 * drawn in the next that has it. The constructor collects the faces in order of preference; runs()
 * cuts a text into stretches of one face, which width() adds up and render() draws side by side on
 * the first face's baseline. Open faces are shared by the chains through one static state, so a
 * face is set to its size again before it measures or draws. Purging closes these faces, after
 * which chains built earlier must not be used.
 */
#include "engine/render/FontChain.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

struct FontState {
    std::string defaultPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    int defaultFace = 2;  // the Simplified Chinese face of the collection
    std::string emojiPath = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    // Scripts the CJK font lacks (Arabic, Hebrew, Armenian, Georgian, most symbols).
    std::string lastPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    bool ttfReady = false;
    // One open face per file and face index, whatever the size: a CJK face costs about a
    // mebibyte of tables, so a face per label size would hold tens of them. The size is set
    // on the face before each use (sized()).
    std::map<std::pair<std::string, int>, TTF_Font*> open;
    std::map<TTF_Font*, int> sizes;  // the pixel size each open face is set to now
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

// The face set to `pixelSize`; its glyph cache starts again when the size changes.
TTF_Font* sized(TTF_Font* font, int pixelSize) {
    int& now = fonts().sizes[font];
    // A failed resize leaves the old size on record, so the next use tries again.
    if (now != pixelSize && TTF_SetFontSize(font, pixelSize) == 0) now = pixelSize;
    return font;
}

// Opens a face once per path and index and later only resizes it. A failure is not cached, so each
// call tries again, but `reported` keeps it to one log line per path until a font setter clears
// the set.
TTF_Font* openFile(const std::string& path, int face, int pixelSize, const std::string& asked) {
    FontState& fs = fonts();
    auto key = std::make_pair(path, face);
    auto it = fs.open.find(key);
    if (it != fs.open.end()) return sized(it->second, pixelSize);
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
                      asked.c_str());
        return nullptr;
    }
    fs.open[key] = font;
    fs.sizes[font] = pixelSize;
    return font;
}

// Decodes the code point at `i` and moves past it; U+FFFD for a broken sequence.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length; a stray continuation byte gives 0. One byte is
    // then skipped, so the callers' loops still move on.
    int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + static_cast<size_t>(n) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask strips the length bits: for E4 BD A0, n is 3 and the mask 0x0F, so cp goes from 4
    // to 0x13D to 0x4F60.
    uint32_t cp = n == 1 ? b : b & (0x7F >> n);
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<size_t>(n);
    return cp;
}

// Joiners, variation selectors and the like: they have no picture of their own.
bool invisible(uint32_t cp) {
    return (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2060 && cp <= 0x2064) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xE0000 && cp <= 0xE0FFF) || cp == 0xFEFF;
}

// Takes over `raw` and frees it even when the conversion fails. shrink() and blitInto() count on
// the four bytes a pixel this gives.
SDL_Surface* toRgba(SDL_Surface* raw) {
    if (!raw) return nullptr;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    return s;
}

// `src` shrunk by `scale` (below 1), each pixel the average of what it covers.
SDL_Surface* shrink(SDL_Surface* src, float scale) {
    int w = std::max(1, static_cast<int>(std::lround(src->w * scale)));
    int h = std::max(1, static_cast<int>(std::lround(src->h * scale)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The source box of one pixel: from 10 columns to 4, x = 1 covers columns 2 to 4. A
            // box keeps at least one column and one row, so `weight` is never 0.
            int x0 = x * src->w / w, x1 = std::max(x0 + 1, (x + 1) * src->w / w);
            int y0 = y * src->h / h, y1 = std::max(y0 + 1, (y + 1) * src->h / h);
            uint32_t sum[4] = {}, weight = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const auto* p =
                        static_cast<const uint8_t*>(src->pixels) + sy * src->pitch + sx * 4;
                    // Weighted by alpha, so clear pixels lend no colour.
                    for (int k = 0; k < 3; ++k) sum[k] += p[k] * p[3];
                    sum[3] += p[3];
                    ++weight;
                }
            auto* d = static_cast<uint8_t*>(out->pixels) + y * out->pitch + x * 4;
            // Dividing by the alpha sum undoes the weighting: an opaque red pixel averaged with a
            // clear one stays 255 red, with alpha 127.
            for (int k = 0; k < 3; ++k) d[k] = sum[3] ? static_cast<uint8_t>(sum[k] / sum[3]) : 0;
            d[3] = static_cast<uint8_t>(sum[3] / weight);
        }
    return out;
}

// Copies a piece into the target, which is made, fully clear, when the first piece arrives, so a
// layer that gets no piece stays null. What falls outside is cut off.
void blitInto(SDL_Surface*& target, int w, int h, SDL_Surface* piece, int x, int y) {
    if (!piece) return;
    if (!target) {
        target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!target) return;
        SDL_memset(target->pixels, 0, static_cast<size_t>(target->pitch) * h);
    }
    for (int py = 0; py < piece->h; ++py) {
        int ty = y + py;
        if (ty < 0 || ty >= h) continue;
        const auto* src = static_cast<const uint8_t*>(piece->pixels) + py * piece->pitch;
        auto* dst = static_cast<uint8_t*>(target->pixels) + ty * target->pitch;
        for (int px = 0; px < piece->w; ++px) {
            int tx = x + px;
            // Clear pixels are skipped because the copy replaces instead of blending: a piece's
            // empty margin would wipe out what a neighbour drew there.
            if (tx < 0 || tx >= w || src[px * 4 + 3] == 0) continue;
            std::memcpy(dst + tx * 4, src + px * 4, 4);
        }
    }
}

}  // namespace

FontChain::FontChain(const std::string& fontName, int pixelSize) {
    FontState& fs = fonts();
    if (pixelSize <= 0) return;
    std::string path = fs.defaultPath;
    int face = fs.defaultFace;
    bool ownFile = false;
    if (endsWith(fontName, ".ttf") || endsWith(fontName, ".ttc") || endsWith(fontName, ".otf")) {
        std::string full = FileUtils::getInstance()->fullPathForFilename(fontName);
        // A font file that is not found leaves the default path and face in place, so the label
        // can still draw.
        if (!full.empty()) {
            path = full;
            face = 0;
            ownFile = true;
        }
    }
    TTF_Font* primary = openFile(path, face, pixelSize, fontName);
    // The first face sets the line height and the baseline, so without it no fallback is added
    // either.
    if (!primary) return;
    faces_.push_back({primary, pixelSize, 1, false, TTF_FontAscent(primary)});
    const int lineHeight = TTF_FontHeight(primary);
    if (TTF_Font* emoji = FileUtils::fileExists(fs.emojiPath)
                              ? openFile(fs.emojiPath, 0, pixelSize, "emoji")
                              : nullptr) {
        // The emoji font is drawn at one large size; it is shrunk to the line's height.
        int h = TTF_FontHeight(emoji);
        // An emoji face 120 high on a line of 30 gets scale 0.25, and its ascent of 100 becomes
        // 25.
        float scale = h > lineHeight ? static_cast<float>(lineHeight) / h : 1;
        faces_.push_back({emoji, pixelSize, scale, true,
                          static_cast<int>(std::lround(TTF_FontAscent(emoji) * scale))});
    }
    if (ownFile) {
        if (TTF_Font* cjk = openFile(fs.defaultPath, fs.defaultFace, pixelSize, fontName))
            faces_.push_back({cjk, pixelSize, 1, false, TTF_FontAscent(cjk)});
    }
    if (FileUtils::fileExists(fs.lastPath)) {
        if (TTF_Font* last = openFile(fs.lastPath, 0, pixelSize, fontName))
            faces_.push_back({last, pixelSize, 1, false, TTF_FontAscent(last)});
    }
}

// Broken bytes count as U+FFFD, which some face must then have. An empty text is covered even by
// an empty chain.
bool FontChain::covers(const std::string& text) const {
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = nextCodePoint(text, i);
        if (invisible(cp)) continue;
        bool found = false;
        for (const Face& f : faces_) found = found || TTF_GlyphIsProvided32(f.font, cp);
        if (!found) return false;
    }
    return true;
}

// Tries the faces from the front for every character, so the text returns to the first face as
// soon as that one has the character again. With a first face that lacks 你, "a你b" gives three
// runs.
std::vector<FontChain::Run> FontChain::runs(const std::string& text) const {
    std::vector<Run> out;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        uint32_t cp = nextCodePoint(text, i);
        size_t face = 0;
        bool found = false;
        for (size_t f = 0; f < faces_.size() && !found; ++f) {
            if (TTF_GlyphIsProvided32(faces_[f].font, cp)) {
                face = f;
                found = true;
            }
        }
        // Tested only after the faces, so an invisible character is kept when a face has it and
        // dropped when none does.
        if (!found && invisible(cp)) continue;
        // A character no font has stays with its neighbours rather than starting a run.
        if (!found && !out.empty()) face = out.back().face;
        if (out.empty() || out.back().face != face) out.push_back({face, {}});
        out.back().text.append(text, at, i - at);
    }
    return out;
}

int FontChain::runWidth(const Run& run) const {
    int w = 0, h = 0;
    const Face& f = faces_[run.face];
    if (run.text.empty() || TTF_SizeUTF8(sized(f.font, f.pixelSize), run.text.c_str(), &w, &h) != 0)
        return 0;
    return static_cast<int>(std::lround(w * f.scale));
}

int FontChain::width(const std::string& text) const {
    int w = 0;
    for (const Run& r : runs(text)) w += runWidth(r);
    return w;
}

int FontChain::lineSkip() const {
    return faces_.empty() ? 0
                          : TTF_FontLineSkip(sized(faces_.front().font, faces_.front().pixelSize));
}

FontChain::Drawn FontChain::render(const std::string& text) const {
    Drawn d;
    // runs() names face 0 even when there are no faces, so an empty chain must leave before a run
    // is looked up.
    if (faces_.empty() || text.empty()) return d;
    std::vector<Run> rs = runs(text);
    for (const Run& r : rs) d.width += runWidth(r);
    const int h = TTF_FontHeight(sized(faces_.front().font, faces_.front().pixelSize));
    if (d.width <= 0 || h <= 0) return d;
    const int baseline = faces_.front().ascent;
    int x = 0;
    SDL_Color white{255, 255, 255, 255};
    for (const Run& r : rs) {
        const Face& f = faces_[r.face];
        SDL_Surface* piece =
            toRgba(TTF_RenderUTF8_Blended(sized(f.font, f.pixelSize), r.text.c_str(), white));
        if (piece && f.scale < 1) {
            SDL_Surface* small = shrink(piece, f.scale);
            SDL_FreeSurface(piece);
            piece = small;
        }
        if (piece) {
            // Lines up the baselines: with a baseline of 40, a face with ascent 30 is drawn 10
            // rows down. A face with a larger ascent starts above the line and loses those rows in
            // blitInto().
            blitInto(f.coloured ? d.coloured : d.tinted, d.width, h, piece, x, baseline - f.ascent);
            SDL_FreeSurface(piece);
        }
        // Moves on even when the run could not be drawn, which leaves a gap and keeps the later
        // runs in place.
        x += runWidth(r);
    }
    return d;
}

void FontChain::setDefaultFont(const std::string& path, int faceIndex) {
    purgeFonts();
    fonts().defaultPath = path;
    fonts().defaultFace = faceIndex;
    // Forgetting past failures lets a font that fails under the new setting be logged again.
    fonts().reported.clear();
}

const std::string& FontChain::defaultFontPath() {
    return fonts().defaultPath;
}

void FontChain::setEmojiFont(const std::string& path) {
    purgeFonts();
    fonts().emojiPath = path;
    fonts().reported.clear();
}

void FontChain::purgeFonts() {
    for (auto& [key, font] : fonts().open) TTF_CloseFont(font);
    fonts().open.clear();
    // The sizes go with the faces, since a face opened later may get the address of a closed one.
    fonts().sizes.clear();
}

}  // namespace engine
