#pragma once
#include "GameScene.h"
#include "kit/ScreenLayout.h"

class GameReply;
namespace engine::ui {
class Widget;
}

// The extra-time offer a drill shows when its time has run out for the first time in a play.
// Confirming buys the drill's time item with fruit (request 3000); closing lets the drill end.
// Either way the drill's own continuation decides what happens next, after PlayState.buffBought
// tells it whether the time was bought. It claims every touch.
class AddBuff : public GameScene {
  public:
    static AddBuff* create();
    bool init() override;
    std::string typeName() const override { return "AddBuff"; }

    void querenCallback(engine::Ref* sender);
    void guanbiCallback(engine::Ref* sender);
    // An accepted purchase; a refused or failed one leaves the box as it is.
    void ResultMessage(const GameReply& reply);

    engine::ui::Widget* widget(const std::string& name) const;

    // The item code of request 3000 that buys extra time in game `gameId`; 0 for a game
    // without extra time.
    static int itemCode(int gameId);
    // Calls the continuation of game `gameId` (AddChang2 for 1001, AddChang3 for 1002,
    // AddChang5 for 1003, AddChang for 2001, AddChang4 for 2002); false for any other game.
    static bool continueGame(int gameId);

  private:
    // Sends the purchase of time item `item` (past the grown-ups' gate).
    void buy(int item);
    // Leaves the drill to its continuation with `bought` in PlayState.buffBought.
    void finish(bool bought);

    kit::ScreenLayout layout_;
};
