/*
 * Offers a paused play its ways on: resume, look at how to play, or quit. The first two take the
 * box away and resume the Director. Quitting reports to the server and goes to the checkpoint list
 * whether the report is accepted, refused or fails; an accepted one also updates the role. If the
 * play's settlement is still unanswered, no quit report is sent.
 */
#include "adventure/GamePause.h"

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "kit/Speech.h"
#include "minigames/MiniGameFrame.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/zhanting_1/zhanting_1.ExportJson";
}

GamePause* GamePause::create() {
    return createAutoreleased<GamePause>();
}

bool GamePause::init() {
    if (!GameScene::init()) return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("win_tx.plist");
    if (!layout_.load(this, kLayout)) return false;
    kit::speech::sayInCorner(layout_.root(), {"adventure.pause"});
    layout_.onRelease("jixu_btn", [this](Ref* s) { Game_jixu(s); });
    layout_.onRelease("tuichu_btn", [this](Ref* s) { Game_tuichu(s); });
    return true;
}

void GamePause::Game_jixu(Ref*) {
    // removeFromParent can drop the last reference to the box, so keep holds it until the method
    // ends.
    RefPtr<GamePause> keep(this);
    removeFromParent();
    Director::getInstance()->resume();
}

void GamePause::offerHowToPlay(std::function<void()> show) {
    ui::Widget* card = layout_.widget("bj");
    // The name doubles as a marker: a second call finds the button and returns, so the first show
    // stays in force.
    if (!card || card->getChildByName("howto")) return;
    auto* button = ui::Button::create("howto/howto.png", "howto/howto_on.png");
    if (!button) return;
    button->setName("howto");
    const float side = GameData::CountDevicePos(44.0f);
    // Without this the button would keep its picture's size instead of the square set next.
    button->ignoreContentAdaptWithSize(false);
    button->setSize({side, side});
    button->setPosition(GameData::CountDevicePos(Vec2(205, 185)));
    button->addTouchEventListener([this, show](Ref*, ui::TouchEventType type) {
        if (type != ui::TouchEventType::Ended) return;
        // keep protects show as well: the box holds the button, the button holds this listener,
        // and the listener holds the copy called last.
        RefPtr<GamePause> keep(this);
        removeFromParent();
        Director::getInstance()->resume();
        if (show) show();
    });
    card->addChild(button, 5);
}

void GamePause::Game_tuichu(Ref*) {
    GameData* data = GameData::SharedGameData();
    // The child can always leave: when the report is refused or cannot be sent, the play stays
    // open on the server until the next start closes it, and the list is shown all the same.
    auto leave = [] {
        GameData::SharedGameData()->GameStopMusic();
        SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints);
    };
    // The play's own settlement is out (or could not be sent): it is the report, not a loss.
    if (auto* frame = dynamic_cast<MiniGameFrame*>(getParent());
        frame && frame->settlementPending()) {
        Log::line("GamePause: the play's settlement is still unanswered; nothing more reported");
        Director::getInstance()->resume();
        leave();
        return;
    }
    GameHttp::sharedGameHttp()->PostGame(
        this, Request2101(data->selection->checkPointKey, false, std::nullopt, {}),
        {.ok = [this](const GameReply& r) { ResultMessage(r); },
         .refused =
             [leave](const GameReply&) {
                 Log::line("GamePause: the quit report was refused");
                 leave();
             },
         .failed =
             [leave](RequestFailure) {
                 Log::line("GamePause: the quit report could not be sent");
                 leave();
             }});
}

void GamePause::ResultMessage(const GameReply& reply) {
    GameData* data = GameData::SharedGameData();
    // The role takes over the reply's p4 before the list is opened, so the list starts from the
    // updated values.
    readRoleUpdate(reply.text("p4"), *data->role);
    data->GameStopMusic();
    SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints);
}
