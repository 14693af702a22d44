#include "hub/MenuLayer.h"

#include <cstdio>
#include <functional>

#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "ModalLayout.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
constexpr float kBarTurn = -90;
const char* const kLayout = "GameResHD/hhlldd_1/hhlldd_1.json";

void setText(ui::Widget* w, const std::string& text) {
    if (auto* t = dynamic_cast<ui::Text*>(w)) t->setString(text);
}

std::string number(int v) {
    char text[16];
    snprintf(text, sizeof text, "%d", v);
    return text;
}
}  // namespace

MenuLayer* MenuLayer::create() {
    return createAutoreleased<MenuLayer>();
}

bool MenuLayer::init() {
    if (!GameScene::init()) return false;
    root_ = addModalLayout(this, kLayout);
    if (!root_) return false;

    onRelease(widget("shuxingbtn"), [this](Ref* s) { Game_shuxing(s); });
    onRelease(widget("beibaobtn"), [this](Ref* s) { Game_beibao(s); });
    onRelease(widget("baotubtn"), [this](Ref* s) { Game_baotu(s); });
    onRelease(widget("fenxiang"), [this](Ref* s) { Game_fenxiang(s); });
    onRelease(widget("zhu_back"), [this](Ref* s) { Game_back(s); });
    showRole();
    show({"fenxiang"}, false);

    // The panel grows out of the middle of the window.
    const Size& size = root_->getContentSize();
    Vec2 anchor = root_->getAnchorPoint();
    Vec2 centre = root_->getPosition() +
                  Vec2(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y));
    root_->setAnchorPoint({0.5f, 0.5f});
    root_->setPosition(centre);
    root_->setScale(kOpenScale);
    root_->runAction(ScaleTo::create(kOpenTime, 1.0f));
    return true;
}

ui::Widget* MenuLayer::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void MenuLayer::showRole() {
    const RoleData* role = GameData::SharedGameData()->role;
    setText(widget("dengji"), number(role->level));
    char exp[32];
    snprintf(exp, sizeof exp, "%d/%d", role->exp, role->expMax);
    setText(widget("jingyantiao"), exp);
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(widget("lv02"))) {
        bar->setRotation(kBarTurn);
        float percent = role->exp != 0 && role->expMax > 0
                            ? static_cast<float>(role->exp) / role->expMax * 100
                            : 0;
        bar->setPercent(percent);
    }
    const std::pair<const char*, int> values[] = {
        {"zuonao", role->zuonao},         {"younao", role->younao},   {"shuli", role->shuli},
        {"wenyi", role->wenyi},           {"jiaoliu", role->jiaoliu}, {"jiyi", role->jiyi},
        {"shiziliang", role->shiziliang}, {"lumozi", role->fruit},
    };
    for (const auto& [name, value] : values) setText(widget(name), number(value));
    setText(widget("nicheng"), role->nickName);

    char head[64];
    snprintf(head, sizeof head, "hhlldd_1/%s", role->sex == 1 ? "man130.png" : "woman130.png");
    ui::Widget* tou = widget("role_tou");
    if (auto* i = dynamic_cast<ui::ImageView*>(tou)) i->loadTexture(head);
    if (auto* b = dynamic_cast<ui::Button*>(tou)) b->loadTextures(head, head, "");
}

void MenuLayer::show(std::initializer_list<const char*> names, bool visible) {
    for (const char* name : names)
        if (ui::Widget* w = widget(name)) w->setVisible(visible);
}

void MenuLayer::Game_shuxing(Ref*) {
    show({"shuxing_layer", "lumozi", "lumo"}, true);
    show({"beibao_layer", "baotu_layer", "fenxiang"}, false);
}

void MenuLayer::Game_beibao(Ref*) {
    show({"beibao_layer", "fenxiang"}, true);
    show({"shuxing_layer", "baotu_layer", "lumozi", "lumo"}, false);
}

void MenuLayer::Game_baotu(Ref*) {
    show({"baotu_layer"}, true);
    show({"shuxing_layer", "beibao_layer", "lumozi", "lumo", "fenxiang"}, false);
}

void MenuLayer::Game_fenxiang(Ref*) {
    fenxiang();
}

void MenuLayer::Game_back(Ref*) {
    removeFromParent();
}
