#include "hub/MenuBack.h"

#include "GameScene/GameData.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/Menuback_1/Menuback_1.json";
}

MenuBack* MenuBack::create() {
    return createAutoreleased<MenuBack>();
}

bool MenuBack::init() {
    if (!GameScene::init()) return false;
    ui_ = ui::TouchGroup::create();
    if (!ui_) return false;
    addChild(ui_);
    root_ = ui::LayoutReader::widgetFromFile(kLayout);
    if (!root_) return false;
    ui_->addWidget(root_);
    if (ui::Widget* back = widget("back")) {
        back->setTouchEnabled(true);
        back->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) {
            if (type == ui::TouchEventType::Ended) Game_back(sender);
        });
    }
    return true;
}

ui::Widget* MenuBack::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void MenuBack::Game_back(Ref*) {
    GameData::SharedGameData()->GamePlayEffect("chumo.mp3", false);
    // The callback usually leaves the screen, and the bar with it.
    RefPtr<MenuBack> self(this);
    if (callback_) callback_();
}
