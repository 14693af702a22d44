#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/core/TouchArea.h"

class GameScene7;
namespace engine {
class Sprite;
}

// How the colour-button grid is played, shown before the first checkpoint once per role and
// again from the pause box: over the grid, a hand presses the button whose shape matches the
// lowest object, which vanishes, and the one above it drops down to be next, while the line is
// spoken; GO (as on the arena's instruction cards) closes it. Claims every touch while shown.
class GridHowTo : public engine::Layer, public engine::PressTargets {
  public:
    static constexpr const char* kGoName = "howto_go";
    // The writable file listing the roles that have seen it, one role id a line.
    static constexpr const char* kSeenFile = "HowToPlay.dat";

    static GridHowTo* create(GameScene7* game, std::function<void()> done);
    std::string typeName() const override { return "GridHowTo"; }

    static bool seenBy(int roleId);
    static void markSeen(int roleId);

    bool touchBegan(engine::Touch* touch) override;
    // GO and the speaker.
    std::vector<engine::Node*> pressTargets() const override;
    void go();

    GridHowTo() = default;

  private:
    bool initFor(GameScene7* game, std::function<void()> done);
    // One press of the demonstration: the hand goes to the lowest object's button and
    // presses it; then the next press.
    void nextPress();

    GameScene7* game_ = nullptr;
    std::function<void()> done_;
    engine::Sprite* hand_ = nullptr;
    // The demonstration's objects, lowest first, each with its colour (0 red, 1 yellow, 2 blue).
    std::vector<std::pair<engine::Sprite*, int>> objects_;
    int round_ = 0;
};
