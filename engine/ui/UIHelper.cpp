/*
 * Searches a node tree for widgets and hooks up release handlers; the searches also walk through
 * plain nodes, so a widget below a non-widget is still found.
 */
#include "engine/ui/UIHelper.h"

namespace engine::ui::helper {

Widget* seekWidgetByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    auto* w = dynamic_cast<Widget*>(root);
    if (w && w->getName() == name) return w;
    for (Node* c : root->getChildren()) {
        if (Widget* found = seekWidgetByName(c, name)) return found;
    }
    return nullptr;
}

Widget* seekWidgetByTag(Node* root, int tag) {
    if (!root) return nullptr;
    auto* w = dynamic_cast<Widget*>(root);
    if (w && w->getTag() == tag) return w;
    for (Node* c : root->getChildren()) {
        if (Widget* found = seekWidgetByTag(c, tag)) return found;
    }
    return nullptr;
}

void onRelease(Widget* w, std::function<void(Ref*)> fn) {
    if (!w) return;
    w->setTouchEnabled(true);
    w->addTouchEventListener([fn](Ref* sender, TouchEventType type) {
        // Ended comes only for a release on the widget; one elsewhere or after loseTouch reports
        // Canceled and is ignored here.
        if (type == TouchEventType::Ended) fn(sender);
    });
}

}  // namespace engine::ui::helper
