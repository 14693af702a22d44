/*
 * Turns numbered picture files into sprites and animations, puts characters on tiles, and supplies
 * the values that requests carry. numberedPicture and pictureAnimation both build file names
 * through numberedName, so they agree on the numbering. A picture that can't be loaded leads to a
 * skipped frame or a null result, so callers have to check what they get.
 */
#include "world/WorldLayout.h"

#include <cstdio>
#include <vector>

#include "GameScene/GameData.h"
#include "engine/core/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace world {

namespace {
// Numbers are padded to two digits: 3 gives "03.png" and 12 gives "12.png".
std::string numberedName(const std::string& stem, int n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%02d.png", n);
    return stem + suffix;
}

SpriteFrame* pictureFrame(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return SpriteFrame::create(texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                             static_cast<float>(texture->getPixelsHigh())));
}
}  // namespace

FiniteTimeAction* pictureAnimation(const std::string& stem, int first, int last, float delay) {
    std::vector<SpriteFrame*> frames;
    for (int n = first; n <= last; ++n) {
        // A missing picture closes up instead of leaving a pause: frames 1 to 4 without 03 play as
        // three frames and last three delays.
        if (SpriteFrame* f = pictureFrame(numberedName(stem, n))) frames.push_back(f);
    }
    if (frames.empty()) return nullptr;
    Animation* animation = Animation::createWithSpriteFrames(frames, delay);
    return animation ? Animate::create(animation) : nullptr;
}

Sprite* numberedPicture(const std::string& stem, int n) {
    return Sprite::create(numberedName(stem, n));
}

Sprite* characterTile(const std::string& tilePicture, const std::string& character, float scale) {
    Sprite* tile = Sprite::create(tilePicture);
    if (!tile) return nullptr;
    if (Sprite* glyph = Sprite::create(character)) {
        const Size& s = tile->getContentSize();
        glyph->setPosition(Vec2(s.width / 2, s.height / 2));
        glyph->setScale(scale);
        tile->addChild(glyph, 1);
    }
    return tile;
}

void setTileOpacity(Node* tile, uint8_t opacity) {
    if (!tile) return;
    tile->setOpacity(opacity);
    // Only direct children are reached, which is enough for the glyph characterTile adds.
    for (Node* child : tile->getChildren()) child->setOpacity(opacity);
}

std::string sessionKey() {
    return GameData::SharedGameData()->role->sessionKey;
}

long now() {
    return GameData::GetCurrentTime();
}

void holdForRequest(Node* screen) {
    // With a null screen the effects are still paused. The timers are removed, not suspended, so a
    // screen that needs them again must schedule them anew.
    if (screen) screen->unscheduleAllCallbacks();
    AudioEngine::getInstance()->pauseAllEffects();
}

}  // namespace world
