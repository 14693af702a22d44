/*
 * Shows a picture cut off at a percentage of its length. loadTexture puts in the picture node and
 * adapts the widget to it, onSizeChanged fits the picture to the widget, and visit draws through a
 * clip taken from shownRect. Percent and direction are only stored, so a change shows at the next
 * drawing.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/core/Renderer.h"

namespace engine::ui {

LoadingBar* LoadingBar::create() {
    return createAutoreleased<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& name, float percent) {
    LoadingBar* b = create();
    if (!b) return nullptr;
    b->loadTexture(name);
    b->setPercent(percent);
    return b;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    if (bar_) Node::removeChild(bar_, true);
    bar_ = createPictureNode(name, type, "LoadingBar '" + name_ + "'");
    barName_ = bar_ ? name : std::string();
    // After a failed load the bar has no picture and an empty name, and it keeps its size.
    if (!bar_) return;
    addRendererNode(bar_);
    adaptToContentSize(bar_->getContentSize());
    onSizeChanged();
}

void LoadingBar::setPercent(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    if (ignore && bar_) adaptToContentSize(bar_->getContentSize());
}

void LoadingBar::onSizeChanged() {
    fitPictureNode(bar_, contentSize_);
}

// With a width of 200 at 25 percent, Left shows 0 to 50 and Right shows 150 to 200.
Rect LoadingBar::shownRect() const {
    float w = contentSize_.width * percent_ / 100.0f;
    float x = direction_ == LoadingBarDir::Left ? 0 : contentSize_.width - w;
    return {x, 0, w, contentSize_.height};
}

void LoadingBar::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                       float parentOpacity) {
    if (!visible_) return;
    // The bar is cut, not squeezed, so its picture keeps its look at any percent.
    AffineTransform toWorld = parentToWorld.concat(nodeToParentTransform());
    renderer.pushClip(toWorld.applyToRect(shownRect()));
    Widget::visit(renderer, parentToWorld, parentOpacity);
    renderer.popClip();
}

}  // namespace engine::ui
