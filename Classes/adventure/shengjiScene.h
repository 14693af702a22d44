#pragma once
#include "GameScene.h"
#include "kit/ScreenLayout.h"

// The level-up animation after a victory that raised the level: rising arrows sweep up over
// the screen, a "level up" badge pops in, and then the checkpoint list opens by itself.
class shengjiScene : public GameScene {
  public:
    static constexpr float kRise = 960;
    static constexpr float kRiseTime = 1.0f;

    static shengjiScene* create();
    bool init() override;
    std::string typeName() const override { return "shengjiScene"; }

    const kit::ScreenLayout& layout() const { return layout_; }

  private:
    void showBadge();
    kit::ScreenLayout layout_;
    engine::RefPtr<engine::Action> arrows_;
};
