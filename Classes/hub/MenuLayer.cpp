/*
 * Builds the role panel from its layout, copies the role's values into it once and opens it with a
 * short growing motion. Each tab handler marks its button through selectTab and then sets which
 * parts show. Closing removes the panel from its parent, and onExit tells the status bar, if that
 * is the parent, to go back to its resting order.
 */
#include "hub/MenuLayer.h"

#include <cstdio>
#include <functional>

#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "hub/MainMenuScene.h"
#include "hub/ParentGate.h"
#include "kit/ParentalGate.h"

using namespace engine;

namespace {
constexpr float kBarTurn = -90;
const Vec2 kGateAt{262, 318};
const char* const kLayout = "GameResHD/hhlldd_1/hhlldd_1.json";
const char* const kTabs[] = {"shuxingbtn", "beibaobtn", "baotubtn"};
constexpr uint8_t kClosedTabOpacity = 190;

std::string number(int v) {
    char text[16];
    snprintf(text, sizeof text, "%d", v);
    return text;
}
}  // namespace

bool MenuLayer::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    root_ = layout_.root();

    layout_.connect(this, {{"shuxingbtn", &MenuLayer::Game_shuxing},
                           {"beibaobtn", &MenuLayer::Game_beibao},
                           {"baotubtn", &MenuLayer::Game_baotu},
                           {"fenxiang", &MenuLayer::Game_fenxiang},
                           {"zhu_back", &MenuLayer::Game_back}});
    showRole();
    // The first tab is set up by hand: selectTab changes only the buttons, so the share button is
    // hidden here and the pages keep the visibility the layout gives them.
    layout_.show({"fenxiang"}, false);
    selectTab("shuxingbtn");
    // Right of the level and experience, on every tab; its code covers the middle of the panel.
    ParentGate::addTo(root_, GameData::CountDevicePos(kGateAt));

    // The panel grows out of the middle of the window.
    const Size& size = root_->getContentSize();
    // Scaling works around the anchor, so the anchor moves to the middle and the position is
    // shifted to match; otherwise the panel would jump. With anchor (0, 0), position (0, 0) and
    // size 800 x 480, centre is (400, 240).
    Vec2 anchor = root_->getAnchorPoint();
    Vec2 centre = root_->getPosition() +
                  Vec2(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y));
    root_->setAnchorPoint({0.5f, 0.5f});
    root_->setPosition(centre);
    root_->setScale(kOpenScale);
    root_->runAction(ScaleTo::create(kOpenTime, 1.0f));
    return true;
}

void MenuLayer::showRole() {
    const RoleData* role = GameData::SharedGameData()->role;
    layout_.setText("dengji", number(role->level));
    char exp[32];
    snprintf(exp, sizeof exp, "%d/%d", role->exp, role->expMax);
    layout_.setText("jingyantiao", exp);
    if (auto* bar = layout_.widgetAs<ui::LoadingBar>("lv02")) {
        bar->setRotation(kBarTurn);
        // The cast comes before the division, as whole numbers would give 0 for any unfinished
        // level: 30 of 120 gives 25. A maximum of zero or less gives 0 instead of dividing by it.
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
    for (const auto& [name, value] : values) layout_.setText(name, number(value));
    layout_.setText("nicheng", role->nickName);

    char head[64];
    snprintf(head, sizeof head, "hhlldd_1/%s", role->sex == 1 ? "man130.png" : "woman130.png");
    ui::Widget* tou = widget("role_tou");
    if (auto* i = dynamic_cast<ui::ImageView*>(tou)) i->loadTexture(head);
    if (auto* b = dynamic_cast<ui::Button*>(tou)) b->loadTextures(head, head, "");
}

void MenuLayer::selectTab(const char* chosen) {
    // The open tab stays pressed in; the others stand out, a little faded, to be pressed.
    for (const char* tab : kTabs) {
        auto* button = layout_.widgetAs<ui::Button>(tab);
        if (!button) continue;
        // Compares the text, not the pointers, so a name passed from another literal still matches
        // its entry in kTabs.
        const bool open = std::string(tab) == chosen;
        button->setHeldDown(open);
        button->setOpacity(open ? 255 : kClosedTabOpacity);
    }
    selectedTab_ = chosen;
}

void MenuLayer::Game_shuxing(Ref*) {
    selectTab("shuxingbtn");
    // Every tab handler sets each switched part, shown or hidden, so the result does not depend on
    // which tab was open before. A part added to one tab must be hidden in the other two.
    layout_.show({"shuxing_layer", "lumozi", "lumo"}, true);
    layout_.show({"beibao_layer", "baotu_layer", "fenxiang"}, false);
}

void MenuLayer::Game_beibao(Ref*) {
    selectTab("beibaobtn");
    layout_.show({"beibao_layer", "fenxiang"}, true);
    layout_.show({"shuxing_layer", "baotu_layer", "lumozi", "lumo"}, false);
}

void MenuLayer::Game_baotu(Ref*) {
    selectTab("baotubtn");
    layout_.show({"baotu_layer"}, true);
    layout_.show({"shuxing_layer", "beibao_layer", "lumozi", "lumo", "fenxiang"}, false);
}

void MenuLayer::Game_fenxiang(Ref*) {
    // Sharing leaves the game: a grown-up's thing, behind the gate.
    kit::ParentalGate::open([] { fenxiang(); });
}

void MenuLayer::Game_back(Ref*) {
    removeFromParent();
}

// Telling the bar here rather than in Game_back covers every way the panel can leave the stage. It
// needs the parent to be still set at this point; under another kind of parent the cast gives null
// and nothing is told.
void MenuLayer::onExit() {
    if (auto* bar = dynamic_cast<MainMenuScene*>(getParent())) bar->panelClosed();
    GameScene::onExit();
}
