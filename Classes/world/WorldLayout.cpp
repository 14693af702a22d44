#include "world/WorldLayout.h"

#include <cstdio>
#include <vector>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "engine/core/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"

using namespace engine;

namespace world {

bool ForwardedLayout::load(Node* owner, const char* file) {
    root_ = ui::LayoutReader::widgetFromFile(file);
    if (!root_) {
        Log::line("world: layout %s is missing", file);
        return false;
    }
    group_ = ui::TouchGroup::create();
    if (!group_) return false;
    group_->setTouchEnabled(false);
    group_->addWidget(root_);
    owner->addChild(group_);
    return true;
}

ui::Widget* ForwardedLayout::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void ForwardedLayout::began(Touch* touch) {
    if (group_) group_->touchBegan(touch);
}
void ForwardedLayout::moved(Touch* touch) {
    if (group_) group_->touchMoved(touch);
}
void ForwardedLayout::ended(Touch* touch) {
    if (group_) group_->touchEnded(touch);
}
void ForwardedLayout::cancelled(Touch* touch) {
    if (group_) group_->touchCancelled(touch);
}

namespace {
std::string numberedName(const std::string& stem, int n) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%02d.png", n);
    return stem + suffix;
}

SpriteFrame* pictureFrame(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return SpriteFrame::create(
        texture, Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                      static_cast<float>(texture->getPixelsHigh())));
}
}  // namespace

FiniteTimeAction* pictureAnimation(const std::string& stem, int first, int last, float delay) {
    std::vector<SpriteFrame*> frames;
    for (int n = first; n <= last; ++n) {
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
    for (Node* child : tile->getChildren()) child->setOpacity(opacity);
}

void postToGameServer(Node* target, const std::string& body,
                      std::function<void(Node*, HttpResponse*)> callback) {
    const AccountData* account = GameData::SharedGameData()->account;
    GameHttp::sharedGameHttp()->PostHttp(account->gameServerHost, account->gameServerPort, target,
                                         body, std::move(callback));
}

std::string sessionKey() {
    return GameData::SharedGameData()->role->sessionKey;
}

long now() {
    return GameData::GetCurrentTime();
}

void holdForRequest(Node* screen) {
    if (screen) screen->unscheduleAllCallbacks();
    AudioEngine::getInstance()->pauseAllEffects();
}

}  // namespace world
