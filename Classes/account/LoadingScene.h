#pragma once
#include "GameScene.h"
#include "kit/Tags.h"

namespace engine {
class Action;
namespace ui {
class TouchGroup;
}
}  // namespace engine

// The busy overlay: a dimmed backdrop with a looping animation that claims every touch, so
// nothing under it reacts while a request is out. Its own timers and those below keep running.
// The animation and its "加载中…" pill sit in the band below the boxes (which keep above
// kBoxesAbove), so a dialog whose request is out still shows its words and buttons.
class LoadingScene : public GameScene {
  public:
    static constexpr int kTouchPriority = kit::kAheadOfMenus;
    static constexpr float kFrameSeconds = 0.05f;
    static constexpr float kBoxesAbove = 140;  // design units from the bottom
    static constexpr float kSpinnerY = 104;

    static LoadingScene* create() { return engine::createAutoreleased<LoadingScene>(); }
    ~LoadingScene() override;
    bool init() override;
    std::string typeName() const override { return "LoadingScene"; }

    bool touchBegan(engine::Touch* touch) override { return true; }

    engine::ui::TouchGroup* m_pUILayer = nullptr;
    // The whole loop, kept for the life of the layer; the sprite runs a copy.
    engine::RefPtr<engine::Action> m_pLoading;
};
