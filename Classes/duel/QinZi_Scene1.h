#pragma once
#include <map>
#include <vector>

#include "GameScene.h"
#include "engine/core/TouchArea.h"

namespace engine {
class Label;
class Sprite;
class SpriteFrame;
}  // namespace engine

class GameReply;

// The parent-child tug duel: two players share one upright device, red at the top end (its
// labels and monkey turned to face it) and blue at the bottom. Waves of spinning pictures sweep
// across the middle; a player claims one by flicking it toward their own end and its points
// (possibly none, or fewer than none) go to that player. When the waves run out the family's
// total goes to the server (2111) and the result box opens.
class QinZi_Scene1 : public GameScene, public engine::PressTargets {
  public:
    // Every flying picture's name (its tag is its id in qinziID.xml).
    static constexpr const char* kPictureName = "qz_picture";
    static constexpr int kHudZ = 10001;
    static constexpr int kFirstDepth = 10000;
    static constexpr int kPauseZ = 30000;
    static constexpr int kResultZ = 40000;
    static constexpr float kFirstWaveDelay = 1.0f;
    static constexpr float kFlickLeast = 20;  // points of vertical travel
    static constexpr float kArriveTime = 0.1f;
    static constexpr float kPopupTime = 0.3f;

    enum Flick { kNoFlick, kToBlue, kToRed };
    // How a touch that went from `start` to `end` is judged (y grows upward).
    static Flick judgeFlick(const engine::Vec2& start, const engine::Vec2& end);

    static QinZi_Scene1* create();
    bool init() override;
    std::string typeName() const override { return "QinZi_Scene1"; }

    // Starts the next wave, or ends the duel when the table has none with that number.
    void GameTime(float dt);
    // Launches one picture of type 1, 2 or 3. A type without pictures, or an id missing from
    // the table, launches nothing and logs one line.
    void AddColorTo(int type);
    void play1scorevisbale(float dt);
    void play2scorevisbale(float dt);
    void jiesuan();
    void ResultMessage(const GameReply& reply);
    void Button_Break(engine::Ref* sender);

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    // The pictures in play, the last launched (drawn beneath) first: a finger on several
    // takes that one, as it always has.
    std::vector<engine::Node*> pressTargets() const override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;

    int redScore() const { return redScore_; }
    int blueScore() const { return blueScore_; }
    int wave() const { return wave_; }
    bool ended() const { return ended_; }
    const std::vector<engine::RefPtr<engine::Sprite>>& pictures() const { return pictures_; }

  private:
    void buildScreen();
    void award(engine::Node* picture, bool red);
    void send(engine::Sprite* picture, const engine::Vec2& to, bool red);
    void forget(int touchId);
    bool inPlay(const engine::Node* picture) const;

    int redScore_ = 0;
    int blueScore_ = 0;
    int wave_ = 0;
    int depth_ = kFirstDepth;
    bool ended_ = false;
    std::vector<engine::RefPtr<engine::Sprite>> pictures_;
    std::vector<engine::RefPtr<engine::SpriteFrame>> heldFrames_;
    std::map<int, engine::RefPtr<engine::Sprite>> touchPicture_;
    std::map<int, engine::Vec2> touchStart_;

    engine::Label* redLabel_ = nullptr;
    engine::Label* blueLabel_ = nullptr;
    engine::Label* redPopup_ = nullptr;
    engine::Label* bluePopup_ = nullptr;
    engine::Sprite* redMonkey_ = nullptr;
    engine::Sprite* blueMonkey_ = nullptr;
};
