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

}  // namespace engine::ui::helper
