/*
 * Keeps a widget and its label in step. The text and font setters store the value, hand it to the
 * label and call fitLabel, which takes the widget's size from the label when it adapts to content
 * and then centres the label. A size change reaches the label through onSizeChanged instead.
 */
#include "engine/ui/Text.h"

#include "engine/render/Label.h"

namespace engine::ui {

Text* Text::create() {
    return createAutoreleased<Text>();
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* t = create();
    if (!t) return nullptr;
    t->setFontName(fontName);
    t->setFontSize(fontSize);
    t->setString(text);
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    label_ = Label::create("", fontName_, fontSize_);
    if (!label_) return false;
    addRendererNode(label_);
    fitLabel();
    return true;
}

void Text::setString(const std::string& text) {
    text_ = text;
    label_->setString(text);
    fitLabel();
}

void Text::setFontName(const std::string& name) {
    fontName_ = name;
    label_->setFontName(name);
    fitLabel();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    label_->setFontSize(size);
    fitLabel();
}

void Text::setColor(const Color3B& color) {
    Widget::setColor(color);
    label_->setColor(color);
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // Drops the wrapping box left by an earlier fixed size before fitLabel measures the label, so
    // that the widget takes the size of the unwrapped text.
    if (ignore) label_->setDimensions(Size());
    fitLabel();
}

void Text::fitLabel() {
    if (adaptToContent_) {
        Node::setContentSize(label_->getContentSize());
    }
    label_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

void Text::onSizeChanged() {
    if (!label_) return;
    // Only a fixed size becomes the wrapping box. When adapting, the size came from the label and
    // must not constrain it in turn.
    if (!adaptToContent_) label_->setDimensions(contentSize_);
    label_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
}

}  // namespace engine::ui
