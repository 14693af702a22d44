#pragma once
#include <vector>

#include "GameScene.h"
#include "arena/DrillConfig.h"
#include "arena/DrillRules.h"

class GameMenu;
class GameReply;
namespace engine {
class Label;
class MenuItem;
class ProgressTimer;
class Sprite;
class SpriteFrame;
struct HttpResponse;
}  // namespace engine

// The arena's Schulte table: numbered buttons in a square grid in random places, tapped in
// order from 1. A 3 x 3 grid, then 4 x 4, then 5 x 5 within one time limit; quick taps score
// more and build a combo, and finishing the last grid adds the time left as a bonus. The time
// bar, extra time and result are those of the swipe drills.
class ShuErTe : public GameScene {
  public:
    static constexpr int kBarTag = 1005;
    static constexpr int kCountdownTag = 3000;
    static constexpr int kGridTag = 500;  // the grid's menu
    static constexpr int kMarkTag = 600;
    static constexpr int kBuffZ = 100;
    static constexpr int kOverlayZ = 1000;
    static constexpr float kFadeIn = 1.5f;
    static constexpr float kMarkFrame = 0.1f;
    static constexpr float kFinishDelay = 0.5f;

    static ShuErTe* create();
    bool init() override;
    std::string typeName() const override { return "ShuErTe"; }

    void readxml(const std::string& file, const std::string& key);
    void Gamestart();
    void shuoming();
    void shuomingclick(engine::Ref* sender);
    void Gametime();
    void callback1();
    void threechange();
    void fourchange();
    void fivechange();
    void initnum();
    void change();
    void clicked(engine::Ref* button);
    void callnext();
    void lianji();
    void remove(engine::Node* mark);
    void chushihua();
    void actover();
    void addfen();
    void nowtime(float dt);
    void jiesuan();
    void ResultMessage(const GameReply& reply);
    void Buttonbreak(engine::Ref* sender);
    int random(int a, int b);
    int64_t currentTimeNow() const;
    void extraTime();

    // The design point of cell 1..n² of the n x n grid, counted row by row from the top left.
    static engine::Vec2 cellPoint(int n, int cell);

    int gridSize() const { return n_; }
    int expected() const { return expected_; }
    int score() const { return score_; }
    int combo() const { return combo_; }
    int best() const { return best_; }
    float barPercent() const;
    const ShulteConfig& config() const { return config_; }
    // The grid's button of number k, or nothing.
    engine::MenuItem* button(int k) const;

  private:
    void buildGrid(int n);
    void removeGrid();

    ShulteConfig config_;
    int n_ = 3;
    int expected_ = 1;
    int score_ = 0;
    int lastPoints_ = 0;
    int combo_ = 0;
    int best_ = 0;
    int64_t refTime_ = 0;
    int64_t lastCorrect_ = 0;
    std::vector<engine::Vec2> cells_;
    std::vector<bool> used_;
    int gridsDone_ = 0;  // grids whose completion has been handled
    bool finished_ = false;
    GameMenu* grid_ = nullptr;
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames_;
    engine::Sprite* instruction_ = nullptr;
    engine::ProgressTimer* bar_ = nullptr;
    engine::Label* scoreLabel_ = nullptr;
    engine::Sprite* indicator_ = nullptr;
    engine::Label* comboLabel_ = nullptr;
    engine::Label* popup_ = nullptr;
};

// Goes on after the extra-time offer, as PlayState.buffBought says: more time or the result.
void AddChang5();
