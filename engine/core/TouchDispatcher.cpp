/*
 * Tracks the fingers on the screen and passes each event to registered delegates. dispatch() first
 * brings touches_ up to date, then offers the touches to targeted handlers in list order, and last
 * gives what remains to the standard ones. A handler remembers the ids it claimed at the start of
 * a touch, and those ids route the later moves and the end. Callbacks may add or remove delegates,
 * so each dispatcher loops over a copy and checks that a delegate is still registered. Delegates
 * are held as raw pointers and must be removed before they are destroyed.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

namespace engine {

// Keeps handlers_ sorted as dispatch() needs it. With handlers at priorities 0 and 5, a new 5 goes
// between them and hears touches before the older 5.
void TouchDispatcher::insert(std::shared_ptr<Handler> h) {
    h->order = ++counter_;
    // Before every handler of the same or a higher priority value.
    auto pos = std::find_if(handlers_.begin(), handlers_.end(),
                            [&](const auto& o) { return o->priority >= h->priority; });
    handlers_.insert(pos, std::move(h));
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* d, int priority, bool swallows) {
    // A second registration is ignored, so it changes neither priority nor swallowing;
    // setPriority() changes the first.
    if (!d || isRegistered(d)) return;
    auto h = std::make_shared<Handler>();
    h->targeted = d;
    h->priority = priority;
    h->swallows = swallows;
    insert(std::move(h));
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* d, int priority) {
    if (!d || isRegistered(d)) return;
    auto h = std::make_shared<Handler>();
    h->standard = d;
    h->priority = priority;
    insert(std::move(h));
}

// Compares plain addresses, so d must come from the delegate pointer itself. With multiple
// inheritance, a pointer to the whole object can have a different address.
bool TouchDispatcher::isRegistered(const void* d) const {
    for (const auto& h : handlers_)
        if (!h->removed && (static_cast<const void*>(h->targeted) == d ||
                            static_cast<const void*>(h->standard) == d))
            return true;
    return false;
}

void TouchDispatcher::removeDelegate(const void* d) {
    for (auto it = handlers_.begin(); it != handlers_.end();) {
        auto& h = *it;
        if (static_cast<const void*>(h->targeted) == d ||
            static_cast<const void*>(h->standard) == d) {
            // A running dispatch() still holds this handler in its snapshot; the flag is what
            // stops further calls to it.
            h->removed = true;
            it = handlers_.erase(it);
        } else {
            ++it;
        }
    }
}

void TouchDispatcher::removeAll() {
    for (auto& h : handlers_) h->removed = true;
    handlers_.clear();
    // Fingers still down are forgotten: their later moves and ends are ignored until they touch
    // again.
    touches_.clear();
}

void TouchDispatcher::setPriority(const void* d, int priority) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
        // This copy of the shared pointer keeps the handler alive through the erase. The same
        // object goes back in, so touches it has claimed stay claimed.
        auto h = *it;
        if (static_cast<const void*>(h->targeted) == d ||
            static_cast<const void*>(h->standard) == d) {
            handlers_.erase(it);
            h->priority = priority;
            // Inserting again also puts it ahead of others with the same priority. The loop must
            // stop here, since the erase made its iterator invalid.
            insert(std::move(h));
            return;
        }
    }
}

void TouchDispatcher::touchesBegan(const std::vector<std::pair<int, Vec2>>& p) {
    dispatch(TouchPhase::Began, p);
}
void TouchDispatcher::touchesMoved(const std::vector<std::pair<int, Vec2>>& p) {
    dispatch(TouchPhase::Moved, p);
}
void TouchDispatcher::touchesEnded(const std::vector<std::pair<int, Vec2>>& p) {
    dispatch(TouchPhase::Ended, p);
}
void TouchDispatcher::touchesCancelled(const std::vector<std::pair<int, Vec2>>& p) {
    dispatch(TouchPhase::Cancelled, p);
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<std::pair<int, Vec2>>& points) {
    // Keep the touch objects and the handler list alive while callbacks change things.
    std::vector<RefPtr<Touch>> touches;
    for (const auto& [id, pos] : points) {
        auto it = touches_.find(id);
        if (phase == TouchPhase::Began) {
            if (it != touches_.end()) continue;  // already down
            auto* t = new Touch(id);
            t->begin(pos);
            // The map takes its own reference before the one from new is released, so t stays
            // valid.
            touches_[id] = t;
            t->release();
            touches.emplace_back(t);
        } else {
            if (it == touches_.end()) continue;
            it->second->setTouchInfo(pos);
            touches.push_back(it->second);
        }
    }
    // Finished touches leave the map before any callback; the local list keeps them alive until
    // the end of this call.
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        for (auto& t : touches) touches_.erase(t->getID());
    // With events switched off, positions and lifted fingers have still been recorded above.
    if (touches.empty() || !dispatchEvents_) return;

    std::vector<std::shared_ptr<Handler>> snapshot = handlers_;
    std::vector<Touch*> remaining;
    for (auto& t : touches) remaining.push_back(t.get());

    for (auto& h : snapshot) {
        if (!h->targeted) continue;
        for (auto it = remaining.begin(); it != remaining.end();) {
            // A callback for an earlier touch may have removed this handler. The touches left over
            // go on to the next one.
            if (h->removed) break;
            Touch* t = *it;
            bool claimed = false;
            if (phase == TouchPhase::Began) {
                if (h->targeted->touchBegan(t)) {
                    // A delegate that removes itself while claiming gets no later events, but the
                    // touch still counts as claimed below.
                    if (!h->removed) h->claimed.push_back(t->getID());
                    claimed = true;
                }
            } else {
                auto c = std::find(h->claimed.begin(), h->claimed.end(), t->getID());
                if (c != h->claimed.end()) {
                    claimed = true;
                    // The claim is dropped before the callback, so c is not used after code that
                    // could change the list.
                    if (phase != TouchPhase::Moved) h->claimed.erase(c);
                    if (phase == TouchPhase::Moved)
                        h->targeted->touchMoved(t);
                    else if (phase == TouchPhase::Ended)
                        h->targeted->touchEnded(t);
                    else
                        h->targeted->touchCancelled(t);
                }
            }
            // If fingers 1 and 2 land together and this handler swallows 1, later handlers see
            // only 2. Without swallowing, a claimed touch moves on and others may claim it too.
            if (claimed && h->swallows) {
                it = remaining.erase(it);
            } else {
                ++it;
            }
        }
        if (remaining.empty()) return;
    }

    for (auto& h : snapshot) {
        if (!h->standard || h->removed) continue;
        switch (phase) {
            case TouchPhase::Began:
                h->standard->touchesBegan(remaining);
                break;
            case TouchPhase::Moved:
                h->standard->touchesMoved(remaining);
                break;
            case TouchPhase::Ended:
                h->standard->touchesEnded(remaining);
                break;
            case TouchPhase::Cancelled:
                h->standard->touchesCancelled(remaining);
                break;
        }
    }
}

void KeyDispatcher::addDelegate(KeyDelegate* d) {
    if (d && std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end())
        delegates_.push_back(d);
}
void KeyDispatcher::removeDelegate(KeyDelegate* d) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), d), delegates_.end());
}
void KeyDispatcher::dispatchBack() {
    // Looping over a copy allows changes from a callback: a delegate removed by an earlier one is
    // skipped, and one added now waits for the next key.
    auto copy = delegates_;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        if (std::find(delegates_.begin(), delegates_.end(), *it) != delegates_.end())
            (*it)->keyBackClicked();
}
void KeyDispatcher::dispatchMenu() {
    auto copy = delegates_;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        if (std::find(delegates_.begin(), delegates_.end(), *it) != delegates_.end())
            (*it)->keyMenuClicked();
}

void AccelerometerDispatcher::addDelegate(AccelerometerDelegate* d) {
    if (d && std::find(delegates_.begin(), delegates_.end(), d) == delegates_.end())
        delegates_.push_back(d);
}
void AccelerometerDispatcher::removeDelegate(AccelerometerDelegate* d) {
    delegates_.erase(std::remove(delegates_.begin(), delegates_.end(), d), delegates_.end());
}
void AccelerometerDispatcher::dispatch(const Acceleration& a) {
    // Works like the key dispatch, but calls the delegates in the order they were added.
    auto copy = delegates_;
    for (auto* d : copy)
        if (std::find(delegates_.begin(), delegates_.end(), d) != delegates_.end())
            d->didAccelerate(a);
}

}  // namespace engine
