#pragma once
#include <functional>

#include "GameScene.h"
#include "engine/core/TouchArea.h"
#include "kit/ScreenLayout.h"

namespace engine {
class Sprite;
class Label;
namespace ui {
class Widget;
}
}  // namespace engine

// The box that celebrates a rise of one of the role's attributes: the old value fades into the
// new one beside the attribute's picture, with "+N" over it, an arrow flashes and a monkey dances.
// Opened by a result screen that saw PlayState.attrRaised; it clears the flag once the arrow is
// done, so a result screen built later in the same play does not open it again. It claims every
// touch.
class ShuXingUp : public GameScene, public engine::PressTargets {
  public:
    static constexpr int kValueTag = 300;
    static constexpr int kArrowTag = 301;
    static constexpr int kMonkeyTag = 302;
    // Arrow frames, their time and the passes over them; the flag is cleared a second after.
    static constexpr float kArrowFrameTime = 0.2f;
    static constexpr int kArrowPasses = 5;
    static constexpr float kClearDelay = 1.0f;
    static constexpr float kMonkeyFrameTime = 0.1f;
    static constexpr float kFadeTime = 1.5f;
    // The label of how much the value rose, "+N".
    static constexpr const char* kGainName = "gain";

    static ShuXingUp* create();
    // A result box opens the growth as the player leaves it, not over it: once, when an
    // attribute rose, on `owner` at depth `z`, with `then` (the way out) run once it is closed.
    // False when there is nothing to show (or it was shown), and the caller goes on at once.
    static bool openOnTheWayOut(engine::Node* owner, int z, bool& shown,
                                std::function<void()> then);
    bool init() override;
    std::string typeName() const override { return "ShuXingUp"; }

    void guanbiCallback(engine::Ref* sender);
    // What the close button does after the box has gone.
    void whenClosed(std::function<void()> then) { whenClosed_ = std::move(then); }
    void fenxiangCallback(engine::Ref* sender);

    engine::ui::Widget* widget(const std::string& name) const;

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    // The monkey, which shares as the share button does.
    std::vector<engine::Node*> pressTargets() const override;

  private:
    void buildArrow();
    void buildMonkey();
    void buildValue();

    kit::ScreenLayout layout_;
    engine::Sprite* monkey_ = nullptr;
    std::function<void()> whenClosed_;
};
