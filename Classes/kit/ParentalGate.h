#pragma once
#include <functional>
#include <string>

#include "engine/core/Layer.h"

namespace engine::ui {
class Button;
class TouchGroup;
}  // namespace engine::ui

namespace kit {

class HoldRing;

// What only a grown-up gets through before a purchase or a share: a card that asks for a
// parent ("请家长来", said aloud when it opens, with a speaker to hear it again) and a big
// round button that has to be held down for two seconds while a ring around it fills. Letting
// go early empties the ring; the red cross closes the gate and goes back (the back key is left
// to the screen below, which may leave and take the gate with it).
// Over everything but the message box; claims every touch. The hold counts on the game clock,
// also while a box holds the game (so a driver script holds it with `touch begin`, `advance 2`).
class ParentalGate : public engine::Layer {
  public:
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr const char* kName = "parental_gate";
    static constexpr const char* kHoldName = "gate_hold";
    static constexpr const char* kCancelName = "gate_cancel";
    // Ahead of every box and menu, behind the message box (-200).
    static constexpr int kTouchPriority = -190;
    static constexpr int kZOrder = 900000;

    // Opens the gate over the running scene. `passed` runs once the button has been held for
    // kHoldSeconds, `cancelled` when the gate is closed; the gate is gone before either runs.
    // Without a running scene nothing opens and `cancelled` runs. While a gate is open, opening
    // another does nothing and returns the open one.
    static ParentalGate* open(std::function<void()> passed,
                              std::function<void()> cancelled = nullptr);
    // Built but not shown (the box registry adds it itself).
    static ParentalGate* create(std::function<void()> passed,
                                std::function<void()> cancelled = nullptr);
    // The open gate on the running scene, or nothing.
    static ParentalGate* current();

    std::string typeName() const override { return "ParentalGate"; }
    // How far the ring has filled, 0 to 1.
    float progress() const;
    bool isHeld() const { return held_; }
    // The cross: closes and runs `cancelled`.
    void cancel();

    void onEnter() override;
    void onExit() override;

    ParentalGate() = default;

  private:
    bool initWith(std::function<void()> passed, std::function<void()> cancelled);
    void tick(float dt);
    void pass();
    // Once: the gate goes, then `then` (taken from its member) runs.
    void close(std::function<void()>& then);

    std::function<void()> passed_, cancelled_;
    engine::ui::TouchGroup* widgets_ = nullptr;
    engine::ui::Button* hold_ = nullptr;
    HoldRing* ring_ = nullptr;
    bool held_ = false;
    float heldFor_ = 0;
    bool done_ = false;
};

}  // namespace kit
