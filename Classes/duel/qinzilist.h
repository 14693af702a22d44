#pragma once
#include <string>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

namespace engine::ui {
class Button;
class ScrollView;
class Widget;
}  // namespace engine::ui

class GameReply;

// The list of parent-child games: one button per game of "qinzilist.xml" in a sideways
// scrolling row, locked until the role has the game's level and learned characters. An
// affordable game costs its happiness at once and asks the server to start it (2110); the
// ready box then waits for both players. Short of happiness, the purchase dialog opens instead.
class qinzilist : public GameScene {
  public:
    static constexpr int kReadyBoxZ = 20000;
    static constexpr int kPurchaseZ = 20000;
    // The scroll view, in design units.
    static constexpr float kViewX = 20, kViewY = 60, kViewWidth = 280, kViewHeight = 200;
    static constexpr float kButtonGap = 10;

    static qinzilist* create();
    bool init() override;
    std::string typeName() const override { return "qinzilist"; }

    void BackMenu(engine::Ref* sender);
    void StartScene(engine::Ref* sender);
    void gotozhunbei();
    // A closed card's tap: the tip of type `tip` tells why and leads to where it is earned.
    void explainLock(int tip);
    void keyBackClicked() override;

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }
    engine::ui::ScrollView* scrollView() const { return scroll_; }
    // The button of game `id`, if the list shows one.
    engine::ui::Button* gameButton(int id) const;

  private:
    void Gameinit();
    void initScrollView();

    kit::ScreenLayout layout_;
    engine::ui::ScrollView* scroll_ = nullptr;
};
