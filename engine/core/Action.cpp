#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/platform/Log.h"

namespace engine {

FiniteTimeAction* FiniteTimeAction::reverse() const {
    Log::line("Action: this action cannot be reversed");
    return nullptr;
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    for (auto& [node, entry] : targets_)
        for (Action* a : entry.actions)
            if (a) a->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = targets_.find(target);
    if (it == targets_.end()) {
        it = targets_.emplace(target, Entry{}).first;
        it->second.paused = paused;
        order_.push_back(target);
    }
    action->retain();
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& [node, entry] : targets_) {
        for (auto& a : entry.actions) {
            if (a == action) {
                a = nullptr;
                action->stop();
                action->release();
                if (!updating_) purge();
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target, bool stopThem) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& a : it->second.actions) {
        if (a) {
            Action* gone = a;
            a = nullptr;
            if (stopThem) gone->stop();
            gone->release();
        }
    }
    if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& a : it->second.actions) {
        if (a && a->tag() == tag) {
            Action* gone = a;
            a = nullptr;
            gone->stop();
            gone->release();
            break;
        }
    }
    if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (Action* a : it->second.actions)
        if (a && a->tag() == tag) return a;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return 0;
    return std::count_if(it->second.actions.begin(), it->second.actions.end(),
                         [](Action* a) { return a != nullptr; });
}

size_t ActionManager::totalActions() const {
    size_t n = 0;
    for (auto& [node, entry] : targets_)
        n += std::count_if(entry.actions.begin(), entry.actions.end(),
                           [](Action* a) { return a != nullptr; });
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

void ActionManager::purge() {
    for (auto it = targets_.begin(); it != targets_.end();) {
        auto& v = it->second.actions;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        if (v.empty()) {
            order_.erase(std::remove(order_.begin(), order_.end(), it->first), order_.end());
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Index loops: callbacks may add actions or targets while we run.
    for (size_t ti = 0; ti < order_.size(); ++ti) {
        Node* node = order_[ti];
        auto it = targets_.find(node);
        if (it == targets_.end() || it->second.paused) continue;
        // A node freed earlier in this frame has only emptied slots left: never touch it.
        auto& acts = it->second.actions;
        if (std::all_of(acts.begin(), acts.end(), [](Action* a) { return a == nullptr; })) continue;
        RefPtr<Node> keep(node);  // a callback may remove the node from its parent
        for (size_t ai = 0; ai < it->second.actions.size(); ++ai) {
            Action* a = targets_[node].actions[ai];
            if (!a) continue;
            a->retain();
            a->step(dt);
            auto& slot = targets_[node].actions[ai];
            if (slot == a && a->isDone()) {
                a->stop();
                slot = nullptr;
                a->release();
            }
            a->release();
            if (targets_[node].paused) break;
        }
    }
    updating_ = false;
    purge();
}

}  // namespace engine
