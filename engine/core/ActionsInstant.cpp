/*
 * Turns callbacks and small node changes into actions that do their whole work in one update().
 * The factories fill in a new object and autorelease it, clone() goes back through the same
 * factory with the stored values, and update() ignores its time argument. The callback actions
 * refuse an empty function at creation, so update() calls it unchecked; the node actions check for
 * a target instead.
 */
#include "engine/core/ActionsInstant.h"

#include "engine/core/Node.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Hands the creator's reference to the autorelease pool, so a caller that wants the action to
// outlive the pool's drain must retain it.
template <typename T>
T* made(T* action) {
    action->autorelease();
    return action;
}

bool callbackOk(const char* who, bool present) {
    if (!present) Log::line("%s: no callback", who);
    return present;
}

}  // namespace

CallFunc* CallFunc::create(std::function<void()> fn) {
    // Tested before fn is moved from; calling an empty std::function in update() would throw
    // std::bad_function_call.
    if (!callbackOk("CallFunc", static_cast<bool>(fn))) return nullptr;
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return made(a);
}
CallFunc* CallFunc::clone() const {
    return create(fn_);
}
CallFunc* CallFunc::reverse() const {
    return clone();
}
void CallFunc::update(float t) {
    fn_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> fn) {
    if (!callbackOk("CallFuncN", static_cast<bool>(fn))) return nullptr;
    auto* a = new CallFuncN();
    a->fn_ = std::move(fn);
    return made(a);
}
CallFuncN* CallFuncN::clone() const {
    return create(fn_);
}
CallFuncN* CallFuncN::reverse() const {
    return clone();
}
void CallFuncN::update(float t) {
    fn_(target_);
}

CallFuncND* CallFuncND::create(std::function<void(Node*, void*)> fn, void* data) {
    if (!callbackOk("CallFuncND", static_cast<bool>(fn))) return nullptr;
    auto* a = new CallFuncND();
    a->fn_ = std::move(fn);
    a->data_ = data;
    return made(a);
}
CallFuncND* CallFuncND::clone() const {
    // Copies the raw pointer, not what it points to: both actions share the data, and its owner
    // must keep it valid while either can run.
    return create(fn_, data_);
}
CallFuncND* CallFuncND::reverse() const {
    return clone();
}
void CallFuncND::update(float t) {
    fn_(target_, data_);
}

Show* Show::create() {
    return made(new Show());
}
Show* Show::clone() const {
    return create();
}
FiniteTimeAction* Show::reverse() const {
    return Hide::create();
}
void Show::update(float t) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return made(new Hide());
}
Hide* Hide::clone() const {
    return create();
}
// Show and Hide build each other here, so reversing twice gives the first kind again.
FiniteTimeAction* Hide::reverse() const {
    return Show::create();
}
void Hide::update(float t) {
    if (target_) target_->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return made(a);
}
Place* Place::clone() const {
    return create(position_);
}
void Place::update(float t) {
    if (target_) target_->setPosition(position_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return made(a);
}
RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}
void RemoveSelf::update(float t) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
