#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Layer.h"
#include "engine/render/ProgressTimer.h"

namespace engine {
class Sprite;
class SpriteBatchNode;
class Texture2D;
class ParticleSystem;
class LabelAtlas;
class ParallaxNode;
}  // namespace engine

enum GTGestureDir { GTGestureDirUp, GTGestureDirDown, GTGestureDirLeft, GTGestureDirRight };
enum GTGestureState { GTGestureStateBegan, GTGestureStateChanged, GTGestureStateEnded };

using GameNodeCallback = std::function<void(engine::Node*)>;
using GameNodeDataCallback = std::function<void(engine::Node*, void*)>;

// The layer every screen and box derives from. Building a screen holds the director's clock;
// the clock runs again once the screen's entering transition is over (or at once for a box
// added to a running screen). A screen that is freed without ever being shown (its set-up
// failed) leaves the clock as it found it. It also carries the small factories the screens
// share.
class GameScene : public engine::Layer {
  public:
    GameScene();
    ~GameScene() override;
    bool init() override;
    std::string typeName() const override { return "GameScene"; }

    virtual void CleanData();
    virtual void SetGestureLongPress() {}
    virtual void SetGesturePan() {}
    virtual void RemoveGestureLongPress() {}
    virtual void RemoveGesturePan() {}
    virtual void HandleGestureSwipe(GTGestureDir dir) {}
    virtual void HandleGestureLongPress(GTGestureState state) {}
    virtual void SetPanStateBegan(const engine::Vec2& p) {}
    virtual void SetPanStateChanged(const engine::Vec2& p) {}
    virtual void SetPanStateEnded(const engine::Vec2& p) {}
    virtual void SetPanStateCancelled(const engine::Vec2& p) {}
    virtual long GetCurrentTime();
    virtual int GetSystemWeek() { return 0; }
    virtual int GetSystemTime();
    virtual int GetSystemTimeInfo() { return 0; }

    // Sprites: nothing when the picture or frame does not exist. With a parent the sprite is
    // added to it at z with tag.
    virtual engine::Sprite* AddSprite(const std::string& file, engine::Node* parent, int z, int tag,
                                      const engine::Vec2& position);
    virtual engine::SpriteBatchNode* AddSpriteBatchNode(const std::string& file,
                                                        engine::Node* parent, int z, int tag);
    virtual engine::SpriteBatchNode* AddSpriteBatchNode(engine::Texture2D* texture,
                                                        engine::Node* parent, int z, int tag);
    virtual engine::Sprite* AddSprite(const std::string& sheet, const std::string& frame,
                                      engine::Node* parent, int z, int tag,
                                      const engine::Vec2& position);
    // Neither position nor flag is applied; the parent is required.
    virtual engine::Sprite* AddSpriteEx(const std::string& frame, int flag, engine::Node* parent,
                                        int z, int tag, const engine::Vec2& position);
    virtual engine::Sprite* AddSpriteEx(const std::string& sheet, const std::string& frame,
                                        int flag, engine::Node* parent, int z, int tag,
                                        const engine::Vec2& position);
    virtual engine::ParticleSystem* SetParticleSystem(const std::string& file, engine::Node* parent,
                                                      int z, int tag, const engine::Vec2& position);
    virtual engine::ProgressTimer* SetProgressTimer(const std::string& file,
                                                    engine::ProgressTimer::Type type,
                                                    engine::Node* parent, int z, int tag,
                                                    const engine::Vec2& position);
    virtual engine::ProgressTimer* SetProgressTimer(engine::Texture2D* texture,
                                                    engine::ProgressTimer::Type type,
                                                    engine::Node* parent, int z, int tag,
                                                    const engine::Vec2& position);
    // Item sizes are given at the character map's drawn size, twice the design size.
    virtual engine::LabelAtlas* SetLabelAtlas(const std::string& text, const std::string& charMap,
                                              int itemWidth, int itemHeight, int startChar);
    virtual engine::ParallaxNode* SetParallaxNode(engine::Node* parent, int z, int tag);
    virtual void AddParallaxNodeSprite(engine::Sprite* sprite, engine::ParallaxNode* parallax,
                                       const engine::Vec2& ratio, int z, int tag,
                                       const engine::Vec2& offset);
    virtual void ParallaxNodeTick(engine::ParallaxNode* parallax, const engine::Vec2& velocity,
                                  float dt);
    virtual void BackGroundMove(float dt) {}
    virtual int AddTexture() { return 0; }
    virtual void CleanTextureTotalData() {}

    // Frame animations "%s%02d.png" from 00 (skipped when missing) to the first gap, then frame
    // 01 once more. kind 1 repeats for ever, 2 plays once, else nothing. The result is
    // retained: the caller holds it with engine::adoptRef and runs copies of it.
    virtual engine::Action* SetNormalAction(const std::string& sheet, const std::string& prefix,
                                            int kind, float delay, bool flag);
    // Frames first+1 .. last (last -1: to the first gap); nothing appended.
    virtual engine::Action* SetNormalAction(const std::string& sheet, const std::string& prefix,
                                            int first, int last, int kind, float delay, bool flag);
    // The actions joined in one sequence (autoreleased); the callback forms call back last.
    virtual engine::FiniteTimeAction* SetComposeAction(
        const std::vector<engine::FiniteTimeAction*>& actions);
    virtual engine::FiniteTimeAction* SetComposeAction(
        engine::Node* target, GameNodeCallback callback,
        const std::vector<engine::FiniteTimeAction*>& actions);
    virtual engine::FiniteTimeAction* SetComposeAction(
        engine::Node* target, GameNodeDataCallback callback, void* data,
        const std::vector<engine::FiniteTimeAction*>& actions);
    // Frames "%s%d.png" 1 .. n+1, then (callback on target) n+2 .. first gap. Retained, as above.
    virtual engine::Action* SetSpecialAction(const std::string& sheet, const std::string& prefix,
                                             int n, float delay, bool flag, engine::Node* target,
                                             GameNodeDataCallback callback, void* data);
    virtual engine::FiniteTimeAction* SetBezier(float duration, const engine::Vec2& control1,
                                                const engine::Vec2& control2,
                                                const engine::Vec2& end);
    virtual void SetLocalNotification() {}
    virtual void RestoreData() {}
    virtual void ReceiveAlert() {}
    virtual void SetAlert(const std::string& title, const std::string& message, int code);

    int GameRandom(int low, int high);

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
