/*
 * Implements the scene tree: parent links, drawing order, transforms from local to world space,
 * lifecycle callbacks and the drawing walk. Timers and actions live in the director's scheduler
 * and action manager with the node as their target; the node passes on whether it is running,
 * resumes them in onEnter, pauses them in onExit and drops them in cleanup. A parent holds one
 * reference to each child, taken in addChild and handed to the autorelease pool in detachChild.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Action.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
// Shared by all nodes and raised on each add or reorder; it decides the order of siblings with
// equal z.
unsigned long g_arrival = 0;
Scheduler& scheduler() {
    return *Director::getInstance()->getScheduler();
}
ActionManager& actions() {
    return *Director::getInstance()->getActionManager();
}
}  // namespace

Node::Node() = default;

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::~Node() {
    // Scheduled callbacks capture a bare pointer to the node, so its timers and actions must go
    // before its memory does.
    actions().removeAllActionsFromTarget(this, false);
    scheduler().unscheduleAllForTarget(this);
    for (Node* c : children_) {
        // A child retained elsewhere outlives this node, so its parent link is cleared before the
        // reference is dropped.
        c->parent_ = nullptr;
        c->release();
    }
}

void Node::addChild(Node* child) {
    // The null checks only make it possible to read the child's z and tag; the three-argument
    // overload reports a null child.
    addChild(child, child ? child->z_ : 0, child ? child->tag_ : kInvalidTag);
}
void Node::addChild(Node* child, int z) {
    addChild(child, z, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child) {
        Log::line("Node: addChild of nothing ignored");
        return;
    }
    // A node sits in one parent's list at a time. To move it, remove it from the old parent first,
    // with cleanup false to keep its timers and actions.
    if (child->parent_) {
        Log::line("Node: addChild of a node that already has a parent ignored");
        return;
    }
    if (child == this) return;
    child->retain();
    child->parent_ = this;
    child->z_ = z;
    child->tag_ = tag;
    child->arrival_ = ++g_arrival;
    children_.push_back(child);
    childrenDirty_ = true;
    // Under a running parent the child enters at once. Otherwise it waits for the parent's own
    // onEnter to reach it.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // Exit callbacks run while parent_ is still set, so the child can still reach its parent from
    // them.
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    // From the back: removing every child goes last to first, so each removal finds its child
    // at once instead of walking the whole list.
    auto it = std::find(children_.rbegin(), children_.rend(), child);
    // A reverse iterator's base() is one past its element, hence the step. In A, B, C with B
    // found, it.base() is C and next(it).base() is B.
    children_.erase(std::next(it).base());
    // The pool drops our reference at the end of the frame, so code still on the stack
    // (a callback of the removed node itself) can finish.
    child->autorelease();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* c = getChildByTag(tag)) removeChild(c, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), cleanup);
}

Node* Node::getChildByTag(int tag) const {
    // Untagged nodes carry this value, so searching for it would match an arbitrary untagged
    // child.
    if (tag == kInvalidTag) return nullptr;
    // With duplicate tags the first in the list's present order wins, and that list may not have
    // been sorted since the last change.
    for (Node* c : children_)
        if (c->tag_ == tag) return c;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    // Lower z comes first, then earlier arrival. Pairs (z 0, arrival 5), (0, 2), (-1, 9) end up as
    // (-1, 9), (0, 2), (0, 5).
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
    });
    childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

void Node::reorderChild(Node* child, int z) {
    if (!child || child->parent_ != this) return;
    child->z_ = z;
    // A fresh arrival number puts the child after siblings of equal z, so it is drawn over them
    // even if its z did not change.
    child->arrival_ = ++g_arrival;
    childrenDirty_ = true;
}

void Node::setLocalZOrder(int z) {
    // The parent has to mark its list for sorting, so the change goes through it; a node without a
    // parent just stores the value.
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        z_ = z;
    }
}

AffineTransform Node::nodeToParentTransform() const {
    Vec2 ap = getAnchorPointInPoints();
    float rad = rotation_ * static_cast<float>(M_PI) / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    AffineTransform t;
    t.a = cs * scaleX_;
    // The minus sign makes positive angles clockwise with y pointing up: at 90 degrees, (1, 0)
    // maps to (0, -1).
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 pos = position_;
    // Shifting by the anchor puts the lower-left corner at the position when unscaled and
    // unrotated. For width 100, anchor 0.5, position 10 and scale 2, the pivot is 60 and tx is 60
    // - 100 = -40, so the node spans -40 to 160.
    if (ignoreAnchor_) pos += ap;
    // Rotate and scale about the anchor point, then move the anchor to the position.
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor acts after everything below it, so it goes on the left of concat.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

// If this node or an ancestor has a scale of 0, the inverse falls back to identity and the world
// point comes back unchanged.
Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return nodeToWorldTransform().apply(local);
}

// Covers the node's own content size only; children reaching outside it are not counted.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    actions().addAction(action, this, !running_);
    return action;
}
void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actions().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, const_cast<Node*>(this));
}
size_t Node::getNumberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::scheduleUpdate(int priority) {
    scheduler().scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}
void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, SchedulerFunc fn, float interval, unsigned repeat,
                    float delay) {
    scheduler().schedule(std::move(fn), this, key, interval, repeat, delay, !running_);
}
void Node::scheduleOnce(const std::string& key, SchedulerFunc fn, float delay) {
    scheduler().scheduleOnce(std::move(fn), this, key, delay, !running_);
}
void Node::unschedule(const std::string& key) {
    scheduler().unschedule(key, this);
}
bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(key, const_cast<Node*>(this));
}
void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}
void Node::resume() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// Lifecycle callbacks walk a copy of the children: a callback may change the tree.
void Node::onEnter() {
    // The copy also holds a reference to each child, so one removed during the walk stays alive;
    // the parent check then skips it.
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnter();
    resume();
    // Set only after the children have entered, so inside their onEnter this node still reports
    // that it is not running.
    running_ = true;
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onExitTransitionDidStart();
}

void Node::onExit() {
    // The reverse of entering: this node stops first, then its children exit.
    pause();
    running_ = false;
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    for (auto& c : kids)
        if (c->parent_ == this) c->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> kids(children_.begin(), children_.end());
    // There is no parent check here, so a child detached during the walk still loses its timers
    // and actions.
    for (auto& c : kids) c->cleanup();
}

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, float parentOpacity) {
    // Hiding a node skips its whole subtree, since children are reached only from here.
    if (!visible_) return;
    AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    // Opacity multiplies down the tree: 51 under a parent at 0.5 gives 0.5 * 0.2 = 0.1.
    float opacity = parentOpacity * (opacity_ / 255.0f);
    sortChildrenIfNeeded();
    size_t i = 0;
    // Children with negative z are drawn before the node itself and so lie behind it. This relies
    // on the sort above; the second loop carries on from the same index with z 0 and up.
    for (; i < children_.size() && children_[i]->z_ < 0; ++i)
        children_[i]->visit(renderer, toWorld, opacity);
    draw(renderer, toWorld, opacity);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer, toWorld, opacity);
}

}  // namespace engine
