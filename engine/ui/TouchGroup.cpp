/*
 * Routes each touch to one widget in the tree under a root panel. A beginning touch is matched
 * against a topmost-first list of candidates, and the chosen widget is stored in active_ under the
 * touch id. Moves, ends and cancels look that id up and reach the same widget wherever the finger
 * is by then. init must run first, since the widget calls use root_ unchecked.
 */
#include "engine/ui/TouchGroup.h"

#include "engine/core/Director.h"
#include "engine/core/TouchArea.h"
#include "engine/ui/UIHelper.h"

namespace engine::ui {

TouchGroup* TouchGroup::create() {
    return createAutoreleased<TouchGroup>();
}

bool TouchGroup::init() {
    if (!Layer::init()) return false;
    touchMode_ = TouchMode::OneByOne;
    touchPriority_ = 0;
    swallows_ = true;
    touchEnabled_ = true;
    root_ = Layout::create();
    root_->setSize(getContentSize());
    addChild(root_);
    return true;
}

void TouchGroup::addWidget(Widget* widget) {
    if (widget) root_->addChild(widget);
}

void TouchGroup::removeWidget(Widget* widget) {
    if (widget && widget->getParent() == root_) root_->removeChild(widget, true);
}

void TouchGroup::clear() {
    root_->removeAllChildren();
}

Widget* TouchGroup::getWidgetByName(const std::string& name) const {
    for (Node* c : root_->getChildren()) {
        if (Widget* w = helper::seekWidgetByName(c, name)) return w;
    }
    return nullptr;
}

Widget* TouchGroup::getWidgetByTag(int tag) const {
    for (Node* c : root_->getChildren()) {
        if (Widget* w = helper::seekWidgetByTag(c, tag)) return w;
    }
    return nullptr;
}

// Children are walked in reverse and before the node itself, so a panel holding A then B yields B,
// A, panel. A hidden child is skipped with its whole subtree, while plain nodes are still searched
// for widgets inside them.
void TouchGroup::collectWidgets(Node* node, const Vec2& world, std::vector<Widget*>& found) const {
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!(*it)->isVisible()) continue;
        collectWidgets(*it, world, found);
    }
    auto* w = dynamic_cast<Widget*>(node);
    if (w && w->canTakeTouches() && w->clippingParentAreaContainPoint(world)) found.push_back(w);
}

Widget* TouchGroup::widgetAt(const Vec2& world) const {
    if (!isVisibleInTree()) return nullptr;
    std::vector<Widget*> widgets;
    collectWidgets(root_, world, widgets);
    std::vector<Rect> arts;
    arts.reserve(widgets.size());
    // Kept parallel to `widgets`, so the index picked from the bounds also selects the widget.
    for (Widget* w : widgets) arts.push_back(worldBounds(*w));
    int i = pickTouchTarget(arts, world, Director::getInstance()->getMinimumTouchSize());
    return i < 0 ? nullptr : widgets[static_cast<size_t>(i)];
}

bool TouchGroup::touchBegan(Touch* touch) {
    Widget* w = widgetAt(touch->getLocation());
    if (!w) return claimsEveryTouch_;
    // Stored before the widget is told, so an onExit set off by its handler still finds the claim
    // and cancels it.
    active_[touch->getID()] = Claim{RefPtr<Widget>(w), RefPtr<Touch>(touch)};
    if (!w->onTouchBegan(touch)) {
        active_.erase(touch->getID());
        return claimsEveryTouch_;
    }
    return true;
}

void TouchGroup::touchMoved(Touch* touch) {
    auto it = active_.find(touch->getID());
    if (it == active_.end()) return;
    RefPtr<Widget> w = it->second.widget;
    w->onTouchMoved(touch);
}

void TouchGroup::touchEnded(Touch* touch) {
    auto it = active_.find(touch->getID());
    if (it == active_.end()) return;
    RefPtr<Widget> w = it->second.widget;
    // Erased before the call, so a handler that makes the group exit does not get this touch
    // cancelled as well.
    active_.erase(it);
    w->onTouchEnded(touch);
}

void TouchGroup::touchCancelled(Touch* touch) {
    auto it = active_.find(touch->getID());
    if (it == active_.end()) return;
    RefPtr<Widget> w = it->second.widget;
    active_.erase(it);
    w->onTouchCancelled(touch);
}

void TouchGroup::onExit() {
    // A group leaving the scene loses its touches; their widgets are told so.
    auto active = std::move(active_);
    // A moved-from map has no guaranteed contents, hence the explicit clear.
    active_.clear();
    for (auto& [id, claim] : active) claim.widget->onTouchCancelled(claim.touch.get());
    Layer::onExit();
}

}  // namespace engine::ui
