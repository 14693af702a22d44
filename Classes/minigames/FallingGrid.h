#pragma once
#include <array>

#include "minigames/MiniGameFrame.h"

// The grid both games play on: three columns of five rows, index 3 * row + column from the
// bottom-left. A cell is a container (it moves during a fall) holding one sprite whose tag is
// the cell's state: 101 red, 102 yellow, 103 blue, 105 empty (hidden). Objects appear in the
// top rows at each spawn step and drop one row at every fall; the bottom row's objects drop
// off and cost the miss penalty.
class FallingGrid : public MiniGameFrame {
  public:
    static constexpr int kCells = 15;
    static constexpr int kRed = 101;
    static constexpr int kYellow = 102;
    static constexpr int kBlue = 103;
    static constexpr int kEmpty = 105;
    static constexpr int kControlZ = 5;

    void GameLogic(float dt);
    void Gamefall(float dt);
    void callback1(engine::Node* container);
    void WaitAction(float dt);
    void setSpritePos();

    engine::Sprite* cell(int index) const;
    engine::Node* container(int index) const;
    // The centre of a cell where it stands now (its container may be moving).
    engine::Vec2 cellPosition(int index) const;
    float bottomEdge() const { return bottom_; }
    float rowPitch() const { return pitch_; }

  protected:
    // Shows `frame` of `sheet` on `s` (a control's normal or pressed look); nothing without it.
    static void showFrame(engine::Sprite* s, const char* sheet, const char* frame);
    // The content height of the controls along the bottom: the grid stands on them.
    virtual float controlsHeight() const = 0;
    // The fall-off splash: its sheet and the time per frame.
    virtual std::string splashSheet() const = 0;
    virtual float splashDelay() const = 0;

    void GameInit() override;
    bool gridHasObjects() const override;
    void clear_screen(engine::Ref* sender) override;
    void jiesuan_clear(engine::Ref* sender) override;

    // Empties a cell: hidden, tag 105, its animation stopped.
    void emptyCell(int index);
    // The colour burst and the smoke of a cleared object at `at`.
    void burstAt(int colourTag, const engine::Vec2& at);
    void smokeAt(const engine::Vec2& at);
    // A cell cleared by a press, a shot or the clear-all item: effect, reward roll, count.
    // Returns true when it won the play.
    bool clearCell(int index, bool burst, bool capAtTarget);
    float gridX(int column) const;
    float gridY(int row, bool fallen) const;

    std::array<engine::Node*, kCells> containers_{};
    std::array<engine::Sprite*, kCells> sprites_{};
    float bottom_ = 0;
    float cellHeight_ = 0;
    float pitch_ = 0;
    int fallsDone_ = 0;
    // Per colour (red, yellow, blue): appear, idle, burst. Retained.
    std::array<engine::RefPtr<engine::Action>, 3> appear_;
    std::array<engine::RefPtr<engine::Action>, 3> idle_;
    std::array<engine::RefPtr<engine::Action>, 3> burst_;
    engine::RefPtr<engine::Action> smoke_;
    engine::RefPtr<engine::Action> splash_;
};
