#pragma once
#include "GameScene.h"

// The eye-rest reminder shown before a game mode opens: a full-screen picture with a crab that
// walks away across it for five seconds, swallowing every touch meanwhile. When the walk ends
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

    static yanbaoScene* create() { return engine::createAutoreleased<yanbaoScene>(); }
    bool init() override;
    std::string typeName() const override { return "yanbaoScene"; }

    void settype(int type) { type_ = type; }
    int gettype() const { return type_; }
    void toGame();

    bool touchBegan(engine::Touch* touch) override;

  private:
    int type_ = kNone;
    bool pictureMissing_ = false;  // the crab could not be drawn: nothing holds the touches
    engine::RefPtr<engine::Action> walk_;
};
