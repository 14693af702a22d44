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
    // Starts the checkpoint CheckPointSel.checkPointKey from `screen` (this list, or the defeat
    // box's retry): with less happiness than its row asks the refill dialog opens over `screen`
    // and nothing is sent; else 2100 goes and an accepted start takes the happiness the server
    // left (within its bounds, status bar too) and opens the checkpoint's game. A refusal or a
    // failure says so in a message box and leaves `screen` as it was.
    static void startCheckpoint(engine::Node* screen);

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
    static void startAccepted(engine::Node* screen, const GameReply& reply);
    void layOutButtons();
    // Judges the next checkpoint's row: every minimum met and one of the thresholds.
    void judge(const std::vector<std::string>& row);
    void setPlayable(engine::ui::Widget* button, bool playable);

    kit::ScreenLayout layout_;
    engine::ui::Widget* panel_ = nullptr;
    bool opens_ = false;
};
