#include "duel/qinzizb.h"

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/ui/Widget.h"
#include "kit/Speech.h"

using namespace engine;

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
    if (!layout_.load(this, kLayout)) return false;
    kit::speech::sayInCorner(layout_.root(), {"duel.ready_title", "duel.ready_hint"});
    layout_.onRelease("zhunbei_s", [this](Ref* s) { zhunbei(s); });
    layout_.onRelease("zhunbei_x", [this](Ref* s) { zhunbei(s); });
    return true;
}

void qinzizb::zhunbei(Ref* sender) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button || !button->isEnabled()) return;
    ++pressed_;
    button->setEnabled(false);
    button->setBright(false);
    if (pressed_ == 2 && opensDuel(GameData::SharedGameData()->play->gameId))
        SceneManager::SharedSceneManager()->Go(Screen::QinZi1);
}
