#pragma once
#include <array>
#include <functional>

#include "engine/core/TouchArea.h"
#include "minigames/FallingGrid.h"

// The colour-button game: three big buttons along the bottom, red, yellow and blue (each with
// its colour's shape). A press clears the lowest object of that colour; a press with none costs
// the wrong-press penalty.
class GameScene7 : public FallingGrid, public engine::PressTargets {
  public:
    static GameScene7* create();
    std::string typeName() const override { return "GameScene7"; }

    void Button_red(engine::Ref* sender);
    void Button_green(engine::Ref* sender);
    void Button_blue(engine::Ref* sender);

    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    // The three buttons, red, yellow, blue.
    std::vector<engine::Node*> pressTargets() const override {
        return {buttons_[0], buttons_[1], buttons_[2]};
    }

    engine::Sprite* button(int index) const { return buttons_[index]; }
    // The look of button `index` (0 red, 1 yellow, 2 blue) while a finger is on it, or not.
    void showPressed(int index, bool pressed);
    // Shows how to play over the grid; `done` runs when the child presses GO.
    void showHowToPlay(std::function<void()> done);

  protected:
    void GameInit() override;
    void startSpawning() override;
    int shopItem() const override { return 2001; }
    bool holdStart() override;
    bool teachesHowToPlay() const override { return true; }
    void teachHowToPlay() override;
    float controlsHeight() const override;
    std::string splashSheet() const override { return level_.objectSet + ".plist"; }
    float splashDelay() const override { return 0.05f; }

  private:
    void press(int tag);
    std::array<engine::Sprite*, 3> buttons_{};
};
