#pragma once
#include <functional>
#include <string>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

class GameReply;
namespace engine::ui {
class Widget;
}

// The duel's result box: both players' scores, the winner's crowned (both on a draw), and what
// the server handed back (this score, the plays of this game, the best score, 0 when there is
// none). When an attribute rose, its growth box opens as the players leave the result, by
// either button, and the button's way goes on once it is closed. "chongxin" starts the same game
// again through the server (2110, charged there, not here); "jixu" goes back to the parent-child
// list.
class qinzijs : public GameScene {
  public:
    static constexpr int kGrowthZ = 40000;
    static constexpr const char* kRedCrown = "crown_red";
    static constexpr const char* kBlueCrown = "crown_blue";

    static qinzijs* create();
    bool init() override;
    std::string typeName() const override { return "qinzijs"; }

    void chongxin(engine::Ref* sender);
    void jixu(engine::Ref* sender);
    void ResultMessage(const GameReply& reply);

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }

  private:
    void crownWinners(int red, int blue);
    bool growthFirst(std::function<void()> then);
    kit::ScreenLayout layout_;
    bool growthShown_ = false;
};
