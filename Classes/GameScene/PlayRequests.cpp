/*
 * Starts and settles one play of a game and keeps the day's remaining minutes in step.
 * sendPlayStart weighs the price against the role's happiness, posts request 2110 and, once
 * accepted, writes the reply into the shared GameData before its caller's callback runs.
 * sendPlayResult hands the score over as a settlement, and readPlayResult later turns the accepted
 * reply into the figures of the play. Both requests take the gameId from the same PlayState, so it
 * has to stay unchanged from start to result.
 */
#include "GameScene/PlayRequests.h"

#include <algorithm>
#include <utility>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "GameScene/SettlementPost.h"
#include "SceneManager.h"
#include "engine/core/Node.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/ui/MessageBox.h"
#include "hub/RoleDataView.h"
#include "kit/Tags.h"
#include "protocol/CommaList.h"
#include "protocol/Contract.h"
#include "purchase/GouMai.h"

using namespace engine;

namespace {
void quieten(Node* screen) {
    screen->unscheduleAllCallbacks();
    AudioEngine::getInstance()->pauseAllEffects();
}
}  // namespace

void readMinutesLeft(const std::string& text) {
    GameData* data = GameData::SharedGameData();
    // An empty text is stored as -1, no limit, which differs from 0, no time left. A negative
    // number becomes 0 so that it cannot pass for "no limit".
    data->minutesLeft = text.empty() ? -1 : std::max(0, textToInt(text));
    data->minutesLeftAt = static_cast<int32_t>(GameData::GetCurrentTime());
}

int minutesLeftNow() {
    const GameData* data = GameData::SharedGameData();
    if (data->minutesLeft < 0) return -1;
    // A clock that was set back counts as no time passed, so the minutes cannot grow. With 10
    // minutes read 150 seconds ago, 150 / 60 gives 2 and 8 are left.
    long since = std::max(0L, GameData::GetCurrentTime() - data->minutesLeftAt);
    return std::max(0, data->minutesLeft - static_cast<int>(since / 60));
}

bool showPlayClosed(const GameReply& reply) {
    const std::string code = reply.text("id");
    // "p2" is a reason only in a refused start; in an accepted one it is the happiness left. The
    // code and the id are therefore checked before it is read.
    if (reply.code() == 1 || (code != protocol::request::kStartCheckPoint.code &&
                              code != protocol::request::kStartGame.code)) {
        return false;
    }
    const int reason = reply.number("p2");
    if (reason != protocol::kPlayTimeUsedUp && reason != protocol::kQuietHours) return false;
    // Makes minutesLeftNow agree with the refusal. Quiet hours say nothing about the minutes, so
    // they leave the count alone.
    if (reason == protocol::kPlayTimeUsedUp) readMinutesLeft("0");
    Log::line("play start refused: a parent's limit (%d)", reason);
    MessageBox::show(kPlayStartTitle,
                     reason == protocol::kPlayTimeUsedUp ? kPlayTimeUpText : kQuietHoursText,
                     [] { SceneManager::SharedSceneManager()->Go(Screen::Menu); });
    return true;
}

void refreshStatusBar(Node* screen) {
    if (!screen) return;
    if (auto* bar = dynamic_cast<RoleDataView*>(screen->getChildByTag(kit::tag::kStatusBar)))
        bar->setRoleData();
}

void sendPlayStart(Node* screen, std::function<void(const GameReply&)> onOk) {
    GameData* data = GameData::SharedGameData();
    RoleData* role = data->role;
    // Happiness equal to the price is enough: at price 5, a role with 5 may start and one with 4
    // gets the box. Nothing is deducted here, as the reply brings the new count.
    if (role->kaixinzhi < data->play->price) {
        role->purchaseKind = GouMai::kHappiness;
        if (GouMai* box = GouMai::create()) screen->addChild(box, kit::z::kBox);
        return;
    }
    // Comes after the happiness check, so a start that ends in the refill box leaves the timers
    // running.
    quieten(screen);
    // Emptied before sending, so a refused or failed start does not keep the due characters of the
    // play before.
    data->play->dueCharCount = 0;
    std::string body = Request2110(data->play->gameId);
    GameHttp::sharedGameHttp()->PostGame(
        screen, body,
        {.ok =
             [screen, onOk = std::move(onOk)](const GameReply& r) {
                 RoleData* role = GameData::SharedGameData()->role;
                 // An absent "p2" would read as 0 and wipe out the happiness, so it is skipped.
                 // The status bar is refreshed only after this value is stored.
                 if (!r.text("p2").empty()) setHappiness(*role, r.number("p2"));
                 readMinutesLeft(r.text("p4"));
                 readDueCharacters(r.text("p3"), *GameData::SharedGameData()->play);
                 refreshStatusBar(screen);
                 if (onOk) onOk(r);
             },
         .refused =
             [](const GameReply&) {
                 Log::line("play start refused by the server");
                 MessageBox::show(kPlayStartTitle, kPlayStartRefusedText);
             },
         .failed =
             [](RequestFailure why) {
                 Log::line("play start not delivered (%s)", failureName(why));
                 MessageBox::show(kPlayStartTitle, kPlayStartFailedText);
             }});
}

void sendPlayResult(Node* screen, int score, std::function<void(const GameReply&)> onOk,
                    std::function<void()> back,
                    const std::vector<protocol::CharacterAnswer>& answers) {
    quieten(screen);
    std::string body = Request2111(GameData::SharedGameData()->play->gameId, score, answers);
    postSettlement(screen, body, {.ok = std::move(onOk), .back = std::move(back)});
}

void readPlayResult(const GameReply& reply) {
    GameData* data = GameData::SharedGameData();
    // The result box shows this play's figures: what the reply leaves out shows as none, never
    // as the play before's.
    PlayState& play = *data->play;
    play.chengji = play.cishu = play.reward3 = play.zuigao = play.reward5 = 0;
    // These readers treat a missing member differently from the figures zeroed above: happiness,
    // attribute and due count keep their present values.
    readRewardPairs(reply.text("p4"), play);
    readHappiness(reply.text("p5"), *data->role);
    readAttributeUpdate(reply.text("p6"), *data->role, *data->play);
    readDueCount(reply.text("p7"), data->dueReviews);
}
