/*
 * Shows a single picture node and keeps it fitted to the view's size. Loading replaces the node,
 * and size or brightness changes reach it through onSizeChanged and onLookChanged.
 */
#include "engine/ui/ImageView.h"

#include "engine/ui/MenuItem.h"

namespace engine::ui {

ImageView* ImageView::create() {
    return createAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& name, TextureResType type) {
    ImageView* v = create();
    if (v) v->loadTexture(name, type);
    return v;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    if (picture_) Node::removeChild(picture_, true);
    picture_ = createPictureNode(name, type, "ImageView '" + name_ + "'");
    pictureName_ = picture_ ? name : std::string();
    // The old picture is already gone here, so a failed load leaves the view empty with its size
    // and name untouched.
    if (!picture_) return;
    if (name_.empty()) setName(pictureStem(name));
    addRendererNode(picture_);
    adaptToContentSize(picture_->getContentSize());
    // Besides fitting the new node, this leads to onLookChanged, so a picture loaded into a dimmed
    // view is dimmed too.
    onSizeChanged();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    if (ignore && picture_) adaptToContentSize(picture_->getContentSize());
}

void ImageView::onSizeChanged() {
    fitPictureNode(picture_, contentSize_);
    onLookChanged();
}

void ImageView::onLookChanged() {
    // A dimmed picture reads as unavailable.
    if (picture_) picture_->setColor(bright_ ? Color3B{255, 255, 255} : Color3B{128, 128, 128});
}

}  // namespace engine::ui
