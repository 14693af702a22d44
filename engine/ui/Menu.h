#pragma once
#include <vector>

#include "engine/core/Layer.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// Menus take touches ahead of ordinary layers.
constexpr int kMenuHandlerPriority = -128;

enum class MenuState { Waiting, TrackingTouch };

// A layer of MenuItems that follows one finger at a time: the item under the finger is
// selected when the touch begins and as it moves, and activated when the touch ends on it.
// A new menu covers the window and sits at its centre, so item positions are relative to the
// centre of the window unless the menu is moved.
class Menu : public Layer {
  public:
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        return createWithArray(std::vector<MenuItem*>{first, rest...});
    }
    bool init() override;
    bool initWithArray(const std::vector<MenuItem*>& items);
    std::string typeName() const override { return "Menu"; }

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void onExit() override;

    // The item a touch falls on: by default the visible, enabled item whose bounds hold the
    // touch, the topmost in drawing order when several do, or else the one whose grown touch
    // area holds it (see TouchArea.h). Subclasses may replace it.
    virtual MenuItem* itemForTouch(Touch* touch) { return itemAt(touch->getLocation()); }
    // The same for a point in world coordinates.
    virtual MenuItem* itemAt(const Vec2& world) const;
    // Picks among visible, enabled items, the topmost first.
    static MenuItem* pickItem(const std::vector<MenuItem*>& topmostFirst, const Vec2& world);

    MenuState getState() const { return state_; }
    MenuItem* getSelectedItem() const { return selectedItem_.get(); }
    // A disabled menu ignores new touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Places the items in a column (or row) centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    Menu() = default;

  protected:
    MenuState state_ = MenuState::Waiting;
    // Held so that an item removed mid-touch is never touched after it is freed.
    RefPtr<MenuItem> selectedItem_;
    bool enabled_ = true;
};

}  // namespace engine
