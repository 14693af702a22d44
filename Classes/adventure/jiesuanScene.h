#pragma once
#include <string>
#include <vector>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

// The victory box over a won game: the server's experience, time, stars and the characters
// learned (first shown large, see LearnedCharacters; pressed, each opens its card), with shining
// rays and falling snow. Continue goes to the level-up animation when the level rose, else to the
// checkpoint list; share hands the checkpoint to the Java side.
class jiesuanScene : public GameScene {
  public:
    static jiesuanScene* create();
    bool init() override;
    std::string typeName() const override { return "jiesuanScene"; }

    void Game_jixu(engine::Ref* sender);
    void Game_fenxiang(engine::Ref* sender);

    const kit::ScreenLayout& layout() const { return layout_; }

  private:
    void fill();
    void addSnow();
    kit::ScreenLayout layout_;
    // The characters shown, in their slots' order.
    std::vector<std::string> learned_;
    engine::RefPtr<engine::Action> shine_[3];
    engine::RefPtr<engine::Action> star_;
};
