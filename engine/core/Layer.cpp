/*
 * Ties a layer's touch, key and accelerometer input to the director's dispatchers, and paints the
 * rectangle of a coloured layer. The setters store their value and reach a dispatcher only while
 * the layer is running; before that, onEnter reads the stored flags and registers, and onExit
 * undoes it. Touch mode, priority and swallowing are handed over at registration, so changing one
 * on a live layer removes it and registers it again.
 */
#include "engine/core/Layer.h"

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {
namespace {
Director* director() {
    return Director::getInstance();
}
}  // namespace

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

bool Layer::init() {
    // The position then places the lower-left corner, while the centre anchor set next still
    // serves as the pivot for scaling and rotation.
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(director()->getWinSize());
    return true;
}

void Layer::registerWithTouchDispatcher() {
    auto* td = director()->getTouchDispatcher();
    // The swallow setting is passed on only in this mode; standard registration takes just the
    // priority.
    if (touchMode_ == TouchMode::OneByOne) {
        td->addTargetedDelegate(this, touchPriority_, swallows_);
    } else {
        td->addStandardDelegate(this, touchPriority_);
    }
}

void Layer::unregisterTouch() {
    // Both kinds are removed whatever the mode, because setTouchMode has already stored the new
    // mode when it calls this. The casts choose between the layer's two touch delegate bases.
    director()->getTouchDispatcher()->removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    director()->getTouchDispatcher()->removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

void Layer::setTouchEnabled(bool on) {
    // An unchanged value stops here, so repeated calls do not register the layer twice.
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!running_) return;
    if (on) {
        registerWithTouchDispatcher();
    } else {
        unregisterTouch();
    }
}

void Layer::setTouchMode(TouchMode m) {
    if (touchMode_ == m) return;
    touchMode_ = m;
    if (touchEnabled_ && running_) {
        unregisterTouch();
        registerWithTouchDispatcher();
    }
}

void Layer::setTouchPriority(int p) {
    if (touchPriority_ == p) return;
    touchPriority_ = p;
    if (touchEnabled_ && running_) {
        unregisterTouch();
        registerWithTouchDispatcher();
    }
}

void Layer::setSwallowsTouches(bool s) {
    if (swallows_ == s) return;
    swallows_ = s;
    if (touchEnabled_ && running_) {
        unregisterTouch();
        registerWithTouchDispatcher();
    }
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!running_) return;
    if (on) {
        director()->getKeyDispatcher()->addDelegate(this);
    } else {
        director()->getKeyDispatcher()->removeDelegate(this);
    }
}

void Layer::setAccelerometerEnabled(bool on) {
    if (accelEnabled_ == on) return;
    accelEnabled_ = on;
    if (!running_) return;
    if (on) {
        director()->getAccelerometerDispatcher()->addDelegate(this);
    } else {
        director()->getAccelerometerDispatcher()->removeDelegate(this);
    }
}

void Layer::onEnter() {
    // Registering before Node::onEnter puts this layer in the dispatchers ahead of its child
    // layers, which enter inside that call.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) director()->getKeyDispatcher()->addDelegate(this);
    if (accelEnabled_) director()->getAccelerometerDispatcher()->addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) unregisterTouch();
    if (keypadEnabled_) director()->getKeyDispatcher()->removeDelegate(this);
    if (accelEnabled_) director()->getAccelerometerDispatcher()->removeDelegate(this);
    Node::onExit();
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = director()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float w, float h) {
    // The new object's single reference goes to the pool on success. On failure nobody else holds
    // it, so it is deleted directly.
    auto* l = new LayerColor();
    if (l->initWithColor(color, w, h)) {
        l->autorelease();
        return l;
    }
    delete l;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float w, float h) {
    if (!Layer::init()) return false;
    // Replaces the window size that Layer::init has just set, so it must come after it.
    setContentSize({w, h});
    color_ = {color.r, color.g, color.b};
    // Alpha is kept as the node's opacity, so setOpacity later fades the fill.
    opacity_ = color.a;
    return true;
}

void LayerColor::draw(Renderer& r, const AffineTransform& toWorld, float opacity) {
    Vec2 pos[4] = {toWorld.apply({0, 0}), toWorld.apply({contentSize_.width, 0}),
                   toWorld.apply({0, contentSize_.height}),
                   toWorld.apply({contentSize_.width, contentSize_.height})};
    Vec2 uv[4] = {};
    // The opacity passed in already includes this node's own and its ancestors'. Adding 0.5 rounds
    // to nearest: 0.5 gives 127.5 + 0.5 = 128.
    Color4B c{color_.r, color_.g, color_.b, static_cast<uint8_t>(opacity * 255.0f + 0.5f)};
    r.drawQuad(nullptr, pos, uv, c);
}

}  // namespace engine
