#pragma once
#include <vector>

#include "arena/ArenaDrill.h"
#include "arena/DrillConfig.h"

class GameMenu;
namespace engine {
class MenuItem;
}  // namespace engine

// The arena's Schulte table: numbered buttons in a square grid in random places, tapped in
// order from 1. A 3 x 3 grid, then 4 x 4, then 5 x 5 within one time limit; quick taps score
// more and build a combo, and finishing the last grid adds the time left as a bonus. The life
// of the drill (instructions, countdown, time bar, extra time, result) is ArenaDrill's.
class ShuErTe : public ArenaDrill {
  public:
    static constexpr int kBarTag = 1005;
    static constexpr int kGridTag = 500;  // the grid's menu
    static constexpr int kMarkTag = 600;
    static constexpr float kFadeIn = 1.5f;
    static constexpr float kMarkFrame = 0.1f;
    static constexpr float kFinishDelay = 0.5f;

    static ShuErTe* create();
    bool init() override;
    std::string typeName() const override { return "ShuErTe"; }

    // A tap on the grid's button `button`.
    void clicked(engine::Ref* button);

    // The design point of cell 1..n² of the n x n grid, counted row by row from the top left.
    static engine::Vec2 cellPoint(int n, int cell);

    int gridSize() const { return n_; }
    int expected() const { return expected_; }
    const ShulteConfig& config() const { return config_; }
    // The grid's button of number k, or nothing.
    engine::MenuItem* button(int k) const;

  private:
    void beginPlay() override;
    std::vector<protocol::CharacterAnswer> resultAsked() override;
    void buildGrid(int n);
    void removeGrid();
    // Puts the numbers in random cells.
    void change();
    // The right number: scored, the combo grown or ended.
    void callnext();
    // A faded-in grid starts its first answer's time from the last right tap.
    void actover();
    // A tap's mark has shown: the mark goes, and a finished grid gives way.
    void remove(engine::Node* mark);
    // "Reset": a finished grid gives way to the next, or the last ends the drill.
    void chushihua();

    ShulteConfig config_;
    int n_ = 3;
    int expected_ = 1;
    int64_t refTime_ = 0;
    int64_t lastCorrect_ = 0;
    std::vector<engine::Vec2> cells_;
    int gridsDone_ = 0;  // grids whose completion has been handled
    bool finished_ = false;
    GameMenu* grid_ = nullptr;
};

// Goes on after the extra-time offer, as PlayState.buffBought says: more time or the result.
void AddChang5();
