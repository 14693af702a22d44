#pragma once
#include <string>

#include "GameScene.h"
#include "kit/ScreenLayout.h"
#include "world/WorldLayout.h"

class GameReply;
namespace engine::ui {
class Widget;
}

// The box over the jigsaw or the character library for a character the child does not own:
// it names the checkpoint that teaches it and offers to buy the character with fruit at once
// (after a confirmation) or to go and play that checkpoint for its happiness price.
// GameData.overlayOrigin tells where it was opened from: kit::origin::kJigsaw or kLibrary.
class ShiJieBuy : public GameScene {
  public:
    static constexpr int kPurchaseZ = 100;

    static ShiJieBuy* create();
    bool init() override;
    std::string typeName() const override { return "ShiJieBuy"; }

    void init_Data();
    void closeCallback(engine::Ref* sender);
    void buyCallback(engine::Ref* sender);
    void OkCallback(engine::Ref* sender);
    // Sends the purchase (past the grown-ups' gate).
    void buy();
    void goCallback(engine::Ref* sender);
    void ResultMessage1(const GameReply& reply);
    void ResultMessage(const GameReply& reply);
    // The happiness price of a checkpoint (its row's item 12, counted from 0).
    int readxml(const std::string& checkPointKey) const;
    // The checkpoint's game kind and question set into CheckPointSel.
    void zhandouxml();

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }
    // The id the purchase sends; -1 when the word-set key names no checkpoint.
    int characterId() const;
    const std::string& checkPointKey() const { return checkPointKey_; }

  private:
    void openPurchaseDialog(int kind);

    kit::ScreenLayout layout_;
    std::string checkPointKey_;
    int price_ = 0;
};
