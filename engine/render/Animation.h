#pragma once
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// Frames shown one after another, each for delayPerUnit seconds.
class Animation : public Ref {
  public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, int loops = 1);
    void addSpriteFrame(SpriteFrame* frame);
    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float d) { delay_ = d; }
    // A negative count plays for ever.
    void setLoops(int loops) { loops_ = loops; }
    int getLoops() const { return loops_; }
    void setRestoreOriginalFrame(bool r) { restore_ = r; }
    bool getRestoreOriginalFrame() const { return restore_; }
    // One pass over the frames, in seconds.
    float getDuration() const { return delay_ * static_cast<float>(frames_.size()); }

  private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    int loops_ = 1;
    bool restore_ = false;
};

// Plays an animation on a sprite: frame i shows from i * delay on, for every loop. With
// restore-original-frame set, the sprite gets back the frame it had when the action stops.
class Animate : public ActionInterval {
  public:
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void step(float dt) override;
    bool isDone() const override;
    Animation* getAnimation() const { return animation_.get(); }
    // The index of the frame shown last (-1 before the first).
    int currentFrameIndex() const { return shown_; }

  private:
    Animate() = default;
    void showFrame(int index);
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    int shown_ = -1;
};

}  // namespace engine
