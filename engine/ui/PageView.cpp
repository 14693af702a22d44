/*
 * Places pages side by side in one wide container and shows one at a time by sliding that
 * container behind a clipped view. Touches arrive either directly or through child widgets that
 * report them to interceptTouchEvent, and both paths drag the container and then settle on a page.
 * Settling uses the same scrollToPage as callers do: it sets the current page at once, and update
 * moves the container there over the next frames and then tells the listener.
 */
#include "engine/ui/PageView.h"

#include <algorithm>

namespace engine::ui {

PageView* PageView::create() {
    return createAutoreleased<PageView>();
}

bool PageView::init() {
    if (!Layout::init()) return false;
    clipping_ = true;
    touchEnabled_ = true;
    container_ = Layout::create();
    addChild(container_);
    return true;
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    layoutPages();
}

void PageView::layoutPages() {
    // A size change can come before init has made the container.
    if (!container_) return;
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setSize(contentSize_);
        pages_[i]->setPosition(static_cast<float>(i) * contentSize_.width, 0);
    }
    // With a width of 300, three pages sit at x = 0, 300 and 600 in a container 900 wide. An empty
    // view keeps a container one page wide.
    container_->setSize(
        {contentSize_.width * static_cast<float>(std::max<size_t>(1, pages_.size())),
         contentSize_.height});
    // During a turn the position belongs to update, which works out its target anew each frame and
    // so still ends at the right place after a resize.
    if (!autoScrolling_) container_->setPosition(restX(current_), 0);
}

void PageView::addPage(Layout* page) {
    insertPage(page, pages_.size());
}

void PageView::insertPage(Layout* page, size_t index) {
    // A page can be in the view only once; adding it again does not move it.
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    if (page->getParent()) page->removeFromParentAndCleanup(false);
    index = std::min(index, pages_.size());
    pages_.insert(pages_.begin() + static_cast<long>(index), page);
    container_->addChild(page);
    layoutPages();
}

void PageView::removePage(Layout* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    pages_.erase(it);
    container_->removeChild(page, true);
    // Keeps current_ a valid index: with three pages and the last one current, removing any page
    // turns 2 into 1.
    if (current_ >= pages_.size() && current_ > 0) current_ = pages_.size() - 1;
    if (pages_.empty()) current_ = 0;
    layoutPages();
}

void PageView::removePageAtIndex(size_t index) {
    if (index < pages_.size()) removePage(pages_[index]);
}

// Removing from the back spares the remaining pages a shift to new positions.
void PageView::removeAllPages() {
    while (!pages_.empty()) removePage(pages_.back());
}

void PageView::addWidgetToPage(Widget* widget, size_t index, bool forceCreate) {
    if (!widget) return;
    if (index < pages_.size()) {
        pages_[index]->addChild(widget);
        return;
    }
    // Only the index just past the end creates a page: with two pages, 2 adds a third and 3 does
    // nothing.
    if (!forceCreate || index != pages_.size()) return;
    Layout* page = Layout::create();
    page->addChild(widget);
    addPage(page);
}

Layout* PageView::getPage(size_t index) const {
    return index < pages_.size() ? pages_[index] : nullptr;
}

// An index past the end means the last page. Calling this during a turn starts a new one from
// wherever the container is now.
void PageView::scrollToPage(size_t index) {
    if (pages_.empty()) return;
    current_ = std::min(index, pages_.size() - 1);
    autoScrolling_ = true;
    scrollFrom_ = container_->getPositionX();
    scrollElapsed_ = 0;
    scheduleUpdate();
}

void PageView::onEnter() {
    Layout::onEnter();
    // Picks up a turn that was still unfinished when the view entered the scene.
    if (autoScrolling_) scheduleUpdate();
}

void PageView::update(float dt) {
    // dragBy stops a turn by clearing the flag alone, so the leftover schedule is dropped here.
    if (!autoScrolling_) {
        unscheduleUpdate();
        return;
    }
    scrollElapsed_ += dt;
    float t = std::min(1.0f, scrollElapsed_ / kTurnTime);
    float target = restX(current_);
    // Moves at constant speed: from 0 to -300, half of kTurnTime gives -150.
    container_->setPositionX(scrollFrom_ + (target - scrollFrom_) * t);
    if (t < 1.0f) return;
    // The turn is fully ended before the listener runs, so the listener may start another with
    // scrollToPage. It is also called when a short drag springs back to the same page.
    autoScrolling_ = false;
    unscheduleUpdate();
    if (pageListener_) {
        RefPtr<PageView> self(this);
        // The copy lets the listener be replaced during its own call.
        PageViewEventListener listener = pageListener_;
        listener(this, PageViewEventType::Turning);
    }
}

void PageView::dragBy(float dx) {
    if (pages_.empty()) return;
    autoScrolling_ = false;
    // Turns the finger's distance into the view's own units: in a view drawn at twice its size, 10
    // becomes 5. The clamp below stops the container at the first and last page.
    float local = (convertToNodeSpace(lastPoint_ + Vec2(dx, 0)) - convertToNodeSpace(lastPoint_)).x;
    float x = std::clamp(container_->getPositionX() + local, restX(pages_.size() - 1), 0.0f);
    container_->setPositionX(x);
}

void PageView::settleAfterDrag() {
    if (!dragging_ || pages_.empty()) return;
    float offset = container_->getPositionX() - restX(current_);
    size_t target = current_;
    // At a width of 400 the boundary is 100: an offset of -120 goes to the next page, while -100
    // springs back. However long the drag, it turns one page at most.
    float boundary = contentSize_.width / 4;
    if (offset < -boundary && current_ + 1 < pages_.size()) ++target;
    if (offset > boundary && current_ > 0) --target;
    scrollToPage(target);
}

bool PageView::onTouchBegan(Touch* touch) {
    tracking_ = true;
    dragging_ = false;
    lastPoint_ = touch->getLocation();
    return Layout::onTouchBegan(touch);
}

void PageView::onTouchMoved(Touch* touch) {
    // A touch on the view itself drags from its first move, without the kDragSlop that touches on
    // children must pass.
    if (tracking_ && !touchLost_) {
        Vec2 p = touch->getLocation();
        dragging_ = true;
        dragBy(p.x - lastPoint_.x);
        lastPoint_ = p;
    }
    Layout::onTouchMoved(touch);
}

void PageView::onTouchEnded(Touch* touch) {
    RefPtr<PageView> self(this);
    // Must run before the flags are cleared, because it does nothing unless dragging_ is set; a
    // plain tap therefore starts no turn.
    settleAfterDrag();
    tracking_ = dragging_ = false;
    Layout::onTouchEnded(touch);
}

void PageView::onTouchCancelled(Touch* touch) {
    RefPtr<PageView> self(this);
    settleAfterDrag();
    tracking_ = dragging_ = false;
    Layout::onTouchCancelled(touch);
}

void PageView::interceptTouchEvent(TouchPhase phase, Widget* sender, Touch* touch) {
    Vec2 p = touch->getLocation();
    switch (phase) {
        case TouchPhase::Began:
            // A view that takes no touches lets its children keep theirs.
            tracking_ = canTakeTouches();
            dragging_ = false;
            lastPoint_ = p;
            break;
        case TouchPhase::Moved:
            if (!tracking_) break;
            if (!dragging_) {
                // Only sideways distance counts. Until it exceeds the slop the child keeps the
                // touch and lastPoint_ stays at the start, so the first drag step covers the whole
                // distance moved so far.
                if (std::abs(p.x - touch->getStartLocation().x) <= kDragSlop) break;
                dragging_ = true;
                sender->loseTouch();
            }
            dragBy(p.x - lastPoint_.x);
            lastPoint_ = p;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            settleAfterDrag();
            tracking_ = dragging_ = false;
            break;
    }
}

}  // namespace engine::ui
