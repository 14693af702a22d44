/*
 * Keeps one picture slot for each look of a button, plus a title label, and shows a single slot at
 * a time. The loaders fill the slots and then call onSizeChanged, which fits the pictures and the
 * title and passes on to onLookChanged. That step decodes the wanted picture if need be and
 * switches the nodes' visibility. An empty slot name is what makes shownPicture fall back to the
 * normal picture, so a failed load has to leave the name empty.
 */
#include "engine/ui/Button.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/ui/MenuItem.h"

namespace engine::ui {

Button* Button::create() {
    return createAutoreleased<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed,
                       const std::string& disabled, TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

bool Button::init() {
    if (!Widget::init()) return false;
    touchEnabled_ = true;
    return true;
}

// Empties the slot before filling it, so a failed load leaves no node and no name. With whenShown,
// a local file leaves just its name here; a sheet frame still gets its node at once. Callers
// follow with onSizeChanged to fit the node and set its visibility.
void Button::loadPicture(Picture& slot, const std::string& name, TextureResType type,
                         bool whenShown) {
    if (slot.node) Node::removeChild(slot.node, true);
    slot.node = nullptr;
    slot.type = type;
    if (whenShown && type == TextureResType::Local && !name.empty()) {
        // Looked for now (a missing file is told at once), decoded when first shown.
        bool found = FileUtils::getInstance()->isFileExist(name);
        if (!found) Log::line("Button '%s': no picture '%s'", name_.c_str(), name.c_str());
        slot.name = found ? name : std::string();
        return;
    }
    slot.node = createPictureNode(name, type, "Button '" + name_ + "'");
    slot.name = slot.node ? name : std::string();
    addRendererNode(slot.node);
}

// The slot to decode is the shown one that has a name but no node. The normal picture needs no
// turn here, since its loader does not defer it.
void Button::decodeShownPicture() {
    for (Picture* p : {&pressed_, &disabled_}) {
        if (p != &shownPicture() || p->node || p->name.empty()) continue;
        p->node = createPictureNode(p->name, p->type, "Button '" + name_ + "'");
        if (!p->node) {
            p->name.clear();  // unreadable: the normal picture stands in, as for a missing one
            continue;
        }
        addRendererNode(p->node);
        // This node did not exist when onSizeChanged last ran, so it is fitted here.
        fitPictureNode(p->node, contentSize_);
    }
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled, TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    loadPicture(normal_, name, type);
    // A name set earlier is kept; otherwise the button is named after its picture, even one that
    // failed to load.
    if (name_.empty() && !name.empty()) setName(pictureStem(name));
    if (normal_.node) {
        adaptToContentSize(normal_.node->getContentSize());
    }
    onSizeChanged();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    loadPicture(pressed_, name, type, true);
    onSizeChanged();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    loadPicture(disabled_, name, type, true);
    onSizeChanged();
}

void Button::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    if (ignore && normal_.node) adaptToContentSize(normal_.node->getContentSize());
}

void Button::onSizeChanged() {
    for (Picture* p : {&normal_, &pressed_, &disabled_}) fitPictureNode(p->node, contentSize_);
    if (title_) title_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
    onLookChanged();
}

// Tests names, not nodes, so a picture still waiting to be decoded can be chosen. A disabled
// button without a disabled picture gets the normal one even while held down.
const Button::Picture& Button::shownPicture() const {
    if ((!enabled_ || !bright_) && !disabled_.name.empty()) return disabled_;
    if (enabled_ && bright_ && (highlighted_ || heldDown_) && !pressed_.name.empty())
        return pressed_;
    return normal_;
}

void Button::setHeldDown(bool held) {
    if (heldDown_ == held) return;
    heldDown_ = held;
    onLookChanged();
}

std::string Button::describePicture() const {
    return shownPicture().name;
}

void Button::onLookChanged() {
    // Must come before shownPicture is read: a failed decode clears the name and so changes the
    // answer.
    decodeShownPicture();
    const Picture& shown = shownPicture();
    for (Picture* p : {&normal_, &pressed_, &disabled_}) {
        if (p->node) p->node->setVisible(p == &shown);
    }
}

// The label is made at the first call, from the font, size and colour stored by the setters. If
// that fails, title_ stays null and the next call tries again.
void Button::setTitleText(const std::string& text) {
    if (!title_) {
        title_ = Label::create(text, titleFont_, titleSize_);
        if (!title_) return;
        title_->setColor(titleColor_);
        addRendererNode(title_, 1);
        title_->setPosition(contentSize_.width / 2, contentSize_.height / 2);
        return;
    }
    title_->setString(text);
}

std::string Button::getTitleText() const {
    return title_ ? title_->getString() : std::string();
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    if (title_) title_->setColor(color);
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    if (title_) title_->setFontSize(size);
}

void Button::setTitleFontName(const std::string& name) {
    titleFont_ = name;
    if (title_) title_->setFontName(name);
}

}  // namespace engine::ui
