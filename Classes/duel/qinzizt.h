#pragma once
#include <string>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

namespace engine::ui {
class Widget;
}

// The duel's pause box: a continue and a leave button for each player, the top player's pair
// turned to face the top end. Continue removes the box and lets the duel go on; leave opens the
// parent-child list. It claims every touch, so the duel underneath receives nothing.
class qinzizt : public GameScene {
  public:
    static qinzizt* create();
    bool init() override;
    std::string typeName() const override { return "qinzizt"; }

    void okMenuItemCallbacks(engine::Ref* sender);
    void okMenuItemCallbackx(engine::Ref* sender);
    void cancelMenuItemCallbacks(engine::Ref* sender);
    void cancelMenuItemCallbackx(engine::Ref* sender);

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }

  private:
    void goOn();
    void leave();
    kit::ScreenLayout layout_;
};
