#pragma once
#include <functional>
#include <vector>

#include "engine/ui/Layout.h"

namespace engine::ui {

enum class PageViewEventType { Turning };
using PageViewEventListener = std::function<void(Ref*, PageViewEventType)>;

// Pages side by side, one view wide each, shown one at a time. A horizontal swipe drags the
// pages; on release they settle on the next or previous page when the drag went further than a
// quarter of the view, else back on the current one. Settling takes kTurnTime and ends with a
// Turning event. Like a scroll view, it takes a drag over from a button under the finger.
class PageView : public Layout {
  public:
    static constexpr float kTurnTime = 0.3f;
    static constexpr float kDragSlop = 7;

    static PageView* create();
    bool init() override;
    std::string typeName() const override { return "PageView"; }

    void addPage(Layout* page);
    void insertPage(Layout* page, size_t index);
    void removePage(Layout* page);
    void removePageAtIndex(size_t index);
    void removeAllPages();
    // Adds `widget` to page `index`; a page is made for it when `forceCreate` is set and the
    // index is the next free one.
    void addWidgetToPage(Widget* widget, size_t index, bool forceCreate);
    const std::vector<Layout*>& getPages() const { return pages_; }
    Layout* getPage(size_t index) const;
    size_t getPageCount() const { return pages_.size(); }

    // Settles on page `index` (clamped to the pages there are); the index changes at once.
    void scrollToPage(size_t index);
    size_t getCurPageIndex() const { return current_; }
    bool isScrolling() const { return autoScrolling_; }
    void addEventListenerPageView(PageViewEventListener listener) {
        pageListener_ = std::move(listener);
    }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void interceptTouchEvent(TouchPhase phase, Widget* sender, Touch* touch) override;
    void update(float dt) override;
    void onEnter() override;

    PageView() = default;

  protected:
    void onSizeChanged() override;
    void layoutPages();
    void dragBy(float dx);
    void settleAfterDrag();
    float restX(size_t index) const { return -static_cast<float>(index) * contentSize_.width; }

    Layout* container_ = nullptr;
    std::vector<Layout*> pages_;
    size_t current_ = 0;
    PageViewEventListener pageListener_;
    bool tracking_ = false;
    bool dragging_ = false;
    Vec2 lastPoint_;
    bool autoScrolling_ = false;
    float scrollFrom_ = 0;
    float scrollElapsed_ = 0;
};

}  // namespace engine::ui
