/*
 * Moves, scales, turns and fades a node over time by mixing a start and an end value according to
 * the fraction t. The factories check the duration and store the goal, startWithTarget() settles
 * the start value, and update(t) writes the mix, so an action must be started before it is
 * updated. clone() builds a fresh, unstarted action from the stored goal. The last class passes
 * its calls on to an action that runs on another node.
 */
#include "engine/core/ActionsInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {
namespace {

bool durationOk(const char* who, float duration) {
    // NaN fails the comparison and infinity fails isfinite(); a duration of zero passes.
    if (duration >= 0 && std::isfinite(duration)) return true;
    Log::line("%s: duration %g refused", who, duration);
    return false;
}

Vec2 lerp(const Vec2& a, const Vec2& b, float t) {
    return a + (b - a) * t;
}

// Offset from the curve's start at t. Halfway the weights are 3/8, 3/8 and 1/8: control points (0,
// 80) and (80, 80) with end (80, 0) give (40, 60).
Vec2 cubic(const BezierConfig& c, float t) {
    float u = 1 - t;
    // The curve starts at the origin: the first term of the Bernstein sum is zero.
    return c.controlPoint_1 * (3 * u * u * t) + c.controlPoint_2 * (3 * u * t * t) +
           c.endPosition * (t * t * t);
}

}  // namespace

// MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    return autoreleasedIf(a, a->initWithPosition(duration, position));
}

bool MoveTo::initWithPosition(float duration, const Vec2& position) {
    if (!durationOk("MoveTo", duration)) return false;
    initWithDuration(duration);
    end_ = position;
    return true;
}

MoveTo* MoveTo::clone() const {
    return create(duration_, end_);
}

// The start is read here rather than at creation, so the move begins wherever earlier actions left
// the node.
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    // From t = 1 on the stored end is written as is, because start + (end - start) can miss it by
    // a rounding error.
    if (target_) target_->setPosition(t >= 1 ? end_ : lerp(start_, end_, t));
}

// MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    return autoreleasedIf(a, a->initWithDelta(duration, delta));
}

bool MoveBy::initWithDelta(float duration, const Vec2& delta) {
    if (!durationOk("MoveBy", duration)) return false;
    initWithDuration(duration);
    delta_ = delta;
    return true;
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}
MoveBy* MoveBy::reverse() const {
    return create(duration_, Vec2() - delta_);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ must equal the node's position here, or the first update() would take the
    // difference for another action's move.
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last step (another move) shifts our path along.
    start_ += target_->getPosition() - previous_;
    // With delta (100, 0) from (0, 0), t = 0.25 puts the node at (25, 0). If another move then
    // lifts it to (25, 10), start_ becomes (0, 10) and t = 0.5 gives (50, 10).
    previous_ = start_ + delta_ * t;
    target_->setPosition(previous_);
}

// ScaleTo, ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* a = new ScaleTo();
    return autoreleasedIf(a, a->initWithScale(duration, scaleX, scaleY));
}

bool ScaleTo::initWithScale(float duration, float scaleX, float scaleY) {
    if (!durationOk("ScaleTo", duration)) return false;
    initWithDuration(duration);
    endX_ = scaleX;
    endY_ = scaleY;
    return true;
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1) {
        target_->setScale(endX_, endY_);
    } else {
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
}

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* a = new ScaleBy();
    bool ok = durationOk("ScaleBy", duration);
    // The end scale depends on the node and stays open until startWithTarget(), so just the
    // factors are stored.
    if (ok) {
        a->initWithDuration(duration);
        a->factorX_ = factorX;
        a->factorY_ = factorY;
    }
    return autoreleasedIf(a, ok);
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, factorX_, factorY_);
}

ScaleBy* ScaleBy::reverse() const {
    // Undoing a factor means multiplying by its inverse, 2 becoming 0.5, and zero has none. One
    // zero axis is enough to refuse the whole action.
    if (factorX_ == 0 || factorY_ == 0) {
        Log::line("ScaleBy: a scale by zero cannot be reversed");
        return nullptr;
    }
    return create(duration_, 1 / factorX_, 1 / factorY_);
}

// The base call has to come first: it reads the start scale from which the end is worked out. A
// node at scale 2 with factor 1.5 ends at 3.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

// RotateTo, RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    return autoreleasedIf(a, a->initWithAngle(duration, degrees));
}

bool RotateTo::initWithAngle(float duration, float degrees) {
    if (!durationOk("RotateTo", duration)) return false;
    initWithDuration(duration);
    end_ = degrees;
    return true;
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    // remainder() brings the difference into -180 to 180, so the turn takes the shorter side: from
    // 350 to 10 the raw -340 becomes 20.
    diff_ = std::remainder(end_ - start_, 360.0f);
}

void RotateTo::update(float t) {
    // The path may run past 360, as from 350 up towards 370; the last step writes end_ itself,
    // here 10.
    if (target_) target_->setRotation(t >= 1 ? end_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    return autoreleasedIf(a, a->initWithAngle(duration, degrees));
}

bool RotateBy::initWithAngle(float duration, float degrees) {
    if (!durationOk("RotateBy", duration)) return false;
    initWithDuration(duration);
    delta_ = degrees;
    return true;
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_);
}
RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    // The angle is not reduced to one turn: a delta_ of 720 makes two full turns. Unlike MoveBy,
    // this overwrites what another rotation did to the node in between.
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// FadeTo, FadeIn, FadeOut

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    return autoreleasedIf(a, a->initWithOpacity(duration, opacity));
}

bool FadeTo::initWithOpacity(float duration, uint8_t opacity) {
    if (!durationOk("FadeTo", duration)) return false;
    initWithDuration(duration);
    to_ = opacity;
    return true;
}

FadeTo* FadeTo::clone() const {
    return create(duration_, static_cast<uint8_t>(to_));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = from_ + (to_ - from_) * t;
    // The clamp matters when t leaves 0 to 1, since a value beyond 255 would wrap in uint8_t. The
    // value is rounded, not truncated: 255 to 0 at t = 0.5 is 127.5 and gives 128.
    target_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    return autoreleasedIf(a, a->initWithOpacity(duration, 255));
}
FadeIn* FadeIn::clone() const {
    return create(duration_);
}
FiniteTimeAction* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}
void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Replaces the opacity the base call has just read; set before that call, it would be
    // overwritten.
    from_ = 0;
}

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    return autoreleasedIf(a, a->initWithOpacity(duration, 0));
}
FadeOut* FadeOut::clone() const {
    return create(duration_);
}
FiniteTimeAction* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}
void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    from_ = 255;
}

// DelayTime

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    bool ok = durationOk("DelayTime", duration);
    if (ok) a->initWithDuration(duration);
    return autoreleasedIf(a, ok);
}
DelayTime* DelayTime::clone() const {
    return create(duration_);
}
DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

// BezierBy, BezierTo

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    auto* a = new BezierBy();
    return autoreleasedIf(a, a->initWithConfig(duration, config));
}

bool BezierBy::initWithConfig(float duration, const BezierConfig& config) {
    if (!durationOk("Bezier", duration)) return false;
    initWithDuration(duration);
    config_ = config;
    return true;
}

BezierBy* BezierBy::clone() const {
    return create(duration_, config_);
}

BezierBy* BezierBy::reverse() const {
    // The same curve walked from its end: offsets measured from the old end point.
    BezierConfig r;
    // The control points swap roles as well as origin: end (100, 0) with control points (0, 50)
    // and (100, 50) becomes end (-100, 0) with (0, 50) and (-100, 50).
    r.endPosition = Vec2() - config_.endPosition;
    r.controlPoint_1 = config_.controlPoint_2 - config_.endPosition;
    r.controlPoint_2 = config_.controlPoint_1 - config_.endPosition;
    return create(duration_, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    start_ += target_->getPosition() - previous_;
    previous_ = start_ + cubic(config_, t);
    target_->setPosition(previous_);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    auto* a = new BezierTo();
    bool ok = a->initWithConfig(duration, config);
    // config_ holds absolute points until startWithTarget() turns them into offsets; absolute_
    // keeps the originals, which clone() and a later start need.
    if (ok) a->absolute_ = config;
    return autoreleasedIf(a, ok);
}

BezierTo* BezierTo::clone() const {
    return create(duration_, absolute_);
}
BezierBy* BezierTo::reverse() const {
    Log::line("BezierTo: a move to fixed points cannot be reversed");
    return nullptr;
}

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    // Relies on start_ from the base call just above. With the node at (10, 10), an end point of
    // (110, 10) becomes the offset (100, 0).
    config_.endPosition = absolute_.endPosition - start_;
    config_.controlPoint_1 = absolute_.controlPoint_1 - start_;
    config_.controlPoint_2 = absolute_.controlPoint_2 - start_;
}

void BezierTo::update(float t) {
    if (!target_) return;
    // Works from the start_ taken at the beginning and does not read the node again, so a move
    // running alongside is overwritten, not added.
    target_->setPosition(t >= 1 ? absolute_.endPosition : start_ + cubic(config_, t));
}

// TargetedAction

TargetedAction* TargetedAction::create(Node* target, FiniteTimeAction* action) {
    auto* a = new TargetedAction();
    return autoreleasedIf(a, a->initWithTarget(target, action));
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        Log::line("TargetedAction: needs a target and an action");
        return false;
    }
    initWithDuration(action->duration());
    forced_ = target;
    inner_ = action;
    return true;
}

TargetedAction* TargetedAction::clone() const {
    // The inner action is cloned too, since it holds running state of its own; the target node is
    // shared.
    return create(forced_.get(), static_cast<FiniteTimeAction*>(inner_->clone()));
}

FiniteTimeAction* TargetedAction::reverse() const {
    // An action without a reverse, such as BezierTo, gives null here, and that is passed on.
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(forced_.get(), r) : nullptr;
}

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(forced_.get());
}

void TargetedAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

bool TargetedAction::isDone() const {
    return inner_->isDone();
}

// Hands the inner action the raw dt, so that it keeps its own time and isDone() can rely on it.
// elapsed_ and firstTick_ are kept up by hand because the base step() is not called.
void TargetedAction::step(float dt) {
    elapsed_ += dt;
    firstTick_ = false;
    inner_->step(dt);
}

// Serves an outer action that drives this one by fraction; step() does not come through here.
void TargetedAction::update(float t) {
    inner_->update(t);
}

}  // namespace engine
