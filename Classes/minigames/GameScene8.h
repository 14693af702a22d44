#pragma once
#include <array>

#include "engine/core/TouchArea.h"
#include "minigames/FallingGrid.h"

// The cannon game: three cannons along the bottom, red, yellow and blue (each with its colour's
// shape), one under each column. A sideways swipe turns them one lane on, the one pushed past
// the edge coming back on the other side; a tap fires a cannon up its column, clearing every
// object of its colour there.
class GameScene8 : public FallingGrid, public engine::PressTargets {
  public:
    static constexpr float kSwipeDistance = 30;

    static GameScene8* create();
    std::string typeName() const override { return "GameScene8"; }

    // 1 moves the cannons one lane left, 2 right; callback3 puts them on their lanes.
    void LeftRight(int direction);
    void callback3(engine::Node* node);
    void Button_red(engine::Ref* sender);
    void Button_green(engine::Ref* sender);
    void Button_blue(engine::Ref* sender);

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    // The three cannons, red, yellow, blue.
    std::vector<engine::Node*> pressTargets() const override {
        return {cannons_[0], cannons_[1], cannons_[2]};
    }

    engine::Sprite* cannon(int index) const { return cannons_[index]; }
    int laneOffset() const { return offset_; }
    // The lane (0 left, 1 middle, 2 right) of cannon `index` (0 red, 1 yellow, 2 blue).
    int laneOf(int index) const;

  protected:
    void GameInit() override;
    void loadGameSheets() override;
    void startSpawning() override;
    int shopItem() const override { return 2002; }
    float controlsHeight() const override;
    std::string splashSheet() const override { return "game_texiao.plist"; }
    float splashDelay() const override { return 0.2f; }

  private:
    void fire(int index);
    void placeCannons();
    std::array<engine::Sprite*, 3> cannons_{};
    std::array<engine::RefPtr<engine::Action>, 3> shots_;
    int offset_ = 0;
    engine::Vec2 swipeFrom_;
    int swipeId_ = 0;
};
