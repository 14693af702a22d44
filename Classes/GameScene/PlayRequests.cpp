/*
 * Sends the start and result of a play and stores what an accepted result brings. Both sends
 * quieten the screen, build a body from the current play's gameId in GameData and post it to the
 * game server. The caller's `onOk` decides whether to pass the reply to readPlayResult().
 */
#include "GameScene/PlayRequests.h"

#include <utility>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "engine/core/Node.h"
#include "engine/platform/Audio.h"

using namespace engine;

namespace {
void quieten(Node* screen) {
    // Nothing here restarts the timers or resumes the effects, whatever the outcome of the
    // request.
    screen->unscheduleAllCallbacks();
    AudioEngine::getInstance()->pauseAllEffects();
}
}  // namespace

void sendPlayStart(Node* screen, std::function<void(const GameReply&)> onOk) {
    quieten(screen);
    std::string body = Request2110(GameData::SharedGameData()->play->gameId);
    GameHttp::sharedGameHttp()->PostGame(screen, body, {.ok = std::move(onOk)});
}

void sendPlayResult(Node* screen, int score, std::function<void(const GameReply&)> onOk) {
    quieten(screen);
    std::string body = Request2111(GameData::SharedGameData()->play->gameId, score);
    GameHttp::sharedGameHttp()->PostGame(screen, body, {.ok = std::move(onOk)});
}

void readPlayResult(const GameReply& reply) {
    GameData* data = GameData::SharedGameData();
    // A missing member reads as "", and each of these readers then leaves its fields unchanged.
    readRewardPairs(reply.text("p4"), *data->play);
    readHappiness(reply.text("p5"), *data->role);
    readAttributeUpdate(reply.text("p6"), *data->role, *data->play);
}
