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
    // Opens the role panel over the bar. While it is open the bar stands above its screen's
    // other controls (the chapter map's and the list's 返回 lies where the panel's close cross
    // is), and it goes back to its place when the panel closes.
    void Game_role(engine::Ref* sender);
    void panelClosed();

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }
    // The open role panel, if any.
    MenuLayer* panel() const;

  private:
    kit::ScreenLayout layout_;
    int restingZ_ = 0;
    bool raised_ = false;
};
