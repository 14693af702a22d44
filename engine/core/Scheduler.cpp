/*
 * Keeps two lists, per-frame updates and keyed timers, and calls their functions from update().
 * Unscheduling only marks an entry; purgeRemoved() erases it at once, or after the outermost
 * update() when one is running, so loops and running callbacks never lose their entry. Pause state
 * is kept per target in paused_ and shared by the target's updates and timers. A separate queue
 * behind a mutex takes calls from other threads; the lists themselves have no lock and belong to
 * the main thread.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {
namespace {
// Frame steps of 1/60 s add up to a little less than whole seconds in floating point.
constexpr double kEpsilon = 1e-4;
}  // namespace

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

bool Scheduler::targetPaused(void* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

void Scheduler::schedule(SchedulerFunc fn, void* target, const std::string& key, float interval,
                         unsigned repeat, float delay, bool paused) {
    for (auto& t : timers_) {
        // A removed entry does not count, so a key unscheduled during a frame can be scheduled
        // again in the same frame as a new timer.
        if (!t.removed && t.target == target && t.key == key) {
            t.interval = interval;
            return;
        }
    }
    Timer t{target, key, std::move(fn), std::max(0.0f, interval), std::max(0.0f, delay), repeat};
    t.started = t.delay <= 0;
    timers_.push_back(std::move(t));
    // Only the first registration sets the pause state. A target that already has one keeps it,
    // whatever paused says here.
    if (!paused_.count(target)) paused_[target] = paused;
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.removed = true;
    if (!inUpdate_) purgeRemoved();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    for (auto& t : timers_)
        if (!t.removed && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(SchedulerFunc fn, void* target, int priority, bool paused) {
    for (auto& u : updates_)
        if (!u.removed && u.target == target) return;
    Update u{target, std::move(fn), priority};
    // Goes in before the first larger priority, so equal priorities run in the order they were
    // added: a new 0 among 0, 0, 5 lands just before the 5.
    auto pos = std::find_if(updates_.begin(), updates_.end(),
                            [&](const Update& o) { return o.priority > priority; });
    updates_.insert(pos, std::move(u));
    if (!paused_.count(target)) paused_[target] = paused;
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.removed = true;
    if (!inUpdate_) purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.removed = true;
    for (auto& u : updates_)
        if (u.target == target) u.removed = true;
    // Forgets the pause state too, so the next registration for this address starts from its own
    // paused argument.
    paused_.erase(target);
    if (!inUpdate_) purgeRemoved();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t.removed = true;
    for (auto& u : updates_) u.removed = true;
    paused_.clear();
    if (!inUpdate_) purgeRemoved();
}

void Scheduler::pauseTarget(void* target) {
    paused_[target] = true;
}
void Scheduler::resumeTarget(void* target) {
    paused_[target] = false;
}
bool Scheduler::isTargetPaused(void* target) const {
    return targetPaused(target);
}

void Scheduler::purgeRemoved() {
    timers_.remove_if([](const Timer& t) { return t.removed; });
    updates_.remove_if([](const Update& u) { return u.removed; });
}

void Scheduler::clearMainThreadQueue() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.clear();
}

size_t Scheduler::timerCount() const {
    // Entries marked during a running update() are still in the list and must be left out.
    return std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.removed; });
}

void Scheduler::update(float dt) {
    // A callback may call update() again. Only the outermost call purges, because its loops still
    // hold positions in the lists.
    bool outer = !inUpdate_;
    inUpdate_ = true;
    // Entries present now may run this frame. One added by a callback keeps fresh set and is
    // skipped even if the loop reaches it.
    for (auto& u : updates_) u.fresh = false;
    for (auto& t : timers_) t.fresh = false;

    for (auto& u : updates_) {
        if (u.removed || u.fresh || targetPaused(u.target)) continue;
        u.fn(dt);
    }
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        Timer& t = *it;
        if (t.removed || t.fresh || targetPaused(t.target)) continue;
        t.elapsed += dt;
        if (!t.started) {
            // The first call after a delay waits for the delay alone; the interval counts from
            // then on.
            if (t.elapsed + kEpsilon < t.delay) continue;
            t.started = true;
            double passed = t.elapsed;
            t.elapsed -= t.delay;
            ++t.fired;
            // The first call is counted as well: repeat 0 ends after one call, repeat 2 after
            // three. Marking before the call lets the callback schedule the same key again.
            if (t.repeat != kRepeatForever && t.fired > t.repeat) t.removed = true;
            t.fn(static_cast<float>(passed));
            continue;
        }
        if (t.elapsed + kEpsilon < t.interval) continue;
        double passed = t.elapsed;
        // A timer fires at most once per frame and carries the rest over: 0.25 s elapsed with an
        // interval of 0.1 s leaves 0.15 s, so it fires again next frame. The floor at 0 covers a
        // call made slightly early through kEpsilon.
        t.elapsed = t.interval > 0 ? std::max(0.0, t.elapsed - t.interval) : 0.0;
        ++t.fired;
        if (t.repeat != kRepeatForever && t.fired > t.repeat) t.removed = true;
        t.fn(static_cast<float>(passed));
    }
    if (outer) {
        inUpdate_ = false;
        purgeRemoved();
    }
}

void Scheduler::performInMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(fn));
}

void Scheduler::runMainThreadQueue() {
    std::vector<std::function<void()>> run;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The calls run without the lock, so one of them may call performInMainThread(); that new
        // call waits for the next run.
        run.swap(queue_);
    }
    for (auto& fn : run) fn();
}

}  // namespace engine
