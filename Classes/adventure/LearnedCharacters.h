#pragma once
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/TouchArea.h"

namespace engine {
class Sprite;
}

// The characters a won checkpoint taught, shown large over the victory box: each card (the
// character with its pinyin) at least a third of the screen's width, said one after another
// after 认识了新字, the card being said standing out. A tap on a card says it again; a tap
// anywhere else puts the cards away and leaves the victory box. Claims every touch while shown.
class LearnedCharacters : public engine::Layer, public engine::PressTargets {
  public:
    static constexpr const char* kName = "learned";
    static constexpr const char* kTitleVoice = "adventure.learned";
    // The share of the screen's width a card takes: one alone, or each of two or three.
    static constexpr float kAloneShare = 0.56f;
    static constexpr float kShare = 0.42f;

    // Null when `characters` holds none.
    static LearnedCharacters* create(const std::vector<std::string>& characters);
    std::string typeName() const override { return "LearnedCharacters"; }

    // The voice file of a character.
    static std::string voiceOf(const std::string& character);
    const std::vector<engine::Sprite*>& cards() const { return cards_; }
    // Whether card k is drawn larger than it stands (it is being said).
    bool standsOut(size_t k) const;

    bool touchBegan(engine::Touch* touch) override;
    // The speaker and the cards.
    std::vector<engine::Node*> pressTargets() const override;
    void update(float dt) override;
    void close();

    LearnedCharacters() = default;

  private:
    bool initWith(const std::vector<std::string>& characters);
    void sayAll();

    std::vector<std::string> characters_;
    std::vector<engine::Sprite*> cards_;
    std::vector<float> cardScales_;
};
