/*
 * Scrolls a larger inner container behind a clipped view. Touches come in by two routes, straight
 * onto the view or through interceptTouchEvent for a touch on a child. Both keep lastPoint_ up to
 * date and end in scrollBy, which turns the movement into local points, drops the locked axis and
 * leaves the limits to setInnerPosition. Child management is forwarded to the inner container, so
 * init has to create it before children are added or positions set.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

namespace engine::ui {

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    clipping_ = true;
    touchEnabled_ = true;
    inner_ = Layout::create();
    // Calls Node's version by name, because the view's own addChild forwards to inner_ and would
    // add the container to itself.
    Node::addChild(inner_, 0, kInvalidTag);
    return true;
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    if (!inner_) return;
    setInnerContainerSize(inner_->getContentSize());
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The inner size is raised to at least the view's size. Were it smaller, the lower bound in
    // setInnerPosition would exceed 0 and std::clamp would get an inverted range.
    Size s(std::max(size.width, contentSize_.width), std::max(size.height, contentSize_.height));
    // Keep what is shown at the top in place, as a list read from the top expects.
    float top = inner_->getPositionY() + inner_->getContentSize().height;
    inner_->setSize(s);
    // With a view 100 high and an inner container 300 high at y -200, the top is at 100. Growing
    // to 400 gives y = 100 - 400 = -300, so the top stays at 100.
    setInnerPosition({inner_->getPositionX(), top - s.height});
}

void ScrollView::setInnerPosition(Vec2 pos) {
    const Size& in = inner_->getContentSize();
    // For a view 100 wide and an inner container 300 wide, x runs from -200 (right edges flush) to
    // 0 (left edges flush). The same holds for y, where the lower bound puts the tops together.
    pos.x = std::clamp(pos.x, contentSize_.width - in.width, 0.0f);
    pos.y = std::clamp(pos.y, contentSize_.height - in.height, 0.0f);
    inner_->setPosition(pos);
}

void ScrollView::jumpToTop() {
    setInnerPosition(
        {inner_->getPositionX(), contentSize_.height - inner_->getContentSize().height});
}

void ScrollView::jumpToBottom() {
    setInnerPosition({inner_->getPositionX(), 0});
}

void ScrollView::jumpToLeft() {
    setInnerPosition({0, inner_->getPositionY()});
}

void ScrollView::jumpToRight() {
    setInnerPosition({contentSize_.width - inner_->getContentSize().width, inner_->getPositionY()});
}

Vec2 ScrollView::axisDelta(const Vec2& delta) const {
    switch (direction_) {
        case ScrollViewDir::Vertical:
            return {0, delta.y};
        case ScrollViewDir::Horizontal:
            return {delta.x, 0};
        case ScrollViewDir::Both:
            break;
    }
    return delta;
}

void ScrollView::scrollBy(const Vec2& delta) {
    // Finger movement is in world points; the view may be scaled.
    Vec2 local = convertToNodeSpace(lastPoint_ + delta) - convertToNodeSpace(lastPoint_);
    Vec2 before = inner_->getPosition();
    setInnerPosition(before + axisDelta(local));
    // The clamp can swallow the whole movement, so positions are compared and a drag against an
    // edge reports nothing. The listener is copied before the call so that it may replace itself
    // while running.
    if (!(inner_->getPosition() == before) && scrollListener_) {
        ScrollViewEventListener listener = scrollListener_;
        listener(this, ScrollViewEventType::Scrolling);
    }
}

void ScrollView::addChild(Node* child) {
    inner_->addChild(child);
}

void ScrollView::addChild(Node* child, int z) {
    inner_->addChild(child, z);
}

void ScrollView::addChild(Node* child, int z, int tag) {
    inner_->addChild(child, z, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child && child->getParent() == inner_) {
        inner_->removeChild(child, cleanup);
    } else {
        Layout::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildren() {
    inner_->removeAllChildren();
}

Node* ScrollView::getChildByTag(int tag) const {
    return inner_->getChildByTag(tag);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    tracking_ = true;
    dragging_ = true;
    lastPoint_ = touch->getLocation();
    return Layout::onTouchBegan(touch);
}

void ScrollView::onTouchMoved(Touch* touch) {
    // Tracking alone is not enough: once the touch is lost, later moves must not scroll this view
    // any more.
    if (tracking_ && !touchLost_) {
        Vec2 p = touch->getLocation();
        scrollBy(p - lastPoint_);
        lastPoint_ = p;
    }
    Layout::onTouchMoved(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
    tracking_ = dragging_ = false;
    Layout::onTouchEnded(touch);
}

void ScrollView::onTouchCancelled(Touch* touch) {
    tracking_ = dragging_ = false;
    Layout::onTouchCancelled(touch);
}

void ScrollView::interceptTouchEvent(TouchPhase phase, Widget* sender, Touch* touch) {
    Vec2 p = touch->getLocation();
    switch (phase) {
        case TouchPhase::Began:
            // A view that takes no touches lets its children keep theirs.
            tracking_ = canTakeTouches();
            // A touch that began on a child is not yet a drag. It stays the child's until the slop
            // is passed.
            dragging_ = false;
            lastPoint_ = p;
            break;
        case TouchPhase::Moved: {
            if (!tracking_) break;
            if (!dragging_) {
                // Measured from the start of the touch and only along the scroll direction. In a
                // vertical view a move of (20, 5) counts as 5 and leaves the touch with the child,
                // while (0, 8) exceeds the slop of 7 and starts the drag.
                Vec2 moved = axisDelta(p - touch->getStartLocation());
                if (moved.length() <= kDragSlop) break;
                dragging_ = true;
                sender->loseTouch();
            }
            // lastPoint_ has stayed at the starting point during the slop, so the first scroll
            // covers the whole distance so far and the content catches up with the finger.
            scrollBy(p - lastPoint_);
            lastPoint_ = p;
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            tracking_ = dragging_ = false;
            break;
    }
}

}  // namespace engine::ui
