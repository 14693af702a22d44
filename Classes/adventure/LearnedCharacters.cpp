/*
 * Lays picture cards over a dimmed screen, queues a spoken clip for each, and enlarges the card
 * whose clip is playing. Set-up fills three parallel lists, one entry per card whose picture
 * loaded; drawing, speech and touches share one index into them. The per-frame update compares the
 * current voice file with the cards' files, so no timer has to tie sound to picture. A touch on
 * the speaker restarts the speech, one on a card says that card, and one elsewhere closes the
 * layer.
 */
#include "adventure/LearnedCharacters.h"

#include <algorithm>

#include "GameScene/GameData.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Voices.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "kit/Speech.h"
#include "kit/Tags.h"

using namespace engine;

namespace {
const char* const kTitleText = "认识了新字";
// The card being said stands out by this much.
constexpr float kSaidGrowth = 1.12f;
constexpr int kAheadOfTheBox = kit::kAheadOfMenus - 1;

float dev(float v) {
    return GameData::CountDevicePos(v);
}
}  // namespace

LearnedCharacters* LearnedCharacters::create(const std::vector<std::string>& characters) {
    auto* layer = new LearnedCharacters();
    if (layer->initWith(characters)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

std::string LearnedCharacters::voiceOf(const std::string& character) {
    return "shizi/" + character + ".ogg";
}

bool LearnedCharacters::initWith(const std::vector<std::string>& characters) {
    if (characters.empty() || !Layer::init()) return false;
    setName(kName);
    touchMode_ = TouchMode::OneByOne;
    touchPriority_ = kAheadOfTheBox;
    // Swallowing, together with the priority just ahead of the menus, keeps touches from the box
    // underneath.
    swallows_ = true;
    touchEnabled_ = true;

    const Size win = Director::getInstance()->getWinSize();
    if (auto* dim = LayerColor::create({20, 30, 50, 215}, win.width, win.height)) addChild(dim, 0);
    if (Label* title = Label::create(kTitleText, "", dev(28))) {
        title->setName("learned_title");
        title->setColor(Color3B{255, 226, 110});
        title->setPosition(Vec2(win.width / 2, win.height - dev(64)));
        addChild(title, 1);
    }

    // Two cards a row, the rows centred on the screen's middle.
    const int n = static_cast<int>(characters.size());
    const float side = win.width * (n == 1 ? kAloneShare : kShare);
    const float gap = dev(10);
    const int rows = (n + 1) / 2;
    const float blockH = rows * side + (rows - 1) * gap;
    for (int k = 0; k < n; ++k) {
        Sprite* card = Sprite::create("zi/" + characters[k] + ".png");
        // A missing picture leaves its place empty, since places are counted from k. The width
        // test also guards the division below.
        if (!card || card->getContentSize().width <= 0) continue;
        const int row = k / 2;
        // The last row may hold one card, which is then centred. With three characters, k = 2
        // gives row 1 and inRow 1, so x is the screen's middle; k = 0 and 1 lie half of side + gap
        // to the left and right.
        const int inRow = std::min(2, n - row * 2);
        const float x = win.width / 2 + ((k % 2) - (inRow - 1) / 2.0f) * (side + gap);
        const float y = win.height / 2 - dev(10) + blockH / 2 - side / 2 - row * (side + gap);
        card->setName("learned_" + std::to_string(k + 1));
        card->setPosition(Vec2(x, y));
        const float scale = side / card->getContentSize().width;
        card->setScale(scale);
        addChild(card, 2);
        // The three lists grow together, so index k means the same card in each; a skipped
        // character is not spoken either.
        characters_.push_back(characters[k]);
        cards_.push_back(card);
        cardScales_.push_back(scale);
    }
    // With no card loaded, create deletes the layer and returns null.
    if (cards_.empty()) return false;
    if (Sprite* speaker = Sprite::create("voice/speaker.png")) {
        speaker->setName(kit::speech::kSpeakerName);
        const float at = dev(kit::speech::kSpeakerSide * 0.75f);
        speaker->setPosition(Vec2(at, at));
        addChild(speaker, 2);
    }
    sayAll();
    scheduleUpdate();
    return true;
}

void LearnedCharacters::sayAll() {
    if (!GameData::SharedGameData()->soundOn) return;
    AudioEngine* audio = AudioEngine::getInstance();
    // After what the victory box says.
    audio->queueVoice(Voices::fileForId(kTitleVoice));
    for (const std::string& c : characters_) audio->queueVoice(voiceOf(c));
}

void LearnedCharacters::update(float) {
    const std::string& now = AudioEngine::getInstance()->currentVoice();
    for (size_t k = 0; k < cards_.size(); ++k)
        cards_[k]->setScale(cardScales_[k] * (now == voiceOf(characters_[k]) ? kSaidGrowth : 1));
}

bool LearnedCharacters::standsOut(size_t k) const {
    // An index past the last card gives false.
    return k < cards_.size() && cards_[k]->getScale() > cardScales_[k];
}

std::vector<Node*> LearnedCharacters::pressTargets() const {
    std::vector<Node*> parts{getChildByName(kit::speech::kSpeakerName)};
    parts.insert(parts.end(), cards_.begin(), cards_.end());
    return parts;
}

bool LearnedCharacters::touchBegan(Touch* touch) {
    Node* pressed = pressTargetAt(touch->getLocation());
    // The null test matters: without a speaker picture, a touch that hits nothing would otherwise
    // match the absent speaker and replay the speech instead of closing.
    if (pressed && pressed == getChildByName(kit::speech::kSpeakerName)) {
        AudioEngine::getInstance()->stopVoice();
        sayAll();
        return true;
    }
    for (size_t k = 0; k < cards_.size(); ++k) {
        if (pressed == cards_[k]) {
            if (GameData::SharedGameData()->soundOn)
                AudioEngine::getInstance()->playVoice(voiceOf(characters_[k]));
            return true;
        }
    }
    close();
    return true;
}

void LearnedCharacters::close() {
    // What the cards were saying goes with them.
    AudioEngine::getInstance()->stopVoice();
    // Removal can drop the last reference to this layer, so it comes last and no member is used
    // after it.
    removeFromParent();
}
