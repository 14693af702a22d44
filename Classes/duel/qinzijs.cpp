#include "duel/qinzijs.h"

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/PlayRequests.h"
#include "SceneManager.h"
#include "adventure/ShuXingUp.h"
#include "duel/qinzizb.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/qinzijs_1/qinzijs_1.json";
}

qinzijs* qinzijs::create() {
    return createAutoreleased<qinzijs>();
}

bool qinzijs::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    kit::speech::sayInCorner(layout_.root(), {"duel.result_title"});
    layout_.onRelease("chongxin", [this](Ref* s) { chongxin(s); });
    layout_.onRelease("jixu", [this](Ref* s) { jixu(s); });
    const PlayState* play = GameData::SharedGameData()->play;
    layout_.setText("score1", std::to_string(play->duelScore1));
    layout_.setText("score2", std::to_string(play->duelScore2));
    layout_.setText("cishu", std::to_string(play->cishu));
    layout_.setText("chengji", std::to_string(play->chengji));
    layout_.setText("zuigao", std::to_string(play->zuigao));
    if (play->attrRaised) {
        if (ShuXingUp* growth = ShuXingUp::create()) addChild(growth, kGrowthZ);
    }
    return true;
}

void qinzijs::jixu(Ref*) {
    SceneManager::SharedSceneManager()->Go(Screen::QinZiList);
}

void qinzijs::chongxin(Ref*) {
    sendPlayStart(this, [this](const GameReply& r) { ResultMessage(r); });
}

void qinzijs::ResultMessage(const GameReply&) {
    if (qinzizb::opensDuel(GameData::SharedGameData()->play->gameId))
        SceneManager::SharedSceneManager()->Go(Screen::QinZi1);
}
