#pragma once
#include <initializer_list>
#include <vector>

#include "engine/core/Action.h"

namespace engine {

// Actions made of other actions. They are driven by step(dt) and hand the time a finished part
// did not use on to the next part in the same frame, so nested sequences, spawns and repeats
// take exactly the sum (or the longest) of their parts. Each stops as soon as a part's callback
// stops it (for example by stopping the node's actions or removing the node).
class CompositeAction : public ActionInterval {
  public:
    void step(float dt) override;
    // t * duration seconds from the start; time does not run backwards.
    void update(float t) override;

  protected:
    // Runs the parts dt more seconds, or until one of them stops this action.
    virtual void advance(float dt) = 0;
};

// The parts one after another. create(a, b, c, nullptr): the list ends at the first nullptr.
class Sequence : public CompositeAction {
  public:
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More... more) {
        return createFromList({first, more...});
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return index_ >= actions_.size(); }
    const std::vector<RefPtr<FiniteTimeAction>>& actions() const { return actions_; }

  protected:
    static Sequence* createFromList(std::initializer_list<FiniteTimeAction*> list);
    void advance(float dt) override;
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    size_t index_ = 0;
};

// The parts together; done when the longest is.
class Spawn : public CompositeAction {
  public:
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More... more) {
        return createFromList({first, more...});
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    static Spawn* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return remaining_ == 0; }

  protected:
    static Spawn* createFromList(std::initializer_list<FiniteTimeAction*> list);
    void advance(float dt) override;
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> running_;
    size_t remaining_ = 0;
};

// One action `times` times over (at least once); relative actions go on from where the
// previous round ended.
class Repeat : public CompositeAction {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool initWithAction(FiniteTimeAction* action, unsigned times);
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return done_ >= times_; }
    unsigned completedRounds() const { return done_; }

  protected:
    void advance(float dt) override;
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
    unsigned done_ = 0;
};

// Repeats an action until it is stopped. An action that takes no time runs once a frame.
class RepeatForever : public CompositeAction {
  public:
    static RepeatForever* create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    unsigned completedRounds() const { return done_; }

  protected:
    void advance(float dt) override;
    RefPtr<ActionInterval> inner_;
    unsigned done_ = 0;
};

}  // namespace engine
