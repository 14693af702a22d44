#pragma once
#include <string>
#include <vector>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

class GameReply;
namespace engine::ui {
class Widget;
}

// The checkpoint list of the chapter chosen on the chapter map. Checkpoints up to the role's
// progress are playable; the next one opens when the role meets its row of "SmallCheck.xml".
// A start costs happiness: too little opens the purchase dialog, else the server is asked
// (2100) and the checkpoint's game opens.
class SmallCheckPoints : public GameScene {
  public:
    static constexpr int kBackZ = 10;
    static constexpr int kTipZ = 3000;
    static constexpr int kFirstButtonTag = 101;
    static constexpr int kFirstShownTag = 201;

    static SmallCheckPoints* create();
    bool init() override;
    std::string typeName() const override { return "SmallCheckPoints"; }

    void StartScene(engine::Ref* sender);
    void ResultMessage(const GameReply& reply);
    void Game_back();
    void keyBackClicked() override;

    bool opens() const { return opens_; }
    // The shown chapter's panel, and its checkpoint buttons by id ("ZGK%d").
    engine::ui::Widget* panel() const { return panel_; }
    engine::ui::Widget* checkpoint(int id) const;
    const kit::ScreenLayout& layout() const { return layout_; }

  private:
    void layOutButtons();
    // Judges the next checkpoint's row: every minimum met and one of the thresholds.
    void judge(const std::vector<std::string>& row);
    void setPlayable(engine::ui::Widget* button, bool playable);

    kit::ScreenLayout layout_;
    engine::ui::Widget* panel_ = nullptr;
    bool opens_ = false;
};
