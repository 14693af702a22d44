#pragma once
#include <set>
#include <string>

#include "GameScene.h"
#include "kit/Tags.h"

namespace engine {
class MenuItem;
class Sprite;
}  // namespace engine

class GameMenu;
class MainMenuScene;

// The hub: a picture map the player scrolls sideways, with the mode buttons on it (each opens
// behind its level gate), the airship that flies off to the chapter map, a drifting cloud and
// the status bar. The back key asks the Java side to quit.
class MenuScene : public GameScene {
  public:
    static constexpr int kMapTag = 5001;
    static constexpr int kStatusBarTag = kit::tag::kStatusBar;
    static constexpr int kStatusBarZ = kit::z::kStatusBar;
    static constexpr int kReminderZ = kit::z::kBox;

    static MenuScene* create() { return engine::createAutoreleased<MenuScene>(); }
    bool init() override;
    std::string typeName() const override { return "MenuScene"; }

    // The mode buttons: the eye-rest reminder with the mode (reaction 1, competition 2,
    // memory 4, world 5), which then opens the mode's screen.
    void Game_fanying(engine::Ref* sender);
    void Game_jingji(engine::Ref* sender);
    void Game_jiyi(engine::Ref* sender);
    void Game_shijie(engine::Ref* sender);
    // The airship: one flight, then the chapter map.
    void Game_chuzheng(engine::Ref* sender);

    void keyBackClicked() override;
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;

    engine::Sprite* map() const { return map_; }
    GameMenu* menu() const { return menu_; }
    engine::Sprite* cloud() const { return cloud_; }
    engine::Sprite* decoration() const { return decoration_; }
    engine::MenuItem* airship() const { return airship_; }
    MainMenuScene* statusBar() const { return statusBar_; }
    // The "复习" badge with the number of reviews waiting today; null when none wait.
    engine::MenuItem* reviewBadge() const { return reviewBadge_; }
    // The "还能玩N分钟" plate while fewer than kFewMinutes of a parent's limit are left.
    engine::Node* minutesLeftBadge() const { return minutesLeftBadge_; }
    static constexpr int kFewMinutes = 5;
    // Most reviews the badge counts: a child is shown no more in a day.
    static constexpr int kMostReviews = 20;

  private:
    void addCloud();
    void addDecoration();
    void addButtons();
    void openReminder(int mode);
    void addReviewBadge();
    void addMinutesLeft();
    // A closed mode: the reason said in a message box when it is tapped.
    void explainLock(int level);

    engine::Sprite* map_ = nullptr;
    engine::Sprite* cloud_ = nullptr;
    engine::Sprite* decoration_ = nullptr;
    GameMenu* menu_ = nullptr;
    engine::MenuItem* airship_ = nullptr;
    MainMenuScene* statusBar_ = nullptr;
    engine::MenuItem* reviewBadge_ = nullptr;
    engine::Node* minutesLeftBadge_ = nullptr;
    engine::RefPtr<engine::Action> decorationAnimation_;
    float lastX_ = 0;
    // Fingers down on the map; it scrolls only under a single one.
    std::set<int> fingers_;
};
