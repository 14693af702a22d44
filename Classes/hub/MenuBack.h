#pragma once
#include <functional>
#include <string>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

// The back bar of the chapter map and the checkpoint list. Its button plays the touch sound
// and then calls what the owning screen stored with setSELData (going back one screen).
class MenuBack : public GameScene {
  public:
    using Callback = std::function<void()>;

    static MenuBack* create() { return engine::createAutoreleased<MenuBack>(); }
    bool init() override;
    std::string typeName() const override { return "MenuBack"; }

    void setSELData(Callback callback) { callback_ = std::move(callback); }
    void Game_back(engine::Ref* sender);

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }

  private:
    kit::ScreenLayout layout_;
    Callback callback_;
};
