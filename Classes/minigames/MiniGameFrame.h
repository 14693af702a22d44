#pragma once
#include <string>
#include <vector>

#include "GameScene.h"
#include "minigames/LevelConfig.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

class GameReply;

// What the two falling-grid games share: the level and word list of the chosen checkpoint, the
// top bar, the start countdown, the clock with its penalties, the character rewards, the
// clear-all item, the settlement with the server and the boxes that follow it.
class MiniGameFrame : public GameScene {
  public:
    static constexpr int kBackgroundTag = 1;
    static constexpr int kMenuTag = 10;
    static constexpr int kMenuZ = 101;
    static constexpr int kCountdownTag = 3000;
    static constexpr int kWarningZ = 100;
    static constexpr int kRewardTag = 888;
    static constexpr int kRewardZ = 20;
    static constexpr int kPauseZ = 1000;
    static constexpr int kResultZ = 2000;
    static constexpr int kPurchaseZ = 7000;
    static constexpr int kPurchaseTag = 7000;
    static constexpr int kWarningBelow = 20;

    bool init() override;

    void readxml(const std::string& file, const std::string& key);
    void readzixml(const std::string& file);
    void GameTime(float dt);
    // The end of the countdown: the play starts.
    void callback(engine::Node* node, void* data);
    void GameProgre(float dt);
    void setProgre(int seconds);
    void setfontsprite(float x, float y);
    // Where a character card of `size` that shows at `at` starts its flight: inside the screen.
    engine::Vec2 rewardStart(const engine::Size& size, const engine::Vec2& at) const;
    void fontcallback(engine::Node* node);
    void Button_shop(engine::Ref* sender);
    void ResultMessageMoney(const GameReply& reply);
    void jiesuan(float dt);
    void ResultMessage(const GameReply& reply);
    void Button_Break(engine::Ref* sender);
    void stopAction(engine::Node* node);

    const LevelConfig& level() const { return level_; }
    int remaining() const { return remaining_; }
    int cleared() const { return cleared_; }
    bool inputOpen() const { return inputOpen_; }
    // A settlement went out and the server has not answered it yet: a quit then reports
    // nothing, so a win that could not be sent is never turned into a loss.
    bool settlementPending() const { return settling_ && !settled_; }
    bool wonPlay() const { return won_; }
    const std::vector<std::string>& shownWords() const { return shownWords_; }
    // Whether the game can show how it is played again (from the pause box), and doing so.
    virtual bool teachesHowToPlay() const { return false; }
    virtual void teachHowToPlay() {}

  protected:
    // The screen as both games build it, then the grid and controls of the game.
    virtual void GameInit();
    // The sheet of the game's own controls (cannons), loaded with the frame's sheets.
    virtual void loadGameSheets() {}
    // True when something comes before the countdown (how to play); it calls GameTime later.
    virtual bool holdStart() { return false; }
    // Starts the spawn timer at the end of the countdown.
    virtual void startSpawning() = 0;
    virtual bool gridHasObjects() const = 0;
    // Clears every object on the grid after a bought clear-all.
    virtual void clear_screen(engine::Ref* sender) = 0;
    // The sweep after a win: the objects left vanish without counting.
    virtual void jiesuan_clear(engine::Ref* sender) = 0;
    // The item the purchase dialog names when fruit is short.
    virtual int shopItem() const = 0;

    // The game's sheets, loaded again when a purge of unused frames has dropped them (every
    // screen and box that finishes entering purges the caches).
    void ensureSheets();

    // One object more cleared: the count and its label; the win when the target is reached.
    // Returns true when this clear won the play.
    bool countClear(bool capAtTarget);
    void wrongPress();
    // A one-shot effect sprite at `at` (made from the set's first red frame) running `steps`,
    // then removed.
    void playEffect(const engine::Vec2& at, const std::vector<engine::Action*>& steps,
                    const engine::Vec2& anchor = {0.5f, 0.5f});
    void showFruit();
    void closeInput() { inputOpen_ = false; }
    // Every timer of the screen stops; the settlement request goes out once.
    void endPlay(bool won);

    LevelConfig level_;
    WordList words_;
    std::vector<std::string> shownWords_;
    int remaining_ = 0;
    int cleared_ = 0;
    bool inputOpen_ = false;
    bool warned_ = false;
    bool showing_ = false;
    bool settling_ = false;
    bool settled_ = false;
    bool won_ = false;
    unsigned warningSound_ = 0;
    engine::Label* fruitLabel_ = nullptr;
    engine::Label* clockLabel_ = nullptr;
    engine::Label* progressLabel_ = nullptr;
    engine::RefPtr<engine::Action> warning_;
};
