#pragma once
#include "GameScene.h"
#include "kit/ScreenLayout.h"

// The defeat box over a game that ran out of time: a monkey scratching its head, the way back
// to the checkpoint list, and a retry that starts the same checkpoint again (as the list does:
// with too little happiness the refill dialog opens instead).
class shibaiScene : public GameScene {
  public:
    static shibaiScene* create();
    bool init() override;
    std::string typeName() const override { return "shibaiScene"; }

    void Game_back(engine::Ref* sender);
    void Game_retry(engine::Ref* sender);

    const kit::ScreenLayout& layout() const { return layout_; }

  private:
    kit::ScreenLayout layout_;
    engine::RefPtr<engine::Action> monkey_;
};
