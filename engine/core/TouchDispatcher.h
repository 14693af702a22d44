#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Touch.h"

namespace engine {

// Delivers touches: targeted delegates first, by priority (lower first; among equal
// priorities the one added last goes first, so a box opened over a screen wins), then the
// standard delegates with whatever was not swallowed.
class TouchDispatcher {
  public:
    void addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows);
    void addStandardDelegate(StandardTouchDelegate* d, int priority);
    void removeDelegate(const void* d);
    void removeAll();
    void setPriority(const void* d, int priority);
    bool isRegistered(const void* d) const;

    // Points are in design coordinates. Unknown ids in move/end are ignored.
    void touchesBegan(const std::vector<std::pair<int, Vec2>>& points);
    void touchesMoved(const std::vector<std::pair<int, Vec2>>& points);
    void touchesEnded(const std::vector<std::pair<int, Vec2>>& points);
    void touchesCancelled(const std::vector<std::pair<int, Vec2>>& points);

    void setDispatchEvents(bool on) { dispatchEvents_ = on; }
    bool isDispatchEvents() const { return dispatchEvents_; }
    size_t activeTouches() const { return touches_.size(); }

  private:
    struct Handler {
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        int priority = 0;
        bool swallows = false;
        unsigned long order = 0;
        bool removed = false;
        std::vector<int> claimed;  // touch ids
    };
    void insert(std::shared_ptr<Handler> h);
    void dispatch(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& points);
    std::vector<std::shared_ptr<Handler>> handlers_;
    std::map<int, RefPtr<Touch>> touches_;
    unsigned long counter_ = 0;
    bool dispatchEvents_ = true;
};

class KeyDispatcher {
  public:
    void addDelegate(KeyDelegate* d);
    void removeDelegate(KeyDelegate* d);
    void removeAll() { delegates_.clear(); }
    // Every delegate hears the key; the newest first.
    void dispatchBack();
    void dispatchMenu();

  private:
    std::vector<KeyDelegate*> delegates_;
};

class AccelerometerDispatcher {
  public:
    void addDelegate(AccelerometerDelegate* d);
    void removeDelegate(AccelerometerDelegate* d);
    void removeAll() { delegates_.clear(); }
    void dispatch(const Acceleration& a);

  private:
    std::vector<AccelerometerDelegate*> delegates_;
};

}  // namespace engine
