/*
 * Builds actions out of other actions by passing them slices of time. Both ways of driving a
 * composite, step with seconds and update with a fraction, end in advance, which steps the current
 * parts, stops those that finish and, where parts follow one another, gives the unused time to the
 * next. A part's callback may stop the whole composite, which clears target_; each advance
 * therefore checks target_ right after stepping a part and returns without touching its state
 * again. Parts are held by RefPtr and restarted in place, so one composite object serves one run
 * at a time.
 */
#include "engine/core/ActionsComposite.h"

#include <algorithm>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// Extra time given when a composite is told it is at its end, so that parts whose frame
// times add up a hair short still finish.
constexpr float kFinishSlack = 1e-3f;
// A repeated action much shorter than a frame runs at most this many rounds in one step.
constexpr int kMaxRoundsPerStep = 1000;

// The part of the last step that a just finished action did not use. An instant uses none.
float leftover(FiniteTimeAction* a, float given) {
    // A part of 0.3 s that has reached 0.4 s leaves 0.1 s. isDone() accepts an elapsed time up to
    // 1e-4 short of the duration, so the difference can be slightly negative and is held at 0.
    if (auto* iv = dynamic_cast<ActionInterval*>(a))
        return std::max(0.0f, iv->elapsed() - iv->duration());
    return given;
}

bool collect(const char* who, const std::vector<FiniteTimeAction*>& in,
             std::vector<RefPtr<FiniteTimeAction>>& out) {
    // Empty lists are refused because Sequence::startWithTarget uses the first part without
    // checking. On failure `out` is left as it was.
    if (in.empty()) {
        Log::line("%s: no actions", who);
        return false;
    }
    if (std::find(in.begin(), in.end(), nullptr) != in.end()) {
        Log::line("%s: a missing action in the list", who);
        return false;
    }
    out.assign(in.begin(), in.end());
    return true;
}

std::vector<FiniteTimeAction*> untilNull(std::initializer_list<FiniteTimeAction*> list) {
    std::vector<FiniteTimeAction*> v;
    for (FiniteTimeAction* a : list) {
        // A leading nullptr gives an empty list, which collect then refuses. Lists passed as a
        // vector do not come through here, so a nullptr in one is an error, not an end mark.
        if (!a) break;
        v.push_back(a);
    }
    return v;
}

std::vector<FiniteTimeAction*> clones(const std::vector<RefPtr<FiniteTimeAction>>& in) {
    std::vector<FiniteTimeAction*> v;
    for (const auto& a : in) v.push_back(static_cast<FiniteTimeAction*>(a->clone()));
    return v;
}

}  // namespace

void CompositeAction::step(float dt) {
    // Replaces the interval's own step: the parts need seconds, not a fraction, and elapsed_ may
    // run past duration_ so that leftover can tell an enclosing composite how much was unused.
    firstTick_ = false;
    elapsed_ += dt;
    advance(dt);
}

void CompositeAction::update(float t) {
    // Turns the fraction into the seconds still to run. With a duration of 2 and 0.5 elapsed, t =
    // 0.75 gives a goal of 1.5 and a delta of 1.
    float goal = std::clamp(t, 0.0f, 1.0f) * duration_;
    float delta = goal - elapsed_;
    if (t >= 1) {
        // The slack goes to the parts only. Adding it to elapsed_ would make it look like unused
        // time.
        elapsed_ = std::max(elapsed_, duration_);
        advance(std::max(delta, 0.0f) + kFinishSlack);
        return;
    }
    // A t that stands still or falls back, as an easing curve may produce, is ignored; the parts
    // wait until t passes the furthest point reached.
    if (delta <= 0) return;
    elapsed_ = goal;
    advance(delta);
}

// Sequence

Sequence* Sequence::createFromList(std::initializer_list<FiniteTimeAction*> list) {
    return create(untilNull(list));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    return autoreleasedIf(s, s->initWithActions(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    if (!collect("Sequence", actions, actions_)) return false;
    float total = 0;
    // Instants keep the default duration of 0 and add nothing.
    for (auto& a : actions_) total += a->duration();
    initWithDuration(total);
    return true;
}

Sequence* Sequence::clone() const {
    return create(clones(actions_));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> v;
    // The order is turned round as well as each part. One part that cannot be reversed makes the
    // whole result nullptr.
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) return nullptr;
        v.push_back(r);
    }
    return create(v);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    index_ = 0;
    // Later parts are started by advance when their turn comes, so each starts from the state in
    // which the previous one left the node.
    actions_[0]->startWithTarget(target);
}

void Sequence::stop() {
    // Only the current part can be running. Its target() is null if it has already been stopped,
    // and index_ is past the end once all parts are done.
    if (index_ < actions_.size() && actions_[index_]->target()) actions_[index_]->stop();
    ActionInterval::stop();
}

void Sequence::advance(float dt) {
    float remaining = dt;
    while (index_ < actions_.size()) {
        FiniteTimeAction* a = actions_[index_].get();
        // With parts of 0.3 s and 0.5 s and a step of 0.4 s, the first finishes, leaves 0.1 s, and
        // the second starts and runs 0.1 s. A remainder of 0 is still passed on, so an instant
        // that follows happens in the same frame.
        a->step(remaining);
        if (!target_) return;
        if (!a->isDone()) return;
        remaining = leftover(a, remaining);
        a->stop();
        if (++index_ < actions_.size()) actions_[index_]->startWithTarget(target_);
    }
}

// Spawn

Spawn* Spawn::createFromList(std::initializer_list<FiniteTimeAction*> list) {
    return create(untilNull(list));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    return autoreleasedIf(s, s->initWithActions(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    return create(std::vector<FiniteTimeAction*>{one, two});
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
    if (!collect("Spawn", actions, actions_)) return false;
    float longest = 0;
    for (auto& a : actions_) longest = std::max(longest, a->duration());
    initWithDuration(longest);
    return true;
}

Spawn* Spawn::clone() const {
    return create(clones(actions_));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> v;
    for (const auto& a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) return nullptr;
        v.push_back(r);
    }
    return create(v);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Flags and count are set before any part starts and must agree: remaining_ is the number of
    // true flags, and isDone() reads only remaining_.
    running_.assign(actions_.size(), true);
    remaining_ = actions_.size();
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (i < running_.size() && running_[i]) {
            // Cleared before the call, so a nested stop() does not stop this part again.
            running_[i] = false;
            actions_[i]->stop();
        }
    }
    remaining_ = 0;
    ActionInterval::stop();
}

void Spawn::advance(float dt) {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!running_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        // Each part gets the full dt, as they run side by side. With parts of 1 s and 3 s, a step
        // of 4 s finishes both, and an enclosing Sequence finds 1 s left over from this action's
        // own elapsed time.
        a->step(dt);
        if (!target_) return;
        if (a->isDone()) {
            running_[i] = false;
            --remaining_;
            a->stop();
        }
    }
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    auto* r = new Repeat();
    return autoreleasedIf(r, r->initWithAction(action, times));
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned times) {
    if (!action || times == 0) {
        Log::line("Repeat: needs an action and at least one round");
        return false;
    }
    inner_ = action;
    times_ = times;
    // A zero count was refused above, so at least one round runs.
    initWithDuration(action->duration() * static_cast<float>(times));
    return true;
}

Repeat* Repeat::clone() const {
    return create(static_cast<FiniteTimeAction*>(inner_->clone()), times_);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (done_ < times_ && inner_->target()) inner_->stop();
    ActionInterval::stop();
}

void Repeat::advance(float dt) {
    float remaining = dt;
    while (done_ < times_) {
        inner_->step(remaining);
        if (!target_) return;
        if (!inner_->isDone()) return;
        // The same inner action is restarted for every round. With 0.5 s, 3 rounds and a step of
        // 1.2 s, two rounds finish, leaving 0.7 s and then 0.2 s, and the third is 0.2 s in. After
        // the last round it is not restarted.
        remaining = leftover(inner_.get(), remaining);
        inner_->stop();
        if (++done_ < times_) inner_->startWithTarget(target_);
    }
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
    auto* r = new RepeatForever();
    return autoreleasedIf(r, r->initWithAction(action));
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) {
        Log::line("RepeatForever: no action");
        return false;
    }
    inner_ = action;
    // The duration of one round only. isDone() stays false, so a Sequence never gets past this
    // part.
    initWithDuration(action->duration());
    return true;
}

RepeatForever* RepeatForever::clone() const {
    return create(static_cast<ActionInterval*>(inner_->clone()));
}

RepeatForever* RepeatForever::reverse() const {
    // The cast also turns a nullptr, or a reversed action that is not an interval, into nullptr.
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->target()) inner_->stop();
    ActionInterval::stop();
}

void RepeatForever::advance(float dt) {
    float remaining = dt;
    // At the cap the rest of the time is dropped: a 0.0001 s action given 0.5 s stops after 1000
    // rounds with about 0.4 s unused.
    for (int round = 0; round < kMaxRoundsPerStep; ++round) {
        inner_->step(remaining);
        if (!target_) return;
        if (!inner_->isDone()) return;
        remaining = leftover(inner_.get(), remaining);
        inner_->stop();
        ++done_;
        inner_->startWithTarget(target_);
        // An action without duration uses up no time, so the loop would otherwise spin to the cap.
        // It has been restarted and waits for the next call.
        if (inner_->duration() <= 0) return;
    }
}

}  // namespace engine
