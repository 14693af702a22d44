#pragma once
#include <string>

#include "GameScene.h"
#include "kit/ScreenLayout.h"
#include "world/WorldLayout.h"

// The screen of a region whose puzzles are all done: play the jigsaw again, open the region's
// character library, or go back to the map.
class ShiJieRepeat : public GameScene {
  public:
    static ShiJieRepeat* create();
    bool init() override;
    std::string typeName() const override { return "ShiJieRepeat"; }

    void init_Data();
    void zikuCallback(engine::Ref* sender);
    void repeatCallback(engine::Ref* sender);
    void repeatbackCallback(engine::Ref* sender);
    void keyBackClicked() override;

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }

  private:
    kit::ScreenLayout layout_;
};
