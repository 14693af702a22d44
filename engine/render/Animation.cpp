/*
 * Plays a list of sprite frames as a timed action. An Animation holds the frames, delay and loop
 * count; an Animate turns elapsed time into a frame index and sets that frame on its target
 * sprite. Finite loops run on the base class clock, while a negative loop count uses a clock of
 * its own in step() and never finishes.
 */
#include "engine/render/Animation.h"

#include <cmath>

#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"

namespace engine {

Animation* Animation::create() {
    auto* a = new Animation;
    a->autorelease();
    return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, int loops) {
    Animation* a = create();
    for (SpriteFrame* f : frames) a->addSpriteFrame(f);
    a->delay_ = delayPerUnit;
    a->loops_ = loops;
    return a;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        Log::line("Animate: no animation given");
        return nullptr;
    }
    auto* a = new Animate;
    a->animation_ = animation;
    int loops = animation->getLoops();
    // Covers all loops: 4 frames of 0.25 s played 3 times last 3 s. A count of 0 or below is given
    // the length of one pass.
    a->initWithDuration(animation->getDuration() * static_cast<float>(loops > 0 ? loops : 1));
    a->autorelease();
    return a;
}

Animate* Animate::clone() const {
    Animate* a = create(animation_.get());
    a->setTag(tag_);
    return a;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Forgetting the last index makes the first update set a frame even when the action is started
    // again.
    shown_ = -1;
    original_.reset();
    if (auto* s = dynamic_cast<Sprite*>(target)) {
        if (animation_->getRestoreOriginalFrame()) original_ = s->getDisplayFrame();
    } else {
        Log::line("Animate: the target is not a sprite");
    }
}

void Animate::stop() {
    if (auto* s = dynamic_cast<Sprite*>(target_); s && original_)
        s->setDisplayFrame(original_.get());
    original_.reset();
    ActionInterval::stop();
}

bool Animate::isDone() const {
    if (animation_->getLoops() < 0) return false;
    return ActionInterval::isDone();
}

void Animate::step(float dt) {
    if (animation_->getLoops() >= 0) {
        ActionInterval::step(dt);
        return;
    }
    // For ever: the clock wraps around one pass so it never grows without bound.
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
    }
    elapsed_ += dt;
    float pass = animation_->getDuration();
    if (pass > 0) elapsed_ = std::fmod(elapsed_, pass);
    // A pass of zero length skips fmod(), which would give NaN, and asks for the start.
    update(pass > 0 ? elapsed_ / pass : 0);
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (frames.empty()) return;
    float pass = animation_->getDuration();
    float delay = animation_->getDelayPerUnit();
    int n = static_cast<int>(frames.size());
    int index = n - 1;
    // At t = 1 a finite animation stays on its last frame, where fmod() would wrap to the first.
    // With 4 frames of 0.25 s and 3 loops, t = 0.5 is 1.5 s, 0.5 s into a pass, so index 2.
    if (t < 1 || animation_->getLoops() < 0) {
        float time = t * duration_;
        if (animation_->getLoops() < 0) time = t * pass;
        if (pass > 0) time = std::fmod(time, pass);
        // The small addition keeps a quotient such as 2.99999 from falling back to frame 2.
        index = delay > 0 ? static_cast<int>(std::floor(time / delay + 1e-4f)) : 0;
        if (index >= n) index = n - 1;
    }
    showFrame(index);
}

void Animate::showFrame(int index) {
    if (index == shown_) return;
    auto* s = dynamic_cast<Sprite*>(target_);
    if (!s) return;
    shown_ = index;
    s->setDisplayFrame(animation_->getFrames()[static_cast<size_t>(index)].get());
}

}  // namespace engine
