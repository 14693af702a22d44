/*
 * Sizes scenes to the window and runs a timed change between two of them. initWithDuration takes a
 * reference to both scenes, onEnter starts a timer that adds up elapsed_, and finish() hands the
 * new scene to the director. A change ends in one of two ways: onExit and cleanup settle the
 * scenes, or abandon() does the old scene's part early and sets abandoned_, which makes the other
 * two leave both scenes alone. Touch delivery stays off from onEnter until either ending.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/platform/Log.h"

namespace engine {

void pauseTree(Node* node) {
    node->pause();
    for (Node* c : node->getChildren()) pauseTree(c);
}

void resumeTree(Node* node) {
    node->resume();
    for (Node* c : node->getChildren()) resumeTree(c);
}

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

TransitionScene* TransitionScene::create(float duration, Scene* in, int code) {
    auto* t = new TransitionScene();
    if (t->initWithDuration(duration, in, code)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* in, int code) {
    if (!in) {
        Log::line("TransitionScene: no scene to show");
        return false;
    }
    if (!Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    code_ = code;
    in_ = in;
    in_->retain();
    // While A changes to B, a new transition to C must leave B, not the transition object that is
    // running.
    out_ = Director::getInstance()->getRunningScene();
    // Made while another transition runs: the scene leaving is the one that one brings in.
    if (auto* running = dynamic_cast<TransitionScene*>(out_)) out_ = running->inScene();
    if (!out_) {
        // Nothing to leave: an empty scene stands in for the old one.
        out_ = Scene::create();
    }
    // No reference to out_ has been taken yet, so only in_ is released. Both pointers are cleared
    // because create() deletes the object next and the destructor releases whatever is still set.
    if (out_ == in_) {
        Log::line("TransitionScene: a scene cannot replace itself");
        in_->release();
        in_ = nullptr;
        out_ = nullptr;
        return false;
    }
    out_->retain();
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

float TransitionScene::progress() const {
    // A zero duration counts as complete, which also avoids dividing by zero.
    if (duration_ <= 0) return 1;
    return std::min(1.0f, elapsed_ / duration_);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    out_->onExitTransitionDidStart();
    in_->onEnter();
    // pauseTree reaches only the children present now, so it runs after onEnter, which may add
    // some.
    pauseTree(in_);
    schedule("transition", [this](float dt) {
        elapsed_ += dt;
        // The small margin lets the change end on the expected frame when the summed steps fall
        // just short of duration_. A zero duration ends at the first timer call, not inside
        // onEnter.
        if (elapsed_ + 1e-4f >= duration_) finish();
    });
}

void TransitionScene::finish() {
    if (finished_) return;
    finished_ = true;
    // Makes progress() exactly 1, whether the last step stopped short or overshot.
    elapsed_ = duration_;
    unschedule("transition");
    Director::getInstance()->replaceScene(in_);
}

Scene* TransitionScene::abandon() {
    if (!abandoned_) {
        abandoned_ = true;
        // Turns any later finish() into a no-op, so the director is not asked to show in_ after
        // all. A second abandon() only returns in_.
        finished_ = true;
        unschedule("transition");
        Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
        out_->onExit();
        out_->cleanup();
    }
    return in_;
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (abandoned_) return;
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    out_->onExit();
    // Undoes the hold from onEnter before the new scene hears that the transition is over.
    resumeTree(in_);
    in_->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!abandoned_) out_->cleanup();
}

void TransitionScene::visit(Renderer& r, const AffineTransform& parentToWorld,
                            float parentOpacity) {
    // Scene::visit is not called: the two scenes are held by pointer, not as children, and
    // drawEffect picks which to draw.
    drawEffect(r, parentToWorld, parentOpacity);
}

void TransitionScene::drawEffect(Renderer& r, const AffineTransform& parentToWorld, float opacity) {
    if (progress() < 0.5f) {
        out_->visit(r, parentToWorld, opacity);
    } else {
        in_->visit(r, parentToWorld, opacity);
    }
}

}  // namespace engine
