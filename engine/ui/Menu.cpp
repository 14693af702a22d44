/*
 * Turns one finger's touches into presses of the menu's child items and lays those items out in a
 * centred column or row. touchBegan moves state_ from Waiting to TrackingTouch once it finds an
 * item, and the later handlers ignore touches outside that state. In between, selectedItem_ is the
 * item shown pressed, or null while the finger is off the items. Ending, cancelling or leaving the
 * scene returns the menu to Waiting, but only touchEnded activates an item.
 */
#include "engine/ui/Menu.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/TouchArea.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* m = new Menu();
    if (m->initWithArray(items)) {
        m->autorelease();
        return m;
    }
    delete m;
    return nullptr;
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    touchPriority_ = kMenuHandlerPriority;
    touchMode_ = TouchMode::OneByOne;
    swallows_ = true;
    touchEnabled_ = true;
    Size win = Director::getInstance()->getWinSize();
    setPosition(win.width / 2, win.height / 2);
    int z = 0;
    // Null entries are skipped without using up a z value, and later items draw over earlier ones.
    for (MenuItem* item : items) {
        if (item) addChild(item, z++);
    }
    state_ = MenuState::Waiting;
    selectedItem_.reset();
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_,
                                                                       swallows_);
}

bool Menu::touchBegan(Touch* touch) {
    if (state_ != MenuState::Waiting || !enabled_ || !isVisibleInTree()) return false;
    selectedItem_ = itemForTouch(touch);
    // Refusing here leaves the state at Waiting, so a touch that misses the items is not claimed
    // by the menu.
    if (!selectedItem_) return false;
    state_ = MenuState::TrackingTouch;
    selectedItem_->selected();
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (state_ != MenuState::TrackingTouch) return;
    MenuItem* current = itemForTouch(touch);
    if (selectedItem_ == current) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = current;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::touchEnded(Touch* touch) {
    if (state_ != MenuState::TrackingTouch) return;
    state_ = MenuState::Waiting;
    // The callback may tear the menu down; keep both alive until it returns.
    RefPtr<Menu> self(this);
    RefPtr<MenuItem> item = std::move(selectedItem_);
    // Cleared before the callback runs, so a removeChild or onExit it triggers finds no press left
    // to undo.
    selectedItem_.reset();
    if (item) {
        item->unselected();
        // An item that no longer belongs to this menu is unselected but not activated.
        if (item->getParent() == this) item->activate();
    }
}

void Menu::touchCancelled(Touch* touch) {
    if (state_ != MenuState::TrackingTouch) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_.reset();
    state_ = MenuState::Waiting;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // The state stays TrackingTouch, so the finger can still slide onto another item.
    if (child && selectedItem_.get() == child) {
        selectedItem_->unselected();
        selectedItem_.reset();
    }
    Layer::removeChild(child, cleanup);
}

void Menu::onExit() {
    if (state_ == MenuState::TrackingTouch) {
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_.reset();
        state_ = MenuState::Waiting;
    }
    Layer::onExit();
}

MenuItem* Menu::itemAt(const Vec2& world) const {
    std::vector<MenuItem*> items;
    const auto& children = getChildren();
    // Walked backwards because pickItem expects the topmost item first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled()) items.push_back(item);
    }
    return pickItem(items, world);
}

MenuItem* Menu::pickItem(const std::vector<MenuItem*>& topmostFirst, const Vec2& world) {
    std::vector<Rect> arts;
    arts.reserve(topmostFirst.size());
    for (MenuItem* item : topmostFirst) arts.push_back(worldBounds(*item));
    // arts has the same order as topmostFirst, so the index fits both; a negative one means no
    // hit.
    int i = pickTouchTarget(arts, world, Director::getInstance()->getMinimumTouchSize());
    return i < 0 ? nullptr : topmostFirst[static_cast<size_t>(i)];
}

void Menu::alignItemsVertically(float padding) {
    const auto& children = getChildren();
    // Starting at -padding cancels the one padding too many that the loop adds. Three items 20
    // high with padding 5 give 70, so their centres land at 25, 0 and -25.
    float height = -padding;
    for (Node* c : children) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : children) {
        float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    const auto& children = getChildren();
    float width = -padding;
    for (Node* c : children) width += c->getContentSize().width * c->getScaleX() + padding;
    // Widths 30 and 50 with padding 10 make a row of 90: x starts at -45 and the centres land at
    // -30 and 20.
    float x = -width / 2;
    for (Node* c : children) {
        float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

}  // namespace engine
