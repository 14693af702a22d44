#pragma once
#include "GameScene.h"
#include "kit/ScreenLayout.h"

namespace engine::ui {
class Widget;
}

// The pause box of every arena game. The game paused the clock before adding it; continue
// takes the box away and lets the game go on, the list button leaves the play unreported (the
// happiness it cost stays spent).
class KuangChangPause : public GameScene {
  public:
    static KuangChangPause* create();
    bool init() override;
    std::string typeName() const override { return "KuangChangPause"; }
    void init_Data();

    void okMenuItemCallback(engine::Ref* sender);
    void cancelMenuItemCallback(engine::Ref* sender);

    engine::ui::Widget* widget(const std::string& name) const;

  private:
    kit::ScreenLayout layout_;
};
