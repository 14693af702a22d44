/*
 * Bends the timing of an inner action. The ease is itself the interval that is stepped: its own
 * clock yields t from 0 to 1, ease(t) reshapes it, and the inner action receives only update
 * calls, never step. Starting and stopping are passed on so that the inner action has its target
 * during the run.
 */
#include "engine/core/ActionsEase.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

bool EaseRateAction::initWithAction(ActionInterval* inner, float rate) {
    if (!inner) {
        Log::line("Ease: no inner action");
        return false;
    }
    // Written as a negation so that NaN is refused too. EaseOut divides by the rate, so zero must
    // not get through.
    if (!(rate > 0) || !std::isfinite(rate)) {
        Log::line("Ease: rate %g refused", rate);
        return false;
    }
    initWithDuration(inner->duration());
    inner_ = inner;
    rate_ = rate;
    return true;
}

void EaseRateAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void EaseRateAction::stop() {
    inner_->stop();
    ActionInterval::stop();
}

void EaseRateAction::update(float t) {
    // The end bypasses the curve: exactly 1 is what makes an inner composite finish its parts.
    inner_->update(t >= 1 ? 1 : ease(t));
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
    auto* a = new EaseIn();
    return autoreleasedIf(a, a->initWithAction(inner, rate));
}
EaseIn* EaseIn::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone()), rate_);
}
FiniteTimeAction* EaseIn::reverse() const {
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? EaseOut::create(r, rate_) : nullptr;
}
float EaseIn::ease(float t) const {
    // At rate 2, t = 0.5 gives 0.25: a slow start for rates above 1.
    return std::pow(t, rate_);
}

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
    auto* a = new EaseOut();
    return autoreleasedIf(a, a->initWithAction(inner, rate));
}
EaseOut* EaseOut::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone()), rate_);
}
FiniteTimeAction* EaseOut::reverse() const {
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? EaseIn::create(r, rate_) : nullptr;
}
float EaseOut::ease(float t) const {
    // At rate 2, t = 0.25 gives 0.5: a fast start for rates above 1.
    return std::pow(t, 1 / rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* inner, float rate) {
    auto* a = new EaseInOut();
    return autoreleasedIf(a, a->initWithAction(inner, rate));
}
EaseInOut* EaseInOut::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone()), rate_);
}
EaseInOut* EaseInOut::reverse() const {
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? create(r, rate_) : nullptr;
}
float EaseInOut::ease(float t) const {
    // Each half of the time covers half of the way. At rate 2, t = 0.25 gives 0.125 and t = 0.75
    // gives 0.875, and both formulas meet at 0.5. This symmetry lets reverse() keep the same
    // curve.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1 - 0.5f * std::pow(2 - t, rate_);
}

}  // namespace engine
