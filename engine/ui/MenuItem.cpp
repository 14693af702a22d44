/*
 * Implements the entries a Menu highlights and activates: a bare callback, pictures, text, or a
 * toggle that cycles through other items. The base class keeps the enabled and selected flags and
 * runs the callback; the derived classes call it and also bring the nodes they show up to date.
 * The create functions autorelease an item that initialises and delete one that does not, so a
 * caller gets null and has nothing to free. Shown nodes are children of the item, and a toggle
 * also retains the items it is not showing.
 */
#include "engine/ui/MenuItem.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/render/LabelProtocol.h"
#include "engine/render/Sprite.h"

namespace engine {

// "ui/play.png" gives "play" and "a.b.png" gives "a.b". A dot in first place is no extension, so
// ".png" stays whole.
std::string pictureStem(const std::string& picture) {
    size_t slash = picture.find_last_of("/\\");
    std::string base = slash == std::string::npos ? picture : picture.substr(slash + 1);
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    return base;
}

// MenuItem

MenuItem* MenuItem::create() {
    return create(nullptr);
}

MenuItem* MenuItem::create(MenuCallback callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::init() {
    return initWithCallback(nullptr);
}

bool MenuItem::initWithCallback(MenuCallback callback) {
    // The middle anchor makes an item grow about its centre when scaled, and Menu's align
    // functions and MenuItemToggle place items by their centres.
    setAnchorPoint({0.5f, 0.5f});
    callback_ = std::move(callback);
    enabled_ = true;
    selected_ = false;
    return true;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove the item; it lives until the call returns.
    RefPtr<MenuItem> self(this);
    // A copy is called, so a callback that replaces `callback_` does not destroy the function that
    // is running.
    MenuCallback cb = callback_;
    cb(this);
}

void MenuItem::selected() {
    selected_ = true;
}

void MenuItem::unselected() {
    selected_ = false;
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
}

// In the parent's coordinates, with the scale left out of width and height. An item of 40 by 20 at
// (100, 50), anchored at its middle, gives the corner (80, 40).
Rect MenuItem::rect() const {
    Vec2 ap = getAnchorPointInPoints();
    return {position_.x - ap.x, position_.y - ap.y, contentSize_.width, contentSize_.height};
}

// MenuItemSprite

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, MenuCallback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       MenuCallback callback) {
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

// Only the normal image is required; the other two may be null. An item without a name takes it
// from the normal picture.
bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          MenuCallback callback) {
    if (!normal) {
        Log::line("MenuItemSprite: no normal image");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (name_.empty()) setName(pictureStem(normal->describePicture()));
    return true;
}

std::string MenuItemSprite::describePicture() const {
    Node* shown = shownImage();
    return shown ? shown->describePicture() : std::string();
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Without this test the same node would be added again and then removed as the old image.
    if (slot == image) return;
    if (image) {
        // A node can be shown by one item only.
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
    }
    // The old node may be freed by this removal, so the slot must be overwritten straight after.
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
    // Only the normal image sets the size, so the touch area stays the same when another state is
    // shown.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImagesVisibility();
}

// The disabled image comes first, then the selected one, and the normal one stands in for
// whichever is missing. A disabled item without a disabled image shows the normal one even while
// it is selected.
Node* MenuItemSprite::shownImage() const {
    if (!enabled_ && disabled_) return disabled_;
    if (enabled_ && selected_ && selectedImage_) return selectedImage_;
    return normal_;
}

// All images stay children and are only hidden, so this has to run after each change to a flag or
// an image.
void MenuItemSprite::updateImagesVisibility() {
    Node* shown = shownImage();
    for (Node* n : {normal_, selectedImage_, disabled_}) {
        if (n) n->setVisible(n == shown);
    }
}

void MenuItemSprite::selected() {
    // The flag has to change first, because shownImage reads it.
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// MenuItemImage

MenuItemImage* MenuItemImage::create(const std::string& normalFile,
                                     const std::string& selectedFile) {
    return create(normalFile, selectedFile, std::string(), nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile) {
    return create(normalFile, selectedFile, disabledFile, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     MenuCallback callback) {
    return create(normalFile, selectedFile, std::string(), std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, MenuCallback callback) {
    auto* item = new MenuItemImage();
    if (item->initWithFiles(normalFile, selectedFile, disabledFile, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

namespace {
// A missing optional picture leaves its state showing the normal one.
Node* optionalPicture(const std::string& file) {
    // An empty name means the state was not given and is not logged; a name without a file is.
    if (file.empty()) return nullptr;
    if (!FileUtils::getInstance()->isFileExist(file)) {
        Log::line("MenuItemImage: no picture '%s'", file.c_str());
        return nullptr;
    }
    return Sprite::create(file);
}
}  // namespace

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, MenuCallback callback) {
    // Unlike the optional pictures, a missing normal picture makes the whole item fail, and create
    // returns null.
    if (normalFile.empty() || !FileUtils::getInstance()->isFileExist(normalFile)) {
        Log::line("MenuItemImage: no picture '%s'", normalFile.c_str());
        return false;
    }
    Node* normal = Sprite::create(normalFile);
    if (!normal) return false;
    return initWithNormalSprite(normal, optionalPicture(selectedFile),
                                optionalPicture(disabledFile), std::move(callback));
}

// MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label) {
    return create(label, nullptr);
}

MenuItemLabel* MenuItemLabel::create(Node* label, MenuCallback callback) {
    auto* item = new MenuItemLabel();
    if (item->initWithLabel(label, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemLabel::initWithLabel(Node* label, MenuCallback callback) {
    if (!label) {
        Log::line("MenuItemLabel: no label");
        return false;
    }
    if (!initWithCallback(std::move(callback))) return false;
    originalScale_ = 1;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    // Null is ignored, so a label can be replaced but not taken away.
    if (!label || label == label_) return;
    if (label->getParent()) label->removeFromParentAndCleanup(false);
    if (label_) removeChild(label_, true);
    label_ = label;
    addChild(label_);
    // Saved before the disabled colour goes on; otherwise enabling the item would bring back the
    // disabled colour.
    colorBackup_ = label_->getColor();
    if (!enabled_) label_->setColor(disabledColor_);
    label_->setAnchorPoint({0, 0});
    label_->setPosition(0, 0);
    fitToLabel();
}

// Has to follow every change of text or font, since the item's size is also its touch area.
void MenuItemLabel::fitToLabel() {
    if (label_) setContentSize(label_->getContentSize());
}

std::string MenuItemLabel::describeText() const {
    return label_ ? label_->describeText() : std::string();
}

void MenuItemLabel::setString(const std::string& text) {
    // The cast also gives null when there is no label, so both cases end in the log line.
    auto* proto = dynamic_cast<LabelProtocol*>(label_);
    if (!proto) {
        Log::line("MenuItemLabel: the label of '%s' takes no text", name_.c_str());
        return;
    }
    proto->setString(text);
    fitToLabel();
}

void MenuItemLabel::activate() {
    if (!enabled_) return;
    // A tap ends with the item at its resting size, whatever the press did.
    setScale(originalScale_);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!enabled_) return;
    // The resting scale is taken only on the first of repeated calls. Otherwise a second one would
    // take 1.2 for the resting scale and grow the item to 1.44.
    if (!selected_) originalScale_ = getScale();
    MenuItem::selected();
    setScale(originalScale_ * 1.2f);
}

void MenuItemLabel::unselected() {
    if (!enabled_) return;
    if (selected_) setScale(originalScale_);
    MenuItem::unselected();
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Disabling twice would otherwise save the disabled colour as the label's own.
    if (enabled_ == enabled) return;
    if (label_) {
        if (!enabled) {
            colorBackup_ = label_->getColor();
            label_->setColor(disabledColor_);
        } else {
            label_->setColor(colorBackup_);
        }
    }
    MenuItem::setEnabled(enabled);
}

// MenuItemFont

namespace {
struct FontSettings {
    std::string name = "Arial";
    int size = 32;
};
// One set of defaults shared by all font items, made on first use. initWithString copies them into
// the item, so a later change affects only items created after it.
FontSettings& fontSettings() {
    static FontSettings settings;
    return settings;
}
}  // namespace

void MenuItemFont::setFontName(const std::string& name) {
    fontSettings().name = name;
}

const std::string& MenuItemFont::fontName() {
    return fontSettings().name;
}

void MenuItemFont::setFontSize(int size) {
    fontSettings().size = size;
}

int MenuItemFont::fontSize() {
    return fontSettings().size;
}

MenuItemFont* MenuItemFont::create(const std::string& text) {
    return create(text, nullptr);
}

MenuItemFont* MenuItemFont::create(const std::string& text, MenuCallback callback) {
    auto* item = new MenuItemFont();
    if (item->initWithString(text, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemFont::initWithString(const std::string& text, MenuCallback callback) {
    fontName_ = fontName();
    fontSize_ = fontSize();
    Label* label = Label::create(text, fontName_, static_cast<float>(fontSize_));
    // A null label fails here, in initWithLabel. The text becomes the item's name only when it has
    // none.
    if (!initWithLabel(label, std::move(callback))) return false;
    if (name_.empty()) setName(text);
    return true;
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    fontName_ = name;
    rebuildLabel();
}

void MenuItemFont::setFontSizeObj(int size) {
    fontSize_ = size;
    rebuildLabel();
}

// Changes the font on the existing label, which keeps its text. setLabel may have put in a node
// that is no Label, and that one is left alone.
void MenuItemFont::rebuildLabel() {
    if (auto* label = dynamic_cast<Label*>(label_)) {
        label->setFontName(fontName_);
        label->setFontSize(static_cast<float>(fontSize_));
        fitToLabel();
    }
}

// MenuItemToggle

MenuItemToggle* MenuItemToggle::create() {
    return createWithCallback(nullptr, {});
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    return createWithCallback(nullptr, std::vector<MenuItem*>{item});
}

MenuItemToggle* MenuItemToggle::createWithCallback(MenuCallback callback,
                                                   const std::vector<MenuItem*>& items) {
    auto* t = new MenuItemToggle();
    if (t->initWithItems(std::move(callback), items)) {
        t->autorelease();
        return t;
    }
    delete t;
    return nullptr;
}

bool MenuItemToggle::initWithItems(MenuCallback callback, const std::vector<MenuItem*>& items) {
    if (!initWithCallback(std::move(callback))) return false;
    for (MenuItem* item : items) addSubItem(item);
    return true;
}

// Gives back the references taken in addSubItem. An item added twice was retained twice and is
// released twice.
MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* item : subItems_) item->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    // Only the shown sub-item is a child of the toggle, so the others live by this reference
    // alone.
    item->retain();
    subItems_.push_back(item);
    // The first item is shown at once and lends the toggle its name if it has none.
    if (subItems_.size() == 1) {
        if (name_.empty()) setName(item->getName());
        setSelectedIndex(0);
    }
}

// Null while the toggle has no items.
MenuItem* MenuItemToggle::selectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_] : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= subItems_.size()) return;
    // The parent test lets the shown item be put back if something else has removed it.
    if (current_ && index == selectedIndex_ && current_->getParent() == this) return;
    // Removed without cleanup, because the item stays in the list and may be shown again.
    if (current_) removeChild(current_, false);
    selectedIndex_ = index;
    current_ = subItems_[index];
    addChild(current_);
    const Size& s = current_->getContentSize();
    setContentSize(s);
    // Centres the sub-item on the toggle, given the middle anchor set in initWithCallback.
    current_->setPosition(s.width / 2, s.height / 2);
    // An item added while the toggle was disabled has not had that state passed to it yet.
    current_->setEnabled(enabled_);
}

void MenuItemToggle::activate() {
    if (enabled_ && !subItems_.empty()) {
        // Moves on before the callback runs, so the callback reads the new choice. With three
        // items, index 2 wraps to 0; a single item stays at 0. Menu calls unselected first, so the
        // outgoing item is not left highlighted.
        setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned>(subItems_.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    // Passed on to the shown sub-item, which draws the highlight.
    if (current_) current_->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (current_) current_->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    // Goes to hidden items too, so that each is in the right state when its turn comes.
    for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

std::string MenuItemToggle::describeText() const {
    return current_ ? current_->describeText() : std::string();
}

std::string MenuItemToggle::describePicture() const {
    return current_ ? current_->describePicture() : std::string();
}

}  // namespace engine
