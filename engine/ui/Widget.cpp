/*
 * Holds the state, geometry and touch handling that widgets share. State setters act only on a
 * real change and then call onLookChanged, while size changes end in onSizeChanged, so subclasses
 * redraw from those hooks. A touch first updates the highlight, then reaches the listener, and
 * last climbs through the widget ancestors, which may take it away with loseTouch. Two free
 * functions make picture nodes and stretch them to a size.
 */
#include "engine/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/core/TouchArea.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine::ui {

Widget* Widget::create() {
    return createAutoreleased<Widget>();
}

bool Widget::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // enabled_ is already false here, so the look hook sees the disabled state; for a highlighted
    // widget it runs twice, once from this call and once below.
    if (!enabled) setHighlighted(false);
    onLookChanged();
}

void Widget::setBright(bool bright) {
    if (bright_ == bright) return;
    bright_ = bright;
    onLookChanged();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    onLookChanged();
}

void Widget::setSize(const Size& size) {
    // Cleared first, so sizes later offered through adaptToContentSize are ignored; calling
    // setContentSize directly leaves the flag alone.
    adaptToContent_ = false;
    setContentSize(size);
}

void Widget::setContentSize(const Size& size) {
    Node::setContentSize(size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    adaptToContent_ = ignore;
}

void Widget::adaptToContentSize(const Size& size) {
    if (adaptToContent_) setContentSize(size);
}

Widget* Widget::getWidgetParent() const {
    for (Node* p = parent_; p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) return w;
    }
    return nullptr;
}

bool Widget::hitTest(const Vec2& world) const {
    Vec2 local = convertToNodeSpace(world);
    return Rect(0, 0, contentSize_.width, contentSize_.height).contains(local);
}

bool Widget::touchAreaContains(const Vec2& world) const {
    if (hitTest(world)) return true;
    float minimum = Director::getInstance()->getMinimumTouchSize();
    // A minimum of zero turns the growth off, leaving only the exact rectangle tested above.
    return minimum > 0 && grownTouchArea(worldBounds(*this), minimum).contains(world);
}

bool Widget::clippingParentAreaContainPoint(const Vec2& world) const {
    for (Widget* p = getWidgetParent(); p; p = p->getWidgetParent()) {
        // Ancestors are tested with their exact rectangle, not the grown touch area, so a small
        // button's extra margin does not reach past a clipping panel.
        if (p->isClippingChildren() && !p->hitTest(world)) return false;
    }
    return true;
}

bool Widget::canTakeTouches() const {
    if (!touchEnabled_ || !isVisibleInTree()) return false;
    // Starts at the widget itself, so one disabled ancestor blocks the whole subtree;
    // touchEnabled_ matters only on the widget itself.
    for (const Widget* w = this; w; w = w->getWidgetParent()) {
        if (!w->isEnabled()) return false;
    }
    return true;
}

void Widget::addRendererNode(Node* node, int layer) {
    // The three-argument form is the one no container forwards elsewhere.
    if (node) Node::addChild(node, kRendererZ + layer, node->getTag());
}

void Widget::fireTouchEvent(TouchEventType type) {
    if (!listener_) return;
    // Calls a copy, because a listener may replace listener_ while it is still running.
    TouchEventListener listener = listener_;
    listener(this, type);
}

void Widget::passToParents(TouchPhase phase, Touch* touch) {
    // Nearest ancestor first, each one told the original widget as sender rather than the ancestor
    // below it.
    for (Widget* p = getWidgetParent(); p; p = p->getWidgetParent()) {
        p->interceptTouchEvent(phase, this, touch);
    }
}

bool Widget::releasedInside(Touch* touch) const {
    if (touchLost_) return false;
    Vec2 p = touch->getLocation();
    return touchAreaContains(p) && clippingParentAreaContainPoint(p);
}

void Widget::loseTouch() {
    touchLost_ = true;
    setHighlighted(false);
}

bool Widget::onTouchBegan(Touch* touch) {
    // Keeps the widget alive to the end of the method even if its listener drops the last other
    // reference; the other touch handlers do the same.
    RefPtr<Widget> self(this);
    touchLost_ = false;
    setHighlighted(true);
    fireTouchEvent(TouchEventType::Began);
    passToParents(TouchPhase::Began, touch);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    RefPtr<Widget> self(this);
    // Once an ancestor has taken the touch, moving back over the widget must not light it again,
    // though Moved is still reported.
    if (!touchLost_) {
        Vec2 p = touch->getLocation();
        setHighlighted(touchAreaContains(p) && clippingParentAreaContainPoint(p));
    }
    fireTouchEvent(TouchEventType::Moved);
    passToParents(TouchPhase::Moved, touch);
}

void Widget::onTouchEnded(Touch* touch) {
    RefPtr<Widget> self(this);
    // Read before touchLost_ is reset below; after loseTouch this is false even with the finger on
    // the widget, so the listener gets Canceled.
    bool inside = releasedInside(touch);
    setHighlighted(false);
    touchLost_ = false;
    fireTouchEvent(inside ? TouchEventType::Ended : TouchEventType::Canceled);
    passToParents(TouchPhase::Ended, touch);
}

void Widget::onTouchCancelled(Touch* touch) {
    RefPtr<Widget> self(this);
    setHighlighted(false);
    touchLost_ = false;
    fireTouchEvent(TouchEventType::Canceled);
    passToParents(TouchPhase::Cancelled, touch);
}

Node* createPictureNode(const std::string& name, TextureResType type, const std::string& owner) {
    if (name.empty()) return nullptr;
    if (type == TextureResType::Plist) {
        // Only looks in the cache, so the sheet holding the frame must be loaded beforehand.
        if (!SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) {
            Log::line("%s: no sprite frame '%s'", owner.c_str(), name.c_str());
            return nullptr;
        }
        return Sprite::createWithSpriteFrameName(name);
    }
    if (!FileUtils::getInstance()->isFileExist(name)) {
        Log::line("%s: no picture '%s'", owner.c_str(), name.c_str());
        return nullptr;
    }
    return Sprite::create(name);
}

void fitPictureNode(Node* picture, const Size& size) {
    if (!picture) return;
    picture->setAnchorPoint({0, 0});
    picture->setPosition(0, 0);
    const Size& own = picture->getContentSize();
    if (own.width <= 0 || own.height <= 0) return;
    // Each axis scales on its own, so proportions may change: a 50x20 picture fitted to 100x60
    // gets scales 2 and 3. The check above avoids dividing by zero.
    picture->setScale(size.width / own.width, size.height / own.height);
}

}  // namespace engine::ui
