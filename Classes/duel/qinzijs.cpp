#include "duel/qinzijs.h"

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Requests.h"
#include "ModalLayout.h"
#include "SceneManager.h"
#include "duel/qinzizb.h"
#include "engine/platform/Audio.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIHelper.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/qinzijs_1/qinzijs_1.json";

void setNumber(ui::Widget* w, int value) {
    if (auto* text = dynamic_cast<ui::Text*>(w)) text->setString(std::to_string(value));
}
}  // namespace

qinzijs* qinzijs::create() {
    return createAutoreleased<qinzijs>();
}

bool qinzijs::init() {
    if (!GameScene::init()) return false;
    root_ = addModalLayout(this, kLayout);
    if (!root_) return false;
    onRelease(widget("chongxin"), [this](Ref* s) { chongxin(s); });
    onRelease(widget("jixu"), [this](Ref* s) { jixu(s); });
    const PlayState* play = GameData::SharedGameData()->play;
    setNumber(widget("score1"), play->duelScore1);
    setNumber(widget("score2"), play->duelScore2);
    setNumber(widget("cishu"), play->cishu);
    setNumber(widget("chengji"), play->chengji);
    setNumber(widget("zuigao"), play->zuigao);
    if (play->attrRaised) {
        // ShuXingUp, the attribute-growth box, goes here at kGrowthZ once it is built.
    }
    return true;
}

ui::Widget* qinzijs::widget(const std::string& name) const {
    return root_ ? ui::helper::seekWidgetByName(root_, name) : nullptr;
}

void qinzijs::jixu(Ref*) {
    SceneManager::SharedSceneManager()->GoQinZiList();
}

void qinzijs::chongxin(Ref*) {
    unscheduleAllCallbacks();
    AudioEngine::getInstance()->pauseAllEffects();
    GameData* data = GameData::SharedGameData();
    std::string body = Request2110(data->role->roleId, data->play->gameId, data->GetCurrentTime(),
                                   data->role->sessionKey);
    GameHttp::sharedGameHttp()->PostHttp(data->account->gameServerHost,
                                         data->account->gameServerPort, this, body,
                                         [this](Node* n, HttpResponse* r) { ResultMessage(n, r); });
}

void qinzijs::ResultMessage(Node*, HttpResponse* response) {
    Json::Value reply;
    if (!GameHttp::BeginReply(response, reply)) return;
    if (GameHttp::ReplyCode(reply) != 1) return;
    if (qinzizb::opensDuel(GameData::SharedGameData()->play->gameId))
        SceneManager::SharedSceneManager()->GoQinZi1();
}
