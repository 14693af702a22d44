#include "hub/MainMenuScene.h"

#include <cstdio>
#include <functional>

#include "GameScene/GameData.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "hub/MenuLayer.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/MainMenu_1/MainMenu_1.json";

void setText(ui::Widget* w, const char* text) {
    if (auto* t = dynamic_cast<ui::Text*>(w)) t->setString(text);
}
}  // namespace

MainMenuScene* MainMenuScene::create() {
    return createAutoreleased<MainMenuScene>();
}

bool MainMenuScene::init() {
    if (!GameScene::init()) return false;
    ui_ = ui::TouchGroup::create();
    if (!ui_) return false;
    addChild(ui_);
    root_ = ui::LayoutReader::widgetFromFile(kLayout);
    if (!root_) return false;
    ui_->addWidget(root_);
    onRelease(widget("role_tou"), [this](Ref* s) { Game_role(s); });
    onRelease(widget("Button"), [this](Ref* s) { Game_role(s); });
    setRoleData();
    return true;
}

ui::Widget* MainMenuScene::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void MainMenuScene::setRoleData() {
    const RoleData* role = GameData::SharedGameData()->role;
    char text[32];
    snprintf(text, sizeof text, "%d", role->level);
    setText(widget("dengji"), text);
    snprintf(text, sizeof text, "%d/%d", role->kaixinzhi, role->kaixinzhiMax);
    setText(widget("kaixinzhi"), text);

    char head[64];
    snprintf(head, sizeof head, "MainMenu_1/%s", role->sex == 1 ? "man.png" : "woman.png");
    ui::Widget* tou = widget("role_tou");
    if (auto* b = dynamic_cast<ui::Button*>(tou)) b->loadTextures(head, head, "");
    if (auto* i = dynamic_cast<ui::ImageView*>(tou)) i->loadTexture(head);
}

MenuLayer* MainMenuScene::panel() const {
    for (Node* child : getChildren())
        if (auto* p = dynamic_cast<MenuLayer*>(child)) return p;
    return nullptr;
}

void MainMenuScene::Game_role(Ref*) {
    GameData::SharedGameData()->GamePlayEffect("chumo.mp3", false);
    if (MenuLayer* p = MenuLayer::create()) addChild(p, kPanelZ);
}
