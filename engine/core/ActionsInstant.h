#pragma once
#include <functional>

#include "engine/core/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Actions that take no time: they act in the frame they are reached. Each create() hands back
// an autoreleased action, or nothing (with one log line) for an empty callback.

class CallFunc : public ActionInstant {
  public:
    static CallFunc* create(std::function<void()> fn);
    CallFunc* clone() const override;
    // A call has no direction: backwards it is the same call.
    CallFunc* reverse() const override;
    void update(float t) override;

  protected:
    std::function<void()> fn_;
};

// Calls back with the node that runs the action.
class CallFuncN : public ActionInstant {
  public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float t) override;

  protected:
    std::function<void(Node*)> fn_;
};

// Calls back with the node that runs the action and the data given at creation.
class CallFuncND : public ActionInstant {
  public:
    static CallFuncND* create(std::function<void(Node*, void*)> fn, void* data);
    CallFuncND* clone() const override;
    CallFuncND* reverse() const override;
    void update(float t) override;
    void* data() const { return data_; }

  protected:
    std::function<void(Node*, void*)> fn_;
    void* data_ = nullptr;
};

class Show : public ActionInstant {
  public:
    static Show* create();
    Show* clone() const override;
    FiniteTimeAction* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
  public:
    static Hide* create();
    Hide* clone() const override;
    FiniteTimeAction* reverse() const override;
    void update(float t) override;
};

class Place : public ActionInstant {
  public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    void update(float t) override;

  protected:
    Vec2 position_;
};

// Takes the node out of its parent; it lives on until the end of the frame.
class RemoveSelf : public ActionInstant {
  public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

  protected:
    bool cleanup_ = true;
};

}  // namespace engine
