#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "engine/ui/Layout.h"

namespace engine::ui {

// The layer that brings touches to widgets. Each touch goes to the topmost widget under it
// that can take touches (children above their parent, later siblings above earlier ones); the
// group claims, and so swallows, exactly the touches a widget takes. It registers for single
// touches at its touch priority (0 unless set); a screen that takes the touches itself may
// instead switch the group's touch off and hand its touches to touchBegan and the others.
class TouchGroup : public Layer {
  public:
    static TouchGroup* create();
    bool init() override;
    std::string typeName() const override { return "TouchGroup"; }

    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    void clear();
    // The full-window panel that holds the added widgets.
    Layout* getRootWidget() const { return root_; }
    Widget* getWidgetByName(const std::string& name) const;
    Widget* getWidgetByTag(int tag) const;
    // The widget that would take a touch at this point, if any.
    Widget* widgetAt(const Vec2& world) const;
    // A modal group claims every touch that begins, taken by a widget or not, so nothing under
    // it reacts; boxes set this with a priority ahead of the menus.
    void setClaimsEveryTouch(bool on) { claimsEveryTouch_ = on; }
    bool isClaimsEveryTouch() const { return claimsEveryTouch_; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;

    TouchGroup() = default;

  private:
    // Every widget that can take a touch at `world`, topmost first.
    void collectWidgets(Node* node, const Vec2& world, std::vector<Widget*>& found) const;
    Layout* root_ = nullptr;
    bool claimsEveryTouch_ = false;
    struct Claim {
        RefPtr<Widget> widget;
        RefPtr<Touch> touch;
    };
    std::map<int, Claim> active_;  // by touch id
};

}  // namespace engine::ui
