#include "engine/ui/MenuItem.h"

#include "engine/platform/Log.h"

namespace engine {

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
    if (slot == image) return;
    if (image) {
        // A node can be shown by one item only.
        if (image->getParent()) image->removeFromParentAndCleanup(false);
        addChild(image);
        image->setAnchorPoint({0, 0});
        image->setPosition(0, 0);
    }
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(normal_, image);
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

Node* MenuItemSprite::shownImage() const {
    if (!enabled_ && disabled_) return disabled_;
    if (enabled_ && selected_ && selectedImage_) return selectedImage_;
    return normal_;
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = shownImage();
    for (Node* n : {normal_, selectedImage_, disabled_}) {
        if (n) n->setVisible(n == shown);
    }
}

void MenuItemSprite::selected() {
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

MenuItemToggle::~MenuItemToggle() {
    for (MenuItem* item : subItems_) item->release();
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    item->retain();
    subItems_.push_back(item);
    if (subItems_.size() == 1) {
        if (name_.empty()) setName(item->getName());
        setSelectedIndex(0);
    }
}

MenuItem* MenuItemToggle::selectedItem() const {
    return selectedIndex_ < subItems_.size() ? subItems_[selectedIndex_] : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= subItems_.size()) return;
    if (current_ && index == selectedIndex_ && current_->getParent() == this) return;
    if (current_) removeChild(current_, false);
    selectedIndex_ = index;
    current_ = subItems_[index];
    addChild(current_);
    const Size& s = current_->getContentSize();
    setContentSize(s);
    current_->setPosition(s.width / 2, s.height / 2);
    current_->setEnabled(enabled_);
}

void MenuItemToggle::activate() {
    if (enabled_ && !subItems_.empty()) {
        setSelectedIndex((selectedIndex_ + 1) % static_cast<unsigned>(subItems_.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (current_) current_->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (current_) current_->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (MenuItem* item : subItems_) item->setEnabled(enabled);
}

std::string MenuItemToggle::describeText() const {
    return current_ ? current_->describeText() : std::string();
}

std::string MenuItemToggle::describePicture() const {
    return current_ ? current_->describePicture() : std::string();
}

}  // namespace engine
