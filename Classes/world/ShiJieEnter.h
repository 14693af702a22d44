#pragma once
#include <string>
#include <vector>

#include "GameScene.h"
#include "kit/Lock.h"
#include "kit/ScreenLayout.h"
#include "world/WorldLayout.h"
#include "world/WorldRules.h"

class GameReply;
namespace engine::ui {
class Widget;
}

// The map of the world: five regions, each opening once the role has passed its chapter and
// its level is high enough. An open region fetches its stage and characters from the game
// server (or uses what it fetched before) and leads to the jigsaw or to the repeat screen.
// While the role stands on a region's start checkpoint, that region plays its opening
// animation once a run.
class ShiJieEnter : public GameScene {
  public:
    static constexpr int kOpenAnimationTag = 700;
    static constexpr float kOpenFrameTime = 0.4f;
    static constexpr float kOpenScale = 0.9f;

    static ShiJieEnter* create();
    bool init() override;
    std::string typeName() const override { return "ShiJieEnter"; }

    void init_Data();
    void gotopintu(engine::Ref* button);
    void ResultMessage(const GameReply& reply);
    void ResultMessageZi(const GameReply& reply);
    void initwordzt();
    void removeact(engine::Node* node);
    void Callback(engine::Ref* sender);
    void keyBackClicked() override;

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }
    const world::RegionConfig& config(int region) const { return configs_[region]; }
    int foundRegion() const { return foundRegion_; }

  private:
    void addButtons();
    // What a closed region waits for, as its badge and its box say it.
    std::vector<kit::lock::Reason> lockReasons(int region) const;
    void playOpeningAnimation();
    void sendRegionStates();

    kit::ScreenLayout layout_;
    world::RegionConfig configs_[world::kRegions] = {};
    int foundRegion_ = -1;
};
