/*
 * Keeps running actions in one entry per node and steps them in update, node by node, in the order
 * the nodes got their first action. addAction retains an action and starts it; removal or a
 * finished step empties its slot and releases it. Emptied slots stay as nullptr until purge, which
 * waits for the end of update so that the index loops there keep their places. targets_, order_
 * and dirty_ refer to the same nodes and must change together.
 */
#include "engine/core/Action.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/platform/Log.h"

namespace engine {

// Fallback for actions without an override. Composites and eases check for this nullptr and pass
// it on as their own result.
FiniteTimeAction* FiniteTimeAction::reverse() const {
    Log::line("Action: this action cannot be reversed");
    return nullptr;
}

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Drops the references taken in addAction. stop() is not called, and emptied slots are
    // skipped.
    for (auto& [node, entry] : targets_)
        for (Action* a : entry.actions)
            if (a) a->release();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    auto it = targets_.find(target);
    // The paused argument counts only for a node without an entry; a later action joins the
    // existing entry and shares its current pause state.
    if (it == targets_.end()) {
        it = targets_.emplace(target, Entry{}).first;
        it->second.paused = paused;
        it->second.order = order_.size();
        order_.push_back(target);
    }
    action->retain();
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // The action knows its target while it runs; look there first.
    auto removeFrom = [&](Node* node, Entry& entry) {
        for (auto& a : entry.actions) {
            if (a == action) {
                // Emptied before stop(), so a callback that removes the same action again does not
                // find this slot and release it twice. purge may erase the entry, so the lambda
                // returns at once and its callers touch no iterator afterwards.
                a = nullptr;
                markDirty(node, entry);
                action->stop();
                action->release();
                if (!updating_) purge();
                return true;
            }
        }
        return false;
    };
    // stop() clears target() but leaves originalTarget(), which is why the latter is asked. It
    // serves only as a map key here and is not dereferenced.
    if (Node* target = action->originalTarget()) {
        auto it = targets_.find(target);
        if (it != targets_.end() && removeFrom(it->first, it->second)) return;
    }
    for (auto& [node, entry] : targets_)
        if (removeFrom(node, entry)) return;
}

void ActionManager::removeAllActionsFromTarget(Node* target, bool stopThem) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& a : it->second.actions) {
        if (a) {
            Action* gone = a;
            a = nullptr;
            markDirty(target, it->second);
            if (stopThem) gone->stop();
            gone->release();
        }
    }
    // Done after the loop, because purge erases from the vector being walked.
    if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (auto& a : it->second.actions) {
        if (a && a->tag() == tag) {
            Action* gone = a;
            a = nullptr;
            markDirty(target, it->second);
            gone->stop();
            gone->release();
            // Only the first match in the order of adding goes; others with the same tag keep
            // running.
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

void ActionManager::markDirty(Node* target, Entry& entry) {
    // The flag keeps a node from being listed twice, however many slots it loses before the purge.
    if (entry.dirty) return;
    entry.dirty = true;
    dirty_.push_back(target);
}

void ActionManager::purge() {
    // A slot emptied by a callback below is listed again and handled in this same loop.
    for (size_t i = 0; i < dirty_.size(); ++i) {
        auto it = targets_.find(dirty_[i]);
        if (it == targets_.end()) continue;
        Entry& entry = it->second;
        entry.dirty = false;
        auto& v = entry.actions;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
        if (v.empty()) {
            // Erasing the element would shift every later node and make their stored order wrong,
            // so a hole is left.
            order_[entry.order] = nullptr;
            ++holes_;
            targets_.erase(it);
        }
    }
    dirty_.clear();
    // Close the holes once they are half of the order: each removal pays for its share.
    if (holes_ > 0 && holes_ * 2 >= order_.size()) {
        size_t kept = 0;
        for (Node* node : order_) {
            if (!node) continue;
            // With 4 places and 1 hole nothing moves (2 < 4). With 2 holes, [A, hole, B, hole]
            // becomes [A, B] and the order stored for B goes from 2 to 1. Writing never passes
            // reading, so this works in place.
            targets_[node].order = kept;
            order_[kept++] = node;
        }
        order_.resize(kept);
        holes_ = 0;
    }
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Index loops: callbacks may add actions or targets while we run. Entries stay where they
    // are in the map (nothing is erased before the purge below), so a reference to one holds.
    for (size_t ti = 0; ti < order_.size(); ++ti) {
        Node* node = order_[ti];
        if (!node) continue;
        auto it = targets_.find(node);
        if (it == targets_.end() || it->second.paused) continue;
        Entry& entry = it->second;
        // A node freed earlier in this frame has only emptied slots left: never touch it.
        if (std::all_of(entry.actions.begin(), entry.actions.end(),
                        [](Action* a) { return a == nullptr; }))
            continue;
        RefPtr<Node> keep(node);  // a callback may remove the node from its parent
        // The size is read again each turn, so an action that a callback adds to this node is
        // stepped in this same pass.
        for (size_t ai = 0; ai < entry.actions.size(); ++ai) {
            Action* a = entry.actions[ai];
            if (!a) continue;
            // Keeps the action alive if its own step gets it removed and the manager's reference
            // is released.
            a->retain();
            a->step(dt);
            // Looked up again because step may have added actions and moved the vector's storage.
            // If the slot no longer holds the action, whoever emptied it has already released the
            // manager's reference.
            auto& slot = entry.actions[ai];
            if (slot == a && a->isDone()) {
                a->stop();
                slot = nullptr;
                markDirty(node, entry);
                a->release();
            }
            a->release();
            // A pause made by a callback takes effect at once: the node's remaining actions wait.
            if (entry.paused) break;
        }
    }
    updating_ = false;
    purge();
}

}  // namespace engine
