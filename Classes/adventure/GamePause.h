#pragma once
#include <functional>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

class GameReply;

// The pause box of the falling-grid games, over a paused game: continue closes it and lets the
// game run on; quit reports the checkpoint as lost and returns to the checkpoint list.
class GamePause : public GameScene {
  public:
    static GamePause* create();
    bool init() override;
    std::string typeName() const override { return "GamePause"; }

    void Game_jixu(engine::Ref* sender);
    void Game_tuichu(engine::Ref* sender);
    void ResultMessage(const GameReply& reply);
    // A button ("howto") that closes the box, lets the game run again and calls `show`, which
    // shows how the game is played.
    void offerHowToPlay(std::function<void()> show);

    const kit::ScreenLayout& layout() const { return layout_; }

  private:
    kit::ScreenLayout layout_;
};
