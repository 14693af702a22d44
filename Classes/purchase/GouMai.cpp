#include "purchase/GouMai.h"

#include <functional>

#include "GameScene/CommaList.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Requests.h"
#include "ModalLayout.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "hub/RoleDataView.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/goumai_1/goumai_1.json";
// The panel of each form, by kind.
const char* const kPanels[] = {nullptr, "bj_hl", "bj_sj", "bj_kx"};
constexpr int kPanelCount = sizeof kPanels / sizeof kPanels[0];

// The status bar among the children of the running screen (or of the scene itself).
RoleDataView* statusBar() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    if (auto* bar = dynamic_cast<RoleDataView*>(scene->getChildByTag(GouMai::kStatusBarTag)))
        return bar;
    for (Node* screen : scene->getChildren()) {
        if (auto* bar = dynamic_cast<RoleDataView*>(screen->getChildByTag(GouMai::kStatusBarTag)))
            return bar;
    }
    return nullptr;
}
}  // namespace

GouMai* GouMai::create() {
    return createAutoreleased<GouMai>();
}

bool GouMai::init() {
    if (!Layer::init()) return false;
    root_ = addModalLayout(this, kLayout);
    if (!root_) return false;
    onRelease(widget("ok"), [this](Ref* s) { okCallback(s); });
    onRelease(widget("btclose"), [this](Ref* s) { btcloseCallback(s); });

    int kind = GameData::SharedGameData()->role->purchaseKind;
    for (int k = 1; k < kPanelCount; ++k) {
        if (ui::Widget* panel = widget(kPanels[k])) panel->setVisible(k == kind);
    }
    if (kind == kFruitShort) {
        if (ui::Widget* close = widget("btclose")) close->setVisible(false);
    }
    return true;
}

ui::Widget* GouMai::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void GouMai::okCallback(Ref*) {
    GameData* data = GameData::SharedGameData();
    RoleData* role = data->role;
    switch (role->purchaseKind) {
        case kFruitShort:
            removeFromParent();
            Director::getInstance()->resume();
            break;
        case kHappiness:
            if (role->fruit >= kRefillPrice) {
                std::string body = Request3000(role->roleId, kItemHappiness, 0,
                                               data->GetCurrentTime(), role->sessionKey);
                GameHttp::sharedGameHttp()->PostHttp(
                    data->account->gameServerHost, data->account->gameServerPort, this, body,
                    [this](Node* n, HttpResponse* r) { ResultGamekaixin(n, r); });
            } else {
                removeFromParent();
                role->purchaseKind = kFruitShort;
                GouMai* fruitShort = GouMai::create();
                role->purchaseItem = kItemHappiness;
                Scene* scene = Director::getInstance()->getRunningScene();
                if (fruitShort && scene)
                    scene->addChild(fruitShort, kReplacementZ, kReplacementTag);
            }
            break;
        default:
            break;
    }
}

void GouMai::btcloseCallback(Ref*) {
    Director::getInstance()->resume();
    removeFromParent();
}

void GouMai::ResultGamekaixin(Node*, HttpResponse* response) {
    Json::Value reply;
    if (!GameHttp::BeginReply(response, reply)) return;
    if (GameHttp::ReplyCode(reply) != 1) return;
    RoleData* role = GameData::SharedGameData()->role;
    role->fruit = textToInt(GameHttp::ReplyText(reply, "p4"));
    role->kaixinzhi = role->kaixinzhiMax;
    if (RoleDataView* bar = statusBar()) bar->setRoleData();
    RefPtr<GouMai> self(this);
    removeFromParent();
    role->purchaseKind = 0;
}
