#pragma once
#include <string>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

namespace engine::ui {
class Widget;
}

// The ready box over the parent-child list: each player presses their own button once (it dims
// and stops reacting); when both have, the duel starts on the server and opens. Its back button
// closes it, with nothing spent. It claims every touch.
class qinzizb : public GameScene {
  public:
    static qinzizb* create();
    bool init() override;
    std::string typeName() const override { return "qinzizb"; }

    // The game ids that open the duel.
    static bool opensDuel(int gameId);

    void zhunbei(engine::Ref* sender);
    void leave();
    static constexpr int kBackZ = 10;
    int pressed() const { return pressed_; }
    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }

  private:
    kit::ScreenLayout layout_;
    int pressed_ = 0;
};
