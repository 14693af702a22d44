#include "duel/qinzizb.h"

#include "GameScene/GameData.h"
#include "ModalLayout.h"
#include "SceneManager.h"
#include "engine/ui/UIHelper.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/qinzizb_1/qinzizb_1.json";
}

qinzizb* qinzizb::create() {
    return createAutoreleased<qinzizb>();
}

bool qinzizb::opensDuel(int gameId) {
    return gameId == 1 || gameId == 4001 || gameId == 4002 || gameId == 4003;
}

bool qinzizb::init() {
    if (!GameScene::init()) return false;
    root_ = addModalLayout(this, kLayout);
    if (!root_) return false;
    onRelease(widget("zhunbei_s"), [this](Ref* s) { zhunbei(s); });
    onRelease(widget("zhunbei_x"), [this](Ref* s) { zhunbei(s); });
    return true;
}

ui::Widget* qinzizb::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void qinzizb::zhunbei(Ref* sender) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button || !button->isEnabled()) return;
    ++pressed_;
    button->setEnabled(false);
    button->setBright(false);
    if (pressed_ == 2 && opensDuel(GameData::SharedGameData()->play->gameId))
        SceneManager::SharedSceneManager()->GoQinZi1();
}
