/*
 * Draws a string as a row of equal cells cut from one cached picture, one cell per byte. create()
 * checks that the picture holds at least one whole cell and fixes the grid; setString() then only
 * stores the text and resizes the node. draw() maps each byte to a cell, the cell to a pixel rect,
 * and emits a quad for it.
 */
#include "engine/render/LabelAtlas.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"
#include "engine/platform/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startChar) {
    if (itemWidth <= 0 || itemHeight <= 0) {
        Log::line("LabelAtlas: cell size %dx%d of \"%s\" refused", itemWidth, itemHeight,
                  charMapFile.c_str());
        return nullptr;
    }
    Texture2D* t = TextureCache::getInstance()->addImage(charMapFile);
    if (!t) return nullptr;
    float scale = Director::getInstance()->getContentScaleFactor();
    // Only whole cells count: a map 100 pixels wide with 32 pixel cells has 3 columns. The small
    // addend keeps a quotient such as 2.9999 from being truncated to 2.
    int columns = static_cast<int>(t->getPixelsWide() / (itemWidth * scale) + 1e-3f);
    int rows = static_cast<int>(t->getPixelsHigh() / (itemHeight * scale) + 1e-3f);
    if (columns <= 0 || rows <= 0) {
        Log::line("LabelAtlas: \"%s\" is smaller than one %dx%d cell", charMapFile.c_str(),
                  itemWidth, itemHeight);
        return nullptr;
    }
    auto* l = new LabelAtlas;
    l->texture_ = t;
    l->mapFile_ = charMapFile;
    l->itemWidth_ = static_cast<float>(itemWidth);
    l->itemHeight_ = static_cast<float>(itemHeight);
    l->startChar_ = startChar;
    l->columns_ = columns;
    l->rows_ = rows;
    // Comes after the cell size is set, because setString() computes the content size from it.
    l->setString(text);
    l->autorelease();
    return l;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    // Bytes are counted, gaps included, so a character of several UTF-8 bytes widens the label by
    // several cells.
    setContentSize({itemWidth_ * static_cast<float>(text_.size()), itemHeight_});
}

int LabelAtlas::cellForCharacter(size_t index) const {
    if (index >= text_.size()) return -1;
    // The unsigned cast keeps bytes above 127 from turning negative. With startChar 48, the
    // character '7' (55) gives cell 7.
    int cell = static_cast<unsigned char>(text_[index]) - startChar_;
    return cell >= 0 && cell < columns_ * rows_ ? cell : -1;
}

Rect LabelAtlas::cellRectInPixels(int cell) const {
    float scale = Director::getInstance()->getContentScaleFactor();
    float w = itemWidth_ * scale, h = itemHeight_ * scale;
    // With 10 columns, cell 13 lies in column 3 of row 1. The cell must not be negative.
    return {static_cast<float>(cell % columns_) * w, static_cast<float>(cell / columns_) * h, w, h};
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (!texture_ || opacity <= 0) return;
    Color4B c{color_.r, color_.g, color_.b, static_cast<uint8_t>(std::lround(opacity * 255))};
    for (size_t i = 0; i < text_.size(); ++i) {
        int cell = cellForCharacter(i);
        if (cell < 0) continue;
        Rect r = cellRectInPixels(cell);
        // The position follows the index in the string, so a skipped character still leaves its
        // width empty.
        float x = itemWidth_ * static_cast<float>(i);
        Vec2 pos[4] = {toWorld.apply({x, 0}), toWorld.apply({x + itemWidth_, 0}),
                       toWorld.apply({x, itemHeight_}),
                       toWorld.apply({x + itemWidth_, itemHeight_})};
        Vec2 uv[4] = {
            {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}, {r.minX(), r.minY()}, {r.maxX(), r.minY()}};
        renderer.drawQuad(texture_.get(), pos, uv, c);
    }
}

}  // namespace engine
