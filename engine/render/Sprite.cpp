/*
 * Keeps a region of a texture, with its rotation, trim offset and untrimmed size in pixels, and
 * draws it as one quad. The factories go through make and end in setDisplayFrame or
 * setTextureRect, which fill those fields and set the content size in points. quadGeometry turns
 * the fields into corners and texture coordinates, and draw transforms the corners and passes them
 * to the renderer. frame_ is only a record of the same region: code that changes the region or
 * texture must replace or reset it.
 */
#include "engine/render/Sprite.h"

#include <cmath>
#include <utility>

#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {
float contentScale() {
    return Director::getInstance()->getContentScaleFactor();
}

// A path without a slash is returned whole.
std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Rect wholeTexture(const Texture2D* t) {
    return {0, 0, static_cast<float>(t->getPixelsWide()), static_cast<float>(t->getPixelsHigh())};
}

// Shared by the factories: builds a sprite, runs the given initialiser and returns nullptr if that
// fails. A failed sprite can be deleted directly because it joins the autorelease pool only after
// success.
template <typename F>
Sprite* make(F&& initialise) {
    auto* s = new Sprite;
    if (!initialise(s)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}
}  // namespace

Sprite::Sprite() {
    anchor_ = {0.5f, 0.5f};
}

Sprite* Sprite::create() {
    return make([](Sprite*) { return true; });
}

Sprite* Sprite::create(const std::string& file) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return nullptr;
    // Needs no null check: initialising fails only without a texture, and t is not null here. The
    // path as given then replaces the base name set by initWithTexture.
    Sprite* s = createWithTexture(t);
    s->picture_ = file;
    return s;
}

Sprite* Sprite::create(const std::string& file, const Rect& rectInPixels) {
    Texture2D* t = TextureCache::getInstance()->addImage(file);
    if (!t) return nullptr;
    Sprite* s = createWithTexture(t, rectInPixels);
    if (s) s->picture_ = file;
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) {
        Log::line("Sprite: no texture given");
        return nullptr;
    }
    return createWithTexture(texture, wholeTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated) {
    return make([&](Sprite* s) { return s->initWithTexture(texture, rectInPixels, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!f) {
        Log::line("Sprite: frame \"%s\" not found", name.c_str());
        return nullptr;
    }
    Sprite* s = createWithSpriteFrame(f);
    if (s) s->picture_ = name;
    return s;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated) {
    if (!texture) {
        Log::line("Sprite: no texture given");
        return false;
    }
    texture_ = texture;
    picture_ = baseName(texture->getPath());
    setTextureRect(rectInPixels, rotated, rectInPixels.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        Log::line("Sprite: no sprite frame given");
        return false;
    }
    setDisplayFrame(frame);
    return true;
}

// Takes over all the frame's region data. Flips, colour and blend mode stay as they were, and
// without a usable frame the old picture remains.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        Log::line("Sprite: setDisplayFrame without a frame ignored");
        return;
    }
    // Holds a reference for the whole call, so that replacing the members below cannot free the
    // frame while it is still being read.
    RefPtr<SpriteFrame> hold(frame);
    texture_ = frame->getTexture();
    rect_ = frame->getRectInPixels();
    rotated_ = frame->isRotated();
    offsetPixels_ = frame->getOffsetInPixels();
    originalPixels_ = frame->getOriginalSizeInPixels();
    setContentSize(frame->getOriginalSize());
    frame_ = frame;
    picture_ = frame->getName().empty() ? baseName(texture_->getPath()) : frame->getName();
}

bool Sprite::setDisplayFrameWithName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    if (!f) {
        Log::line("Sprite: frame \"%s\" not found", name.c_str());
        return false;
    }
    setDisplayFrame(f);
    // The name looked up wins over the frame's own name, which setDisplayFrame has just stored.
    picture_ = name;
    return true;
}

// The frame made here is kept in frame_, so repeated calls return the same one until the region or
// texture changes. Without a texture the result is nullptr.
SpriteFrame* Sprite::getDisplayFrame() {
    if (!frame_ && texture_)
        frame_ =
            SpriteFrame::create(texture_.get(), rect_, rotated_, offsetPixels_, originalPixels_);
    return frame_.get();
}

// A different frame object also counts as shown when texture, region, rotation and offset agree.
// Name and untrimmed size are not compared.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    if (frame == frame_.get()) return true;
    return frame->getTexture() == texture_.get() && frame->getRectInPixels() == rect_ &&
           frame->isRotated() == rotated_ && frame->getOffsetInPixels() == offsetPixels_;
}

void Sprite::setTextureRect(const Rect& rectInPixels) {
    setTextureRect(rectInPixels, false, rectInPixels.size);
}

// rectInPixels has the size of the upright picture even when rotated is true. The trim offset is
// cleared, so a region smaller than untrimmedPixels sits in the middle. At a content scale of 2,
// an untrimmed size of 200 by 100 pixels gives a content size of 100 by 50 points.
void Sprite::setTextureRect(const Rect& rectInPixels, bool rotated, const Size& untrimmedPixels) {
    rect_ = rectInPixels;
    rotated_ = rotated;
    offsetPixels_ = {};
    originalPixels_ = untrimmedPixels;
    frame_.reset();
    float s = contentScale();
    setContentSize({untrimmedPixels.width / s, untrimmedPixels.height / s});
}

// A region already set is kept and now refers to the new texture; only an empty one grows to the
// whole texture. The picture name does not change.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    texture_ = texture;
    frame_.reset();
    if (texture && (rect_.size.width <= 0 || rect_.size.height <= 0))
        setTextureRect(wholeTexture(texture));
}

void Sprite::quadGeometry(Vec2 pos[4], Vec2 uv[4]) const {
    float s = contentScale();
    float w = rect_.size.width, h = rect_.size.height;
    // The region is centred in the untrimmed size and then moved by the trim offset, which a flip
    // mirrors. For a width of 60 in 100 and an offset of 5, ox is 20 + 5 = 25, leaving 15 on the
    // right; flipped, ox is 15.
    float ox = (originalPixels_.width - w) / 2 + (flipX_ ? -offsetPixels_.x : offsetPixels_.x);
    float oy = (originalPixels_.height - h) / 2 + (flipY_ ? -offsetPixels_.y : offsetPixels_.y);
    pos[0] = Vec2(ox, oy) / s;
    pos[1] = Vec2(ox + w, oy) / s;
    pos[2] = Vec2(ox, oy + h) / s;
    pos[3] = Vec2(ox + w, oy + h) / s;
    float x = rect_.origin.x, y = rect_.origin.y;
    if (rotated_) {
        // Stored a quarter turn clockwise: the picture's bottom edge runs down the region's
        // left column.
        uv[0] = {x, y};
        // w runs down the texture and h across it: a picture 30 wide and 20 high fills a region 20
        // wide and 30 high.
        uv[1] = {x, y + w};
        uv[2] = {x + h, y};
        uv[3] = {x + h, y + w};
    } else {
        // Node space has y going up and the texture has it going down, so the bottom corners take
        // y + h.
        uv[0] = {x, y + h};
        uv[1] = {x + w, y + h};
        uv[2] = {x, y};
        uv[3] = {x + w, y};
    }
    // Flips exchange texture coordinates between corners and leave the positions alone. Coming
    // after the rotation, they act on the upright picture in both cases.
    if (flipX_) {
        std::swap(uv[0], uv[1]);
        std::swap(uv[2], uv[3]);
    }
    if (flipY_) {
        std::swap(uv[0], uv[2]);
        std::swap(uv[1], uv[3]);
    }
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0 || opacity <= 0) return;
    Vec2 pos[4], uv[4];
    quadGeometry(pos, uv);
    for (auto& p : pos) p = toWorld.apply(p);
    // Opacity becomes the alpha byte, rounded to nearest: 0.5 gives 127.5 and so 128.
    Color4B c{color_.r, color_.g, color_.b, static_cast<uint8_t>(std::lround(opacity * 255))};
    renderer.drawQuad(texture_.get(), pos, uv, c, blend_);
}

}  // namespace engine
