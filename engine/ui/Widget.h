#pragma once
#include <climits>
#include <functional>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Touch.h"

namespace engine::ui {

enum class TouchEventType { Began, Moved, Ended, Canceled };
using TouchEventListener = std::function<void(Ref*, TouchEventType)>;

// Where a picture comes from: a file resolved through FileUtils, or a frame of a loaded
// sprite sheet.
enum class TextureResType { Local, Plist };

// The base of every layout element. A widget is found by name or tag, takes touches through
// a TouchGroup when touch is enabled, and reports them to its listener: Began when a touch
// lands on it, Moved as it moves, and on release Ended when the finger is still on it,
// Canceled otherwise. Its area is its own rectangle (origin at the lower-left corner, its
// content size).
class Widget : public Node {
  public:
    static Widget* create();
    bool init() override;
    std::string typeName() const override { return "Widget"; }

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget ignores touches and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // A widget that is not bright shows its disabled look but still reacts.
    virtual void setBright(bool bright);
    bool isBright() const { return bright_; }
    bool isHighlighted() const { return highlighted_; }
    void addTouchEventListener(TouchEventListener listener) { listener_ = std::move(listener); }

    // Widget size, the same as the content size.
    void setSize(const Size& size);
    const Size& getSize() const { return contentSize_; }
    void setContentSize(const Size& size) override;
    // When set, a widget that shows a picture takes the picture's size; an explicit size
    // clears it and the picture is stretched to the size instead.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return adaptToContent_; }

    // The nearest ancestor that is a widget.
    Widget* getWidgetParent() const;

    // Point in world coordinates (design points).
    virtual bool hitTest(const Vec2& world) const;
    // Its art, or the grown area around it when the art is smaller than the director's
    // minimum touch size.
    bool touchAreaContains(const Vec2& world) const;
    // False when a clipping ancestor hides the point.
    bool clippingParentAreaContainPoint(const Vec2& world) const;
    // True for panels that cut their children off at their edges.
    virtual bool isClippingChildren() const { return false; }
    // Touch-enabled, enabled together with every widget above it, and visible.
    bool canTakeTouches() const;

    // The touch a TouchGroup gave this widget; false from began declines it.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    // A touch of a descendant passing by on its way up; scroll containers use it to take
    // a drag over from the button under the finger.
    virtual void interceptTouchEvent(TouchPhase phase, Widget* sender, Touch* touch) {}
    // Takes the current touch away: highlight off, and its release reports Canceled.
    void loseTouch();

    Widget() = default;

  protected:
    // Internal drawing nodes sit below every child.
    static constexpr int kRendererZ = INT_MIN / 2;
    // `layer` orders internal nodes among themselves: a higher one draws above.
    void addRendererNode(Node* node, int layer = 0);
    void fireTouchEvent(TouchEventType type);
    void passToParents(TouchPhase phase, Touch* touch);
    // The touch ends on the widget and was not taken away.
    bool releasedInside(Touch* touch) const;
    virtual void setHighlighted(bool highlighted);
    // Called when the size changes and when the look should follow the state.
    virtual void onSizeChanged() {}
    virtual void onLookChanged() {}
    // Sets the size a picture asks for, unless an explicit size was given.
    void adaptToContentSize(const Size& size);

    TouchEventListener listener_;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    bool adaptToContent_ = true;
    bool touchLost_ = false;
};

// Makes a sprite for a picture, or nothing (with one log line naming `owner`) when the file
// or frame does not exist. An empty name gives nothing without a log line.
Node* createPictureNode(const std::string& name, TextureResType type, const std::string& owner);
// Stretches a picture node to fill `size`; a picture of no size stays as it is.
void fitPictureNode(Node* picture, const Size& size);

}  // namespace engine::ui
