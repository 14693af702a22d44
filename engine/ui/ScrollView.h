#pragma once
#include <functional>

#include "engine/ui/Layout.h"

namespace engine::ui {

enum class ScrollViewDir { Vertical, Horizontal, Both };
enum class ScrollViewEventType { Scrolling };
using ScrollViewEventListener = std::function<void(Ref*, ScrollViewEventType)>;

// A clipped window onto a larger inner container that a finger drags along the scroll
// direction. The inner container is never smaller than the view and never leaves a gap at an
// edge. Children added to the view go into the inner container. A drag that starts on a
// button inside takes the touch from the button once it has moved a few points.
class ScrollView : public Layout {
  public:
    // How far a finger moves on a child before the view takes the drag over.
    static constexpr float kDragSlop = 7;

    static ScrollView* create();
    bool init() override;
    std::string typeName() const override { return "ScrollView"; }

    void setDirection(ScrollViewDir dir) { direction_ = dir; }
    ScrollViewDir getDirection() const { return direction_; }
    Layout* getInnerContainer() const { return inner_; }
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return inner_->getContentSize(); }

    // Inner container flush with the view's top, bottom, left or right edge.
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void addEventListenerScrollView(ScrollViewEventListener listener) {
        scrollListener_ = std::move(listener);
    }

    void addChild(Node* child) override;
    void addChild(Node* child, int z) override;
    void addChild(Node* child, int z, int tag) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    Node* getChildByTag(int tag) const override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void interceptTouchEvent(TouchPhase phase, Widget* sender, Touch* touch) override;

    ScrollView() = default;

  protected:
    void onSizeChanged() override;
    // Moves the inner container by the part of `delta` along the scroll direction.
    void scrollBy(const Vec2& delta);
    void setInnerPosition(Vec2 pos);
    Vec2 axisDelta(const Vec2& delta) const;

    Layout* inner_ = nullptr;
    ScrollViewDir direction_ = ScrollViewDir::Vertical;
    ScrollViewEventListener scrollListener_;
    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 lastPoint_;
};

}  // namespace engine::ui
