#pragma once
#include <string>

#include "GameScene.h"
#include "GameScene/PlatformLoginReceiver.h"
#include "kit/ScreenLayout.h"

class GameReply;

// The platform sign-in: one button asks the Java side to sign the player in; its answer is
// exchanged at the login server (1004) and then at the game server (2000), which sends the
// role. A player with a role hears the intro; one without creates a role.
class GameLogins : public GameScene, public PlatformLoginReceiver {
  public:
    static GameLogins* create() { return engine::createAutoreleased<GameLogins>(); }
    GameLogins();
    bool init() override;
    std::string typeName() const override { return "GameLogins"; }

    void Game_back(engine::Ref* sender);
    void gologin(const std::string& text) override;
    void goGame(float dt);
    void Game_goGame(float dt);
    void Game_shuoming(float dt);
    // The accepted replies of 1004 and 2000.
    void ResultServerLogin(const GameReply& reply);
    void ResultGameLogin(const GameReply& reply);

    // Set from the press until the sign-in fails (or for good once it succeeds).
    bool pressed() const { return pressed_; }
    const std::string& platformText() const { return platformText_; }

  private:
    // A refusal (with its message) or a failed exchange (none): the button works again.
    void signInFailed(const char* message);
    // From the press to the last reply the button stays down with a spinner on it; the
    // request's own busy overlay is hidden so that nothing flashes between the steps.
    void showWorking(bool working);
    void hideBusyOverlay();

    kit::ScreenLayout layout_;
    bool pressed_ = false;
    std::string platformText_;
};
