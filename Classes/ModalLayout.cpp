/*
 * Loads a layout and hangs it on a box inside a touch group of its own.
 */
#include "ModalLayout.h"

#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"

using namespace engine;

namespace {
constexpr int kAheadOfMenus = -129;
}

ui::Widget* addModalLayout(Node* box, const char* file) {
    ui::Widget* root = ui::LayoutReader::widgetFromFile(file);
    // Both failure checks precede addChild, so a failed call leaves the box unchanged.
    if (!root) return nullptr;
    ui::TouchGroup* group = ui::TouchGroup::create();
    if (!group) return nullptr;
    group->setTouchPriority(kAheadOfMenus);
    group->setClaimsEveryTouch(true);
    group->addWidget(root);
    box->addChild(group);
    return root;
}
