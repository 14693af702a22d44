/*
 * Builds menu items and decides which of them a touch hits. The factories share one path: an item
 * is created, placed and added as a child at the z order held in counter_, which then advances by
 * one. Hit testing reads those z orders back, highest first, so the creation order of the buttons
 * also settles which of two overlapping ones answers. A factory that cannot make its item returns
 * null and leaves both the children and the counter unchanged.
 */
#include "GameMenu.h"

#include <algorithm>

#include "engine/platform/Log.h"

using namespace engine;

// The menu comes back autoreleased, so the caller must add it to a parent or retain it to keep it
// beyond the current pool.
GameMenu* GameMenu::node() {
    return createAutoreleased<GameMenu>();
}

bool GameMenu::init() {
    return Menu::init();
}

// Passes a null item straight back, so the factories can hand over the result of a create call
// unchecked. The counter moves only after a successful add: the first three items get z 0, 1 and
// 2, and a failed one in between leaves no gap.
template <typename T>
T* GameMenu::addItem(T* item, const Vec2& position, const Vec2& anchor, int tag) {
    if (!item) return nullptr;
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    // The qualified call goes directly to Node with both z and tag, bypassing the addChild
    // overrides.
    Node::addChild(item, counter_, tag);
    ++counter_;
    return item;
}

MenuItem* GameMenu::itemAt(const Vec2& world) const {
    std::vector<MenuItem*> items;
    for (Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        // Hidden and disabled items are left out before the order is decided, so they cannot block
        // an item lying beneath them. Children that are not menu items are ignored as well.
        if (item && item->isVisible() && item->isEnabled()) items.push_back(item);
    }
    // The highest z first; among equal z the earlier child, as a plain walk would find it.
    std::stable_sort(items.begin(), items.end(), [](MenuItem* a, MenuItem* b) {
        return a->getLocalZOrder() > b->getLocalZOrder();
    });
    return pickItem(items, world);
}

MenuItem* GameMenu::itemForTouch(Touch* touch) {
    MenuItem* best = itemAt(touch->getLocation());
    // A miss leaves the target's actions running; a hit stops all of them, including ones this
    // menu did not start.
    if (best && target_) target_->stopAllActions();
    return best;
}

MenuItemFont* GameMenu::SetMenuItemFont(const std::string& fontName, int fontSize,
                                        const std::string& text, const Vec2& position,
                                        const Vec2& anchor, int tag) {
    return SetMenuItemFont(fontName, fontSize, text, nullptr, position, anchor, tag);
}

MenuItemFont* GameMenu::SetMenuItemFont(const std::string& fontName, int fontSize,
                                        const std::string& text, GameMenuCallback callback,
                                        const Vec2& position, const Vec2& anchor, int tag) {
    // Name and size are class-wide settings of MenuItemFont, and create takes neither, so both
    // must be set before the item is built.
    MenuItemFont::setFontName(fontName);
    MenuItemFont::setFontSize(fontSize);
    return addItem(MenuItemFont::create(text, callback), position, anchor, tag);
}

MenuItemLabel* GameMenu::SetMenuItemLabel(Node* label, const Vec2& position, const Vec2& anchor,
                                          int tag) {
    return SetMenuItemLabel(label, nullptr, position, anchor, tag);
}

MenuItemLabel* GameMenu::SetMenuItemLabel(Node* label, GameMenuCallback callback,
                                          const Vec2& position, const Vec2& anchor, int tag) {
    // This factory does not go through addItem, because addItem would set the anchor on the item.
    // It therefore repeats the null checks and the counter step itself, and a change to addItem's
    // z order handling must be made here too.
    if (!label) return nullptr;
    MenuItemLabel* item = MenuItemLabel::create(label, callback);
    if (!item) return nullptr;
    // The anchor goes on the label here, not on the item.
    label->setAnchorPoint(anchor);
    item->setPosition(position);
    Node::addChild(item, counter_, tag);
    ++counter_;
    return item;
}

MenuItemImage* GameMenu::SetMenuItemImage(const std::string& normal, const std::string& selected,
                                          const Vec2& position, const Vec2& anchor, int tag) {
    return addItem(MenuItemImage::create(normal, selected), position, anchor, tag);
}

MenuItemImage* GameMenu::SetMenuItemImage(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, const Vec2& position,
                                          const Vec2& anchor, int tag) {
    return addItem(MenuItemImage::create(normal, selected, disabled), position, anchor, tag);
}

MenuItemImage* GameMenu::SetMenuItemImage(const std::string& normal, const std::string& selected,
                                          GameMenuCallback callback, const Vec2& position,
                                          const Vec2& anchor, int tag) {
    return addItem(MenuItemImage::create(normal, selected, callback), position, anchor, tag);
}

MenuItemImage* GameMenu::SetMenuItemImage(const std::string& normal, const std::string& selected,
                                          const std::string& disabled, GameMenuCallback callback,
                                          const Vec2& position, const Vec2& anchor, int tag) {
    return addItem(MenuItemImage::create(normal, selected, disabled, callback), position, anchor,
                   tag);
}

MenuItemSprite* GameMenu::SetMenuItemSprite(Node* normal, Node* selected, const Vec2& position,
                                            const Vec2& anchor, int tag) {
    return addItem(MenuItemSprite::create(normal, selected), position, anchor, tag);
}

MenuItemSprite* GameMenu::SetMenuItemSprite(Node* normal, Node* selected, Node* disabled,
                                            GameMenuCallback callback, const Vec2& position,
                                            const Vec2& anchor, int tag) {
    return addItem(MenuItemSprite::create(normal, selected, disabled, callback), position, anchor,
                   tag);
}

MenuItemSprite* GameMenu::SetMenuItemSprite(Node* normal, Node* selected, GameMenuCallback callback,
                                            const Vec2& position, const Vec2& anchor, int tag) {
    return addItem(MenuItemSprite::create(normal, selected, callback), position, anchor, tag);
}

MenuItemToggle* GameMenu::SetMenuItemToggle(GameMenuCallback callback, const Vec2& position,
                                            const Vec2& anchor, int tag,
                                            const std::vector<MenuItem*>& items) {
    // Null entries are dropped and the rest close up: {A, null, B} gives two states, with B at
    // index 1 and not 2. If nothing is left, no toggle is created.
    std::vector<MenuItem*> states;
    for (auto* i : items)
        if (i) states.push_back(i);
    if (states.empty()) {
        Log::line("GameMenu: a toggle needs at least one item");
        return nullptr;
    }
    return addItem(MenuItemToggle::createWithCallback(callback, states), position, anchor, tag);
}

int GameMenu::GetCurrentState() const {
    // This is the state of the menu itself as a plain number, not the selected state of a toggle
    // inside it.
    return static_cast<int>(getState());
}
