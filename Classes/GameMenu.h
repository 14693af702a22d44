/*
 * Declares a menu that stacks its items by order of creation and picks the topmost one under a
 * touch. Screens create it through node(), fill it through the factories, and find items again by
 * the tag they gave. The factories share a running z order, and an optional target node has its
 * actions stopped when an item is hit.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

namespace engine {
class Sprite;
class LabelAtlas;
}  // namespace engine

using GameMenuCallback = std::function<void(engine::Ref*)>;

// The menu the screens put their picture buttons into. Each factory places the item and adds it
// with the next z order, so items added later are drawn, and hit, above earlier ones.
class GameMenu : public engine::Menu {
  public:
    // Returns an autoreleased menu with no items and no target node.
    static GameMenu* node();
    bool init() override;
    std::string typeName() const override { return "GameMenu"; }

    // Tags are looked up among the direct children, so the tag given to a factory finds its item
    // here. Distinct tags are up to the caller; nothing in the factories checks for duplicates.
    engine::Node* getChildByTag(int tag) const override { return engine::Node::getChildByTag(tag); }
    // These overrides add straight through Node and leave counter_ alone. A child added here at z
    // 10 stays above the factory items until the eleventh of them, which also gets z 10.
    void addChild(engine::Node* child, int z) override { engine::Node::addChild(child, z); }
    void addChild(engine::Node* child, int z, int tag) override {
        engine::Node::addChild(child, z, tag);
    }
    using engine::Menu::addChild;

    // The topmost visible, enabled item under the touch.
    engine::MenuItem* itemForTouch(engine::Touch* touch) override;
    // Takes a world position and only looks: unlike itemForTouch, it does not stop the target's
    // actions. Returns null when nothing is hit.
    engine::MenuItem* itemAt(const engine::Vec2& world) const override;

    // In this and the other factories, the form without a callback makes an item that can be hit
    // but reports to nobody. The result is null when the item could not be made; otherwise the
    // menu holds it as a child.
    engine::MenuItemFont* SetMenuItemFont(const std::string& fontName, int fontSize,
                                          const std::string& text, const engine::Vec2& position,
                                          const engine::Vec2& anchor, int tag);
    engine::MenuItemFont* SetMenuItemFont(const std::string& fontName, int fontSize,
                                          const std::string& text, GameMenuCallback callback,
                                          const engine::Vec2& position, const engine::Vec2& anchor,
                                          int tag);
    // The anchor is applied to the label, while the position is applied to the item that wraps it.
    // A null label gives null.
    engine::MenuItemLabel* SetMenuItemLabel(engine::Node* label, const engine::Vec2& position,
                                            const engine::Vec2& anchor, int tag);
    engine::MenuItemLabel* SetMenuItemLabel(engine::Node* label, GameMenuCallback callback,
                                            const engine::Vec2& position,
                                            const engine::Vec2& anchor, int tag);
    engine::MenuItemImage* SetMenuItemImage(const std::string& normal, const std::string& selected,
                                            const engine::Vec2& position,
                                            const engine::Vec2& anchor, int tag);
    // The disabled picture comes before the callback. The type of the third argument, text or
    // callback, selects between this form and the ones without a disabled picture.
    engine::MenuItemImage* SetMenuItemImage(const std::string& normal, const std::string& selected,
                                            const std::string& disabled,
                                            const engine::Vec2& position,
                                            const engine::Vec2& anchor, int tag);
    engine::MenuItemImage* SetMenuItemImage(const std::string& normal, const std::string& selected,
                                            GameMenuCallback callback, const engine::Vec2& position,
                                            const engine::Vec2& anchor, int tag);
    engine::MenuItemImage* SetMenuItemImage(const std::string& normal, const std::string& selected,
                                            const std::string& disabled, GameMenuCallback callback,
                                            const engine::Vec2& position,
                                            const engine::Vec2& anchor, int tag);
    engine::MenuItemSprite* SetMenuItemSprite(engine::Node* normal, engine::Node* selected,
                                              const engine::Vec2& position,
                                              const engine::Vec2& anchor, int tag);
    // As with the images, the optional disabled node stands before the callback.
    engine::MenuItemSprite* SetMenuItemSprite(engine::Node* normal, engine::Node* selected,
                                              engine::Node* disabled, GameMenuCallback callback,
                                              const engine::Vec2& position,
                                              const engine::Vec2& anchor, int tag);
    engine::MenuItemSprite* SetMenuItemSprite(engine::Node* normal, engine::Node* selected,
                                              GameMenuCallback callback,
                                              const engine::Vec2& position,
                                              const engine::Vec2& anchor, int tag);
    // The states are the given items, in order.
    engine::MenuItemToggle* SetMenuItemToggle(GameMenuCallback callback,
                                              const engine::Vec2& position,
                                              const engine::Vec2& anchor, int tag,
                                              const std::vector<engine::MenuItem*>& items);

    int GetCurrentState() const;
    // The node whose actions stop the moment an item is hit.
    void SetTargetNode(engine::Node* node) { target_ = node; }
    // The pointer is borrowed from the menu's own reference, and is null until a target has been
    // set.
    engine::Node* GetTargetNode() const { return target_.get(); }

  private:
    // The body is in GameMenu.cpp, so the template can be used only by the factories defined
    // there.
    template <typename T>
    T* addItem(T* item, const engine::Vec2& position, const engine::Vec2& anchor, int tag);

    // The z order for the next factory item. It only grows: removing an item does not free its
    // number, so later items still land above the remaining ones.
    int counter_ = 0;
    // A counted reference, so the target stays alive while the menu points to it. If the target is
    // an ancestor of the menu, the two hold each other until SetTargetNode is given null or
    // another node.
    engine::RefPtr<engine::Node> target_;
};
