/*
 * Builds the items of a menu and decides which of them a touch lands on. Apart from the label
 * form, the factories create an item and pass it to addItem, which places it and adds it under the
 * next z order from counter_; the label form does the same steps itself. itemForTouch later reads
 * those z orders back to choose between overlapping items, so the order of the factory calls
 * decides who wins a touch. A factory whose item could not be created returns null and leaves the
 * menu unchanged.
 */
#include "GameMenu.h"

#include "engine/platform/Log.h"

using namespace engine;

GameMenu* GameMenu::node() {
    return createAutoreleased<GameMenu>();
}

bool GameMenu::init() {
    return Menu::init();
}

// Null passes straight through, so the factories can hand over the result of create unchecked. The
// counter moves on after a successful add and not otherwise: three good items get z 0, 1 and 2,
// and a failed one between them leaves no gap. The template is defined in this source file, so its
// uses must stay here too.
template <typename T>
T* GameMenu::addItem(T* item, const Vec2& position, const Vec2& anchor, int tag) {
    if (!item) return nullptr;
    item->setAnchorPoint(anchor);
    item->setPosition(position);
    Node::addChild(item, counter_, tag);
    ++counter_;
    return item;
}

// Looks at all children instead of stopping at the first hit, because a later one may lie higher.
// With hits at z 0 and z 2 the item at z 2 is returned; on equal z the child met first stays, as
// the comparison is strict.
MenuItem* GameMenu::itemForTouch(Touch* touch) {
    const auto& children = getChildren();
    if (children.empty()) return nullptr;
    Vec2 world = touch->getLocation();
    MenuItem* best = nullptr;
    for (Node* child : children) {
        // The menu accepts plain nodes as children as well, so anything that is not a menu item is
        // passed over here.
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // The touch is moved into the item's own space, where its box starts at 0,0 whatever its
        // anchor or position.
        Vec2 local = item->convertToNodeSpace(world);
        Size s = item->getContentSize();
        Rect bounds(0, 0, s.width, s.height);
        if (!bounds.contains(local)) continue;
        if (!best || item->getLocalZOrder() > best->getLocalZOrder()) best = item;
    }
    // Runs on a hit alone; a touch that misses the items leaves the target's actions going.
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
    // Name and size are set on the class, not on an item, so they must be set before create and
    // stay in force for font items made afterwards.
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
    // Checked before create, since the label is also used directly below to set its anchor.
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
    // Null entries are dropped, so items that failed to be created may be passed in. The later
    // states then move down: from a, null, c the state c gets index 1, not 2.
    std::vector<MenuItem*> states;
    for (auto* i : items)
        if (i) states.push_back(i);
    if (states.empty()) {
        Log::line("GameMenu: a toggle needs at least one item");
        return nullptr;
    }
    return addItem(MenuItemToggle::createWithCallback(callback, states), position, anchor, tag);
}

// This is the state of the menu itself as a plain number, not the selected index of a toggle in
// it.
int GameMenu::GetCurrentState() const {
    return static_cast<int>(getState());
}
