#include "kit/Lock.h"

#include <algorithm>

#include "GameScene/GameData.h"
#include "engine/platform/Voices.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/MessageBox.h"
#include "kit/Plate.h"
#include "kit/Speech.h"

using namespace engine;

namespace kit::lock {

namespace {
const char* const kBadgeFont = "Helvetica";
constexpr float kBadgeFontSize = 11;
// The padlock and its disc fill the top 80 of the lock picture's 104 rows; its label the rest.
constexpr float kPadlockShare = 80.0f / 104.0f;
const char* const kTitle = "提示";
}  // namespace

Reason level(int n) {
    return {std::to_string(n) + "级开放", "messages.lock_level_" + std::to_string(n)};
}

Reason chapter(int n) {
    return {"闯完第" + std::to_string(n) + "章开放", "messages.lock_chapter_" + std::to_string(n)};
}

Reason characters() {
    return {"多认识一些字就开放", "messages.lock_characters"};
}

Reason notYet() {
    return {"未开放", "arena.locked"};
}

std::string textOf(const std::vector<Reason>& reasons) {
    std::string out;
    for (const Reason& r : reasons) out += (out.empty() ? "" : "，") + r.text;
    return out;
}

void addBadge(Node* item, const std::vector<Reason>& reasons, float centreAt) {
    if (!item || reasons.empty()) return;
    const Size& art = item->getContentSize();
    const float fontSize = GameData::CountDevicePos(kBadgeFontSize);
    std::vector<Label*> lines;
    float widest = 0;
    for (const Reason& r : reasons) {
        Label* label = Label::create(r.text, kBadgeFont, fontSize);
        if (!label) return;
        label->setName("lock_badge");
        label->setColor(Color3B{255, 255, 255});
        widest = std::max(widest, label->getContentSize().width);
        lines.push_back(label);
    }
    // A dark pill under the text keeps it readable on any part of the map.
    const float lineH = fontSize * 1.5f;
    Size pill(widest + fontSize * 1.6f, lineH * static_cast<float>(lines.size()));
    Plate* badge = Plate::create(Plate::kDark, pill);
    if (!badge) return;
    badge->setName("lock");
    // As large as on a button drawn at its own size, whatever the button's scale.
    const float k = item->getScaleX() > 0 ? 1 / item->getScaleX() : 1;
    badge->setScale(k);
    // Its top just over the art's lower edge: more lines reach further down, not over the art.
    float y = (lineH * 0.1f - pill.height) * k;
    if (centreAt >= 0) y = art.height * centreAt - pill.height * k / 2;
    badge->setPosition(art.width / 2 - pill.width * k / 2, y);
    item->addChild(badge, 5);
    if (Sprite* lock = Sprite::create("suo.png")) {
        // The picture's lower band names the hub's places still to come ("敬请期待"); a lock
        // that opens shows only its padlock.
        if (Texture2D* texture = lock->getTexture()) {
            Size px = texture->getContentSizeInPixels();
            lock->setTextureRect(Rect(0, 0, px.width, px.height * kPadlockShare));
        }
        lock->setScale(lineH / std::max(1.0f, lock->getContentSize().height));
        lock->setPosition(lineH * 0.45f, pill.height - lineH / 2);
        badge->addChild(lock);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i]->setPosition(pill.width / 2 + fontSize * 0.5f,
                              pill.height - lineH * (static_cast<float>(i) + 0.5f));
        badge->addChild(lines[i]);
    }
}

void explain(const std::vector<Reason>& reasons) {
    if (reasons.empty()) return;
    const std::string text = textOf(reasons);
    const bool oneVoice = !Voices::fileForText(text).empty();
    MessageBox::show(kTitle, text);
    // The box says a text it has a voice for; several reasons are said one after another.
    if (!oneVoice) {
        std::vector<std::string> voices;
        for (const Reason& r : reasons) voices.push_back(r.voice);
        speech::say(voices);
    }
}

}  // namespace kit::lock
