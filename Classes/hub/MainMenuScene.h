#pragma once
#include <string>

#include "GameScene.h"
#include "hub/RoleDataView.h"
#include "kit/ScreenLayout.h"
#include "kit/Tags.h"

class MenuLayer;

// The status bar along the top of the hub, the chapter map and the checkpoint list: the role's
// level, happiness and head. The head and the button beside it open the role panel. Whoever
// shows the bar gives it tag 4567, by which the purchase dialog finds it to refresh it.
class MainMenuScene : public GameScene, public RoleDataView {
  public:
    static constexpr int kTag = kit::tag::kStatusBar;
    static constexpr int kPanelZ = 2;

    static MainMenuScene* create() { return engine::createAutoreleased<MainMenuScene>(); }
    bool init() override;
    std::string typeName() const override { return "MainMenuScene"; }

    // Reads the level, happiness and sex from GameData again.
    void setRoleData() override;
    // Opens the role panel over the bar.
    void Game_role(engine::Ref* sender);

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }
    // The open role panel, if any.
    MenuLayer* panel() const;

  private:
    kit::ScreenLayout layout_;
};
