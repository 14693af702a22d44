/*
 * Plays the voices of a screen's texts and builds the speaker that repeats them. The sayWith
 * functions first call say, then make a speaker holding its own copy of the ids, so a speaker that
 * cannot be made costs the repeat but not the first hearing. A speaker made as a button also stops
 * its own voice when it leaves the screen.
 */
#include "kit/Speech.h"

#include "GameMenu.h"
#include "GameScene/GameData.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Voices.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"

namespace kit::speech {

namespace {

// A speaker that also silences its own texts when its screen or box goes: what a closed box
// said is no longer there to be heard.
class SpeakerButton : public engine::ui::Button {
  public:
    static SpeakerButton* create(std::vector<std::string> ids) {
        auto* b = engine::createAutoreleased<SpeakerButton>();
        if (b) b->ids_ = std::move(ids);
        return b;
    }
    const std::vector<std::string>& ids() const { return ids_; }
    void onExit() override {
        engine::AudioEngine* audio = engine::AudioEngine::getInstance();
        // Compares the voice now playing with each id of this button, so a voice started by
        // something else plays on.
        for (const std::string& id : ids_)
            if (audio->currentVoice() == engine::Voices::fileForId(id)) audio->stopVoice();
        engine::ui::Button::onExit();
    }

  private:
    std::vector<std::string> ids_;
};

}  // namespace

void say(const std::vector<std::string>& ids) {
    // The sound setting is read at each call, so a speaker added while sound is off starts to work
    // once it is turned on.
    if (!GameData::SharedGameData()->soundOn || ids.empty()) return;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->playVoice(engine::Voices::fileForId(ids.front()));
    for (size_t i = 1; i < ids.size(); ++i) audio->queueVoice(engine::Voices::fileForId(ids[i]));
}

// withNumber("world.number", 3) gives world.number.0, numbers.3, world.number.1; with 25 the
// middle entry is left out and the two fixed parts remain.
std::vector<std::string> withNumber(const std::string& id, int n) {
    std::vector<std::string> ids{id + ".0"};
    if (n >= 1 && n <= 20) ids.push_back("numbers." + std::to_string(n));
    ids.push_back(id + ".1");
    return ids;
}

engine::ui::Button* sayWithSpeaker(engine::ui::Widget* parent, const engine::Vec2& at,
                                   std::vector<std::string> ids) {
    if (!parent) return nullptr;
    say(ids);
    // The button gets one copy of the ids for onExit to compare, and the listener below captures
    // another to say again, so neither depends on the caller's list.
    auto* speaker = SpeakerButton::create(ids);
    if (!speaker) return nullptr;
    speaker->loadTextures("voice/speaker.png", "voice/speaker_on.png", "");
    speaker->setName(kSpeakerName);
    const float side = GameData::CountDevicePos(kSpeakerSide);
    speaker->ignoreContentAdaptWithSize(false);
    speaker->setSize({side, side});
    speaker->setPosition(at);
    speaker->addTouchEventListener([ids](engine::Ref*, engine::ui::TouchEventType type) {
        if (type == engine::ui::TouchEventType::Ended) say(ids);
    });
    parent->addChild(speaker, 10);
    return speaker;
}

engine::ui::Button* sayInCorner(engine::ui::Widget* root, std::vector<std::string> ids) {
    // 0.75 of the 44 point side puts the centre 33 points from both edges; half the side is 22,
    // which leaves a margin of 11.
    const float at = GameData::CountDevicePos(kSpeakerSide * 0.75f);
    return sayWithSpeaker(root, engine::Vec2(at, at), std::move(ids));
}

engine::MenuItem* sayWithMenuSpeaker(GameMenu* menu, const engine::Vec2& at,
                                     std::vector<std::string> ids) {
    if (!menu) return nullptr;
    say(ids);
    // This is a menu item and not a SpeakerButton, so the silencing in SpeakerButton::onExit does
    // not apply to it.
    engine::MenuItem* item = menu->SetMenuItemSprite(
        engine::Sprite::create("voice/speaker.png"), engine::Sprite::create("voice/speaker_on.png"),
        [ids](engine::Ref*) { say(ids); }, at, {0.5f, 0.5f}, -1);
    if (item) item->setName(kSpeakerName);
    return item;
}

}  // namespace kit::speech
