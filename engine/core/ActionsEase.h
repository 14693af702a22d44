#pragma once
#include "engine/core/Action.h"

namespace engine {

// Eases: each create() hands back an autoreleased action, or nothing (with one log line) for
// a missing inner action or a rate that is not positive.

// Runs an inner action on a bent clock: update(t) passes rate(t) on to the inner action.
class EaseRateAction : public ActionInterval {
  public:
    bool initWithAction(ActionInterval* inner, float rate);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }
    float rate() const { return rate_; }

  protected:
    virtual float ease(float t) const = 0;
    RefPtr<ActionInterval> inner_;
    float rate_ = 1;
};

// Starts slowly: t^rate.
class EaseIn : public EaseRateAction {
  public:
    static EaseIn* create(ActionInterval* inner, float rate);
    EaseIn* clone() const override;
    FiniteTimeAction* reverse() const override;

  protected:
    float ease(float t) const override;
};

// Ends slowly: t^(1/rate).
class EaseOut : public EaseRateAction {
  public:
    static EaseOut* create(ActionInterval* inner, float rate);
    EaseOut* clone() const override;
    FiniteTimeAction* reverse() const override;

  protected:
    float ease(float t) const override;
};

// Slow at both ends.
class EaseInOut : public EaseRateAction {
  public:
    static EaseInOut* create(ActionInterval* inner, float rate);
    EaseInOut* clone() const override;
    EaseInOut* reverse() const override;

  protected:
    float ease(float t) const override;
};

}  // namespace engine
