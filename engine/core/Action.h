#pragma once
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Node;

// Base of every action. The action manager calls step(dt) each frame until isDone().
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    virtual bool init() { return true; }
    // A fresh copy that has not started; running an action template several times uses copies.
    virtual Action* clone() const = 0;
    virtual void startWithTarget(Node* target) {
        target_ = target;
        originalTarget_ = target;
    }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    virtual void step(float dt) {}
    // t runs from 0 to 1 over the action's duration.
    virtual void update(float t) {}

    Node* target() const { return target_; }
    Node* originalTarget() const { return originalTarget_; }
    void setTarget(Node* t) { target_ = t; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

  protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

class FiniteTimeAction : public Action {
  public:
    // The action played backwards, autoreleased; nothing (with a log line) when it has none.
    virtual FiniteTimeAction* reverse() const;
    float duration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

  protected:
    float duration_ = 0;
};

// Runs the actions of every node; paused per node and, through the scheduler, with the director.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // Removed actions are stopped, so a composite stopped from its own callback goes no
    // further; a node being destroyed passes stopThem = false as it can no longer be touched.
    void removeAllActionsFromTarget(Node* target, bool stopThem = true);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    size_t numberOfRunningActionsInTarget(Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);
    size_t totalActions() const;

  private:
    struct Entry {
        std::vector<Action*> actions;  // retained; emptied slots are nullptr until purged
        bool paused = false;
        bool dirty = false;  // has emptied slots, listed in dirty_
        size_t order = 0;    // its place in order_
    };
    std::unordered_map<Node*, Entry> targets_;
    // Targets in the order they got their first action; a target that lost its last action
    // leaves a hole (nullptr) that the next compaction closes, so that removing one target
    // costs no walk over all of them.
    std::vector<Node*> order_;
    size_t holes_ = 0;
    std::vector<Node*> dirty_;
    bool updating_ = false;
    // Forgets the emptied slots of the targets that have some, and the targets left without
    // actions: its cost is in the targets that changed, not in all of them.
    void purge();
    void markDirty(Node* target, Entry& entry);
};

}  // namespace engine

namespace engine {

// An action that runs over a duration; update(t) is called with t from 0 to 1.
class ActionInterval : public FiniteTimeAction {
  public:
    bool initWithDuration(float d) {
        duration_ = d;
        elapsed_ = 0;
        firstTick_ = true;
        return true;
    }
    float elapsed() const { return elapsed_; }
    bool isDone() const override { return elapsed_ + 1e-4f >= duration_; }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        elapsed_ = 0;
        firstTick_ = true;
    }
    // Time runs from the first step: an action of d seconds is done after d seconds of frames.
    void step(float dt) override {
        if (firstTick_) {
            firstTick_ = false;
            elapsed_ = 0;
        }
        elapsed_ += dt;
        float t = duration_ > 0 ? elapsed_ / duration_ : 1.0f;
        // The frame that finishes the action lands exactly on its end state.
        if (elapsed_ + 1e-4f >= duration_) t = 1;
        update(t < 0 ? 0 : (t > 1 ? 1 : t));
    }

  protected:
    float elapsed_ = 0;
    bool firstTick_ = true;
};

// An action that happens at once: done after its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override {
        FiniteTimeAction::startWithTarget(target);
        done_ = false;
    }
    void step(float dt) override {
        done_ = true;
        update(1);
    }

  protected:
    bool done_ = false;
};

}  // namespace engine
