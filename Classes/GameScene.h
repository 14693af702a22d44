#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Layer.h"
#include "engine/render/Sprite.h"

namespace engine {
class LabelAtlas;
}  // namespace engine

using GameNodeCallback = std::function<void(engine::Node*)>;
using GameNodeDataCallback = std::function<void(engine::Node*, void*)>;

// The layer every screen and box derives from. Building a screen holds the director's clock;
// the clock runs again once the screen's entering transition is over (or at once for a box
// added to a running screen). A screen that is freed without ever being shown (its set-up
// failed) leaves the clock as it found it. It also carries the small factories the screens
// share; none of them is virtual, since no screen changes what they do.
class GameScene : public engine::Layer {
  public:
    GameScene();
    ~GameScene() override;
    bool init() override;
    std::string typeName() const override { return "GameScene"; }

    // The factories the screens build with. Sprites: nothing when the picture or frame does not
    // exist. With a parent the sprite is added to it at z with tag.
    engine::Sprite* AddSprite(const std::string& file, engine::Node* parent, int z, int tag,
                              const engine::Vec2& position);
    engine::Sprite* AddSprite(const std::string& sheet, const std::string& frame,
                              engine::Node* parent, int z, int tag, const engine::Vec2& position);

    // Frame animations "%s%02d.png" from 00 (skipped when missing) to the first gap, then frame
    // 01 once more. kind 1 repeats for ever, 2 plays once, else nothing. The result is
    // retained: the caller holds it with engine::adoptRef and runs copies of it. `flag` is
    // kept from the interface the screens were written against and means nothing.
    engine::Action* SetNormalAction(const std::string& sheet, const std::string& prefix, int kind,
                                    float delay, bool flag);
    // Frames first+1 .. last (last -1: to the first gap); nothing appended.
    engine::Action* SetNormalAction(const std::string& sheet, const std::string& prefix, int first,
                                    int last, int kind, float delay, bool flag);
    // Frames "%s%d.png" 1 .. n+1, then (callback on target) n+2 .. first gap. Retained, as above.
    engine::Action* SetSpecialAction(const std::string& sheet, const std::string& prefix, int n,
                                     float delay, bool flag, engine::Node* target,
                                     GameNodeDataCallback callback, void* data);
    engine::FiniteTimeAction* SetBezier(float duration, const engine::Vec2& control1,
                                        const engine::Vec2& control2, const engine::Vec2& end);
    // A message box with the text (it is spoken); `code` is kept from the interface and unused.
    void SetAlert(const std::string& title, const std::string& message, int code);
    int GameRandom(int low, int high);
    long GetCurrentTime();

    // Surface kept for the platform layer: no screen calls these today, but the interface the
    // screens were written against offers them and they behave as it does (GameSceneTest pins
    // them), so a screen brought over from it builds unchanged.
    // AddSpriteEx: neither position nor flag is applied; the parent is required.
    engine::Sprite* AddSpriteEx(const std::string& frame, int flag, engine::Node* parent, int z,
                                int tag, const engine::Vec2& position);
    engine::Sprite* AddSpriteEx(const std::string& sheet, const std::string& frame, int flag,
                                engine::Node* parent, int z, int tag, const engine::Vec2& position);
    // Item sizes are given at the character map's drawn size, twice the design size.
    engine::LabelAtlas* SetLabelAtlas(const std::string& text, const std::string& charMap,
                                      int itemWidth, int itemHeight, int startChar);
    // The actions joined in one sequence (autoreleased); the callback forms call back last.
    engine::FiniteTimeAction* SetComposeAction(
        const std::vector<engine::FiniteTimeAction*>& actions);
    engine::FiniteTimeAction* SetComposeAction(
        engine::Node* target, GameNodeCallback callback,
        const std::vector<engine::FiniteTimeAction*>& actions);
    engine::FiniteTimeAction* SetComposeAction(
        engine::Node* target, GameNodeDataCallback callback, void* data,
        const std::vector<engine::FiniteTimeAction*>& actions);
    // Seconds since local midnight by the game clock; the week and the time info are not kept
    // (always 0).
    int GetSystemTime();
    int GetSystemWeek() { return 0; }
    int GetSystemTimeInfo() { return 0; }

    void update(float dt) override {}
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void touchesBegan(const std::vector<engine::Touch*>& touches) override {}
    void touchesMoved(const std::vector<engine::Touch*>& touches) override {}
    void touchesEnded(const std::vector<engine::Touch*>& touches) override {}
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override {}
    void didAccelerate(const engine::Acceleration& a) override {}
    void keyBackClicked() override {}
    void keyMenuClicked() override {}

  protected:
    engine::Size winSize;

  private:
    // The clock ran when this layer was built, and the layer has not been shown yet.
    bool heldClock_ = false;

  protected:
    // Registers the layer for single touches at `priority`, claiming every touch it is given.
    void takeTouchesOneByOne(int priority);
};
