#pragma once
#include <climits>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

using SchedulerFunc = std::function<void(float)>;
constexpr unsigned kRepeatForever = UINT_MAX - 1;

// Runs per-frame updates and timers. Everything it calls runs on the main thread; other
// threads hand work over with performInMainThread(). Removing or adding entries from inside
// a callback is safe: a removed entry is not called again, an added one starts next frame.
class Scheduler {
  public:
    Scheduler();
    ~Scheduler();

    // A timer under `key` for `target`: first call after `delay` (or after `interval` when
    // delay is 0), then every `interval` seconds, `repeat` more times (kRepeatForever: until
    // unscheduled). Scheduling an existing key again only changes its interval.
    void schedule(SchedulerFunc fn, void* target, const std::string& key, float interval,
                  unsigned repeat, float delay, bool paused);
    void schedule(SchedulerFunc fn, void* target, const std::string& key, float interval,
                  bool paused) {
        schedule(std::move(fn), target, key, interval, kRepeatForever, 0, paused);
    }
    void scheduleOnce(SchedulerFunc fn, void* target, const std::string& key, float delay,
                      bool paused) {
        schedule(std::move(fn), target, key, 0, 0, delay, paused);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // Per-frame update; lower priority runs first.
    void scheduleUpdate(SchedulerFunc fn, void* target, int priority, bool paused);
    void unscheduleUpdate(void* target);

    void unscheduleAllForTarget(void* target);
    void unscheduleAll();

    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    // One frame: updates by priority, then timers.
    void update(float dt);

    // Thread-safe: queues a call for the main thread's next frame.
    void performInMainThread(std::function<void()> fn);
    // Runs the queued calls; the director calls this every frame, paused or not.
    void runMainThreadQueue();
    // Drops the queued calls without running them.
    void clearMainThreadQueue();

    size_t timerCount() const;

  private:
    struct Timer {
        void* target;
        std::string key;
        SchedulerFunc fn;
        double interval;
        double delay;
        unsigned repeat;
        unsigned fired = 0;
        double elapsed = 0;
        bool started = false;  // the delay has passed
        bool removed = false;
        bool fresh = true;  // added during this frame
    };
    struct Update {
        void* target;
        SchedulerFunc fn;
        int priority;
        bool removed = false;
        bool fresh = true;
    };
    bool targetPaused(void* target) const;
    void purgeRemoved();

    std::list<Timer> timers_;
    std::list<Update> updates_;
    std::unordered_map<void*, bool> paused_;
    bool inUpdate_ = false;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace engine
