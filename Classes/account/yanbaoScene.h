#pragma once
#include "GameScene.h"

namespace engine {
class Label;
}

// The eye-rest reminder shown before a game mode opens: a full-screen picture with the role's
// own boy or girl looking far away, and a crab that walks away across it for five seconds, the
// seconds left counting down on a badge, swallowing every touch meanwhile. When the walk ends
// the mode chosen through settype opens; with no valid type the reminder simply stays. Without
// its crab picture it goes on at once.
class yanbaoScene : public GameScene {
  public:
    // Where the reminder leads.
    enum Destination {
        kNone = 0,
        kReactionList = 1,
        kDuelList = 2,
        kCheckPoints = 3,
        kMemoryList = 4,
        kWorld = 5,
    };
    static constexpr int kCrabTag = 10;
    static constexpr float kWalkTime = 5.0f;
    static constexpr const char* kCountdownName = "countdown";

    static yanbaoScene* create() { return engine::createAutoreleased<yanbaoScene>(); }
    bool init() override;
    std::string typeName() const override { return "yanbaoScene"; }

    void settype(int type) { type_ = type; }
    int gettype() const { return type_; }
    void toGame();

    bool touchBegan(engine::Touch* touch) override;
    // The whole seconds of the walk still to go, as the badge shows them.
    int secondsLeft() const;

  private:
    void addChildAndCountdown();
    engine::Label* countdown_ = nullptr;
    float shownFor_ = 0;
    int type_ = kNone;
    bool pictureMissing_ = false;  // the crab could not be drawn: nothing holds the touches
    engine::RefPtr<engine::Action> walk_;
};
