#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameScene.h"
#include "arena/ArenaPlay.h"
#include "arena/DrillRules.h"
#include "engine/render/ProgressTimer.h"
#include "protocol/Answers.h"

class GameReply;
namespace engine {
class Label;
class ProgressTimer;
class Sprite;
class SpriteFrame;
}  // namespace engine

// What every arena drill's life is made of: the head-up display, the instructions with their GO
// button, the countdown, the time bar running down, the pause box, the time-up with its offer of
// extra time and what follows it, and the result request with its box. A drill writes only its
// own turns (beginPlay and what its touches start) and its scoring, through the helpers below.
//
// Several names are the game's own from its first version; each says what it means beside it.
class ArenaDrill : public GameScene {
  public:
    static constexpr int kCountdownTag = 3000;
    static constexpr int kBuffZ = 100;
    static constexpr int kOverlayZ = 1000;
    static constexpr float kShowTime = 1.0f;  // the indicator, the popup and the combo label

    // The instructions' GO button: the countdown starts.
    void shuomingclick(engine::Ref* sender);
    // The pause button: the pause box over the stopped clock.
    void Buttonbreak(engine::Ref* sender);
    // Goes on after the extra-time offer, as PlayState.buffBought says: more time or the result.
    void extraTime();
    // "Settlement": sends the score, kept until the server has it; the reply opens the result
    // box, and giving up or a refusal goes back to the list.
    void jiesuan();
    void ResultMessage(const GameReply& reply);

    int score() const { return score_; }
    int combo() const { return combo_; }
    int best() const { return best_; }
    float barPercent() const;

  protected:
    // How the time bar runs: the drill's duration in seconds, the seconds that extra time adds
    // and whether the bar falls by whole percents.
    struct Timing {
        double duration = 0;
        int buffSeconds = 0;
        bool wholeNumberBar = false;
    };
    // The end of a drill's init(): the head-up display, then the instructions picture `frame`.
    // `pauseOrigin` is GameData.overlayOrigin for the pause box (the list it goes back to).
    void startDrill(const ArenaHudPlaces& places, const std::string& frame, const Timing& timing,
                    int pauseOrigin);

    // The countdown is over: the drill's first turn; it calls startClock() where the time starts.
    virtual void beginPlay() = 0;
    // The time has run out, before the extra-time offer.
    virtual void timeUp() {}
    // Bought extra time has started.
    virtual void extraTimeStarted() {}
    // The result request is about to go: the answers about characters it carries.
    virtual std::vector<protocol::CharacterAnswer> resultAsked() { return {}; }

    // The time bar starts (again) falling once a second.
    void startClock();
    // One correct answer that took `ms`: scored, its grade shown for a moment.
    Answer takeAnswer(const ScoringRules& rules, int64_t ms);
    // The combo grows by one and shows its count.
    void showCombo();
    // The combo ends: the best so far kept, the label hidden.
    void endCombo();
    // The "+N" popup and the combo label go after a moment.
    void hidePopupLater();
    // "Add score": writes the score, and "+N" when the last answer earned any.
    void addfen();
    int random(int a, int b);
    int64_t currentTimeNow() const;  // the game clock, in milliseconds

    std::vector<engine::RefPtr<engine::SpriteFrame>> frames_;  // held for later turns
    int score_ = 0;
    int lastPoints_ = 0;
    int combo_ = 0;
    int best_ = 0;
    engine::ProgressTimer* bar_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    engine::Sprite* indicator_ = nullptr;
    engine::Label* comboLabel_ = nullptr;
    engine::Label* popup_ = nullptr;

  private:
    // "Instructions": the picture with its GO button.
    void shuoming();
    // "Game time": the countdown before play.
    void Gametime();
    // The countdown's end.
    void callback1();
    // "Now time": one second of the bar; at the bottom, the time is up.
    void nowtime(float dt);

    Timing timing_;
    int pauseOrigin_ = 0;
    std::string instructionFrame_;
    engine::Sprite* instruction_ = nullptr;
};
