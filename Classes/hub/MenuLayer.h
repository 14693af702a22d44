#pragma once
#include <string>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

// The role panel: every value of the role, with three tabs (attributes, backpack, treasure
// map), a share button, a close button and the parental gate (hub/ParentGate.h). It swallows every
// touch and hands them to its own widgets only. It reads GameData once, when it is built.
class MenuLayer : public GameScene {
  public:
    static constexpr float kOpenScale = 0.3f;
    static constexpr float kOpenTime = 0.2f;

    static MenuLayer* create() { return engine::createAutoreleased<MenuLayer>(); }
    bool init() override;
    std::string typeName() const override { return "MenuLayer"; }

    void Game_shuxing(engine::Ref* sender);
    void Game_beibao(engine::Ref* sender);
    void Game_baotu(engine::Ref* sender);
    void Game_fenxiang(engine::Ref* sender);
    void Game_back(engine::Ref* sender);
    void onExit() override;

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }
    engine::ui::Widget* root() const { return root_; }
    // The tab whose page shows, by its button's name.
    const std::string& selectedTab() const { return selectedTab_; }

  private:
    void showRole();
    void selectTab(const char* chosen);
    std::string selectedTab_;

    kit::ScreenLayout layout_;
    engine::ui::Widget* root_ = nullptr;
};
