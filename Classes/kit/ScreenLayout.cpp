/*
 * Puts a layout file on screen inside a touch group and then works on its widgets by name. load()
 * has to succeed first, since root_ stays null until then and each lookup passes through widget(),
 * which answers null without a root. A name that is not found is passed over quietly by setText
 * and show, while onRelease logs it and returns false.
 */
#include "kit/ScreenLayout.h"

#include "engine/platform/Log.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "kit/Tags.h"

using namespace engine;

namespace kit {

bool ScreenLayout::load(Node* owner, const char* file, Touches touches) {
    if (!owner || !file) return false;
    ui::Widget* root = ui::LayoutReader::widgetFromFile(file);
    if (!root) return false;  // the reader has said why
    ui::TouchGroup* group = ui::TouchGroup::create();
    if (!group) return false;
    if (touches == Touches::Modal) {
        group->setTouchPriority(kAheadOfMenus);
        group->setClaimsEveryTouch(true);
    }
    group->addWidget(root);
    owner->addChild(group);
    // Set after the last step that can fail, so a failed load leaves these members as they were.
    group_ = group;
    root_ = root;
    file_ = file;
    return true;
}

ui::Widget* ScreenLayout::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

bool ScreenLayout::onRelease(const std::string& name, std::function<void(Ref*)> handler) const {
    ui::Widget* w = widget(name);
    if (!w) {
        const std::string file = root_ ? file_ : std::string("(no layout loaded)");
        Log::line("ScreenLayout: %s has no widget '%s' that its screen connects", file.c_str(),
                  name.c_str());
        if (missingWidgetCheck()) missingWidgetCheck()(file, name);
        return false;
    }
    ui::helper::onRelease(w, std::move(handler));
    return true;
}

ScreenLayout::MissingWidgetCheck& ScreenLayout::missingWidgetCheck() {
    // Built on first use, so no other file's static initialisation order matters. Until a check is
    // set the function is empty and tests false, which is why onRelease tests it before calling.
    static MissingWidgetCheck check;
    return check;
}

void ScreenLayout::setMissingWidgetCheck(MissingWidgetCheck check) {
    missingWidgetCheck() = std::move(check);
}

void ScreenLayout::setText(const std::string& name, const std::string& text) const {
    if (auto* t = widgetAs<ui::Text>(name)) t->setString(text);
}

void ScreenLayout::show(std::initializer_list<const char*> names, bool visible) const {
    for (const char* name : names)
        if (ui::Widget* w = widget(name)) w->setVisible(visible);
}

}  // namespace kit
