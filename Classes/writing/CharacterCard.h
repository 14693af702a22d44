#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameScene.h"
#include "engine/core/Ref.h"
#include "engine/core/TouchArea.h"
#include "protocol/Answers.h"
#include "writing/StrokeArt.h"
#include "writing/TraceJudge.h"

namespace engine {
class Label;
class Sprite;
class Texture2D;
}  // namespace engine

// A character's card, opened over the screen that shows the character: its pinyin, and the
// character written stroke by stroke in order at a child's pace while its voice plays. "写一写"
// lets the child trace each stroke with a finger over the grey outline: a stroke that follows
// its median in the right direction turns to ink; after three misses the stroke is shown as a
// hint; the last stroke celebrates with the voice, and the first tracing is sent as a review
// when the card closes.
class CharacterCard : public GameScene, public engine::PressTargets {
  public:
    static constexpr int kZ = 2900;
    static constexpr int kMissesBeforeHint = 3;
    // Seconds: before the first stroke, between strokes; a stroke takes (length + 600) / 1200.
    static constexpr float kLead = 0.4f;
    static constexpr float kPause = 0.45f;
    // A child's fingertip, in design points of the phone (doubled with the tablet's units).
    static constexpr float kFingerPoints = 16.0f;

    enum class Mode { Watching, Tracing, Traced };

    // The card for `name` (nothing when the stroke file lacks it).
    static CharacterCard* create(const std::string& name);
    // Opens the card over `owner` (at kZ); nothing when the character has no strokes.
    static CharacterCard* open(engine::Node* owner, const std::string& name);
    std::string typeName() const override { return "CharacterCard"; }

    bool init() override;
    void update(float dt) override;
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void keyBackClicked() override { close(); }

    // Starts the animation again from the first stroke, with the voice.
    void play();
    void startTracing();
    void close();

    Mode mode() const { return mode_; }
    const writing::CharacterStrokes& character() const { return *ch_; }
    int strokeDone() const { return traced_; }
    int misses() const { return misses_; }
    int totalMisses() const { return totalMisses_; }
    bool hintUsed() const { return hintUsed_; }
    bool showingHint() const { return hintTime_ >= 0; }
    // The animation: strokes inked and the one being drawn (-1 none) with its fraction.
    const writing::ArtFrame& frame() const { return frame_; }
    bool animationOver() const { return mode_ == Mode::Watching && animTime_ >= animLength_; }
    // Design point of a data point (x, y up in the 1024 box), and back.
    engine::Vec2 toScreen(const writing::Point& p) const;
    writing::Point toData(const engine::Vec2& p) const;
    // What the tracing sends: kind 1 without a miss, 2 after misses, 3 when a hint was shown.
    protocol::CharacterAnswer answer() const;
    // The design size of the character box.
    float boxPoints() const { return boxPoints_; }

    // The close cross, the speaker and the write button.
    std::vector<engine::Node*> pressTargets() const override {
        return {closeButton_, speakerButton_, writeButton_};
    }

    explicit CharacterCard(std::string name) : name_(std::move(name)) {}

  private:
    void redraw();
    void judge();
    void finishTracing();
    void sendReview();
    bool inside(const engine::Node* node, const engine::Vec2& p) const;

    float strokeSeconds(int i) const;

    std::string name_;
    const writing::CharacterStrokes* ch_ = nullptr;
    std::unique_ptr<writing::StrokeArt> art_;
    engine::RefPtr<engine::Texture2D> texture_;
    engine::Sprite* picture_ = nullptr;
    engine::Node* card_ = nullptr;
    engine::Node* closeButton_ = nullptr;
    engine::Node* speakerButton_ = nullptr;
    engine::Node* writeButton_ = nullptr;
    engine::Label* pinyin_ = nullptr;
    engine::Label* praise_ = nullptr;
    engine::Node* pressed_ = nullptr;
    float boxPoints_ = 0;
    writing::Tolerance tolerance_;

    Mode mode_ = Mode::Watching;
    writing::ArtFrame frame_;
    float animTime_ = 0;
    float animLength_ = 0;
    int traced_ = 0;
    int misses_ = 0;
    int totalMisses_ = 0;
    bool hintUsed_ = false;
    float hintTime_ = -1;
    enum class Review { None, Due, Sent };
    Review review_ = Review::None;
    protocol::CharacterAnswer answer_;
    bool fingerDown_ = false;
};
