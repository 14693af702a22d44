/*
 * Writes the role's level, happiness and head picture into the bar's layout and opens the role
 * panel as the bar's child. Game_role lifts the bar among its siblings, and the panel's onExit
 * calls panelClosed to lower it again. raised_ and restingZ_ carry that state between the two
 * calls.
 */
#include "hub/MainMenuScene.h"

#include <cstdio>
#include <functional>

#include "GameScene/GameData.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "hub/MenuLayer.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/MainMenu_1/MainMenu_1.json";
}  // namespace

bool MainMenuScene::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout, kit::ScreenLayout::Touches::Shared)) return false;
    layout_.connect(
        this, {{"role_tou", &MainMenuScene::Game_role}, {"Button", &MainMenuScene::Game_role}});
    setRoleData();
    return true;
}

void MainMenuScene::setRoleData() {
    const RoleData* role = GameData::SharedGameData()->role;
    char text[32];
    snprintf(text, sizeof text, "%d", role->level);
    layout_.setText("dengji", text);
    snprintf(text, sizeof text, "%d/%d", role->kaixinzhi, role->kaixinzhiMax);
    layout_.setText("kaixinzhi", text);

    char head[64];
    snprintf(head, sizeof head, "MainMenu_1/%s", role->sex == 1 ? "man.png" : "woman.png");
    ui::Widget* tou = widget("role_tou");
    // The head may be a button or an image view in the layout; whichever cast succeeds loads the
    // picture, and a missing widget fails both.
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
    MenuLayer* p = MenuLayer::create();
    if (!p) return;
    addChild(p, kPanelZ);
    // Saved only on the first lift: a second press while raised would otherwise record the lifted
    // order as the resting one.
    if (!raised_) {
        restingZ_ = getLocalZOrder();
        raised_ = true;
        setLocalZOrder(kit::z::kBox - 1);
    }
}

void MainMenuScene::panelClosed() {
    if (!raised_) return;
    raised_ = false;
    setLocalZOrder(restingZ_);
}
