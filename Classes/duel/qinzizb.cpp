/*
 * Shows a ready box with one button for each player and starts the duel once both have been
 * pressed. Each press is counted in zhunbei, and the second sends the start request, whose reply
 * opens the duel screen. Until then the back button can close the box.
 */
#include "duel/qinzizb.h"

#include "GameScene/GameData.h"
#include "GameScene/PlayRequests.h"
#include "SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/qinzizb_1/qinzizb_1.json";
}

qinzizb* qinzizb::create() {
    return createAutoreleased<qinzizb>();
}

// The result box asks this too before it starts a replay.
bool qinzizb::opensDuel(int gameId) {
    return gameId == 1 || gameId == 4001 || gameId == 4002 || gameId == 4003;
}

bool qinzizb::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    kit::speech::sayInCorner(layout_.root(), {"duel.ready_title", "duel.ready_hint"});
    layout_.onRelease("zhunbei_s", [this](Ref* s) { zhunbei(s); });
    layout_.onRelease("zhunbei_x", [this](Ref* s) { zhunbei(s); });
    // The way back to the list, where the back button stands on every screen. Nothing has
    // been spent yet: the duel starts (and takes its happiness) once both players are ready.
    if (ui::Button* back = ui::Button::create("Menuback_1/back.png", "Menuback_1/back_on.png")) {
        back->setName("back");
        back->setPosition(GameData::CountDevicePos(Vec2(290, 454)));
        back->addTouchEventListener([this](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::Ended) leave();
        });
        layout_.root()->addChild(back, kBackZ);
    }
    return true;
}

void qinzizb::leave() {
    // Holds a reference so that removal from the parent cannot destroy the box while this method
    // still runs.
    RefPtr<qinzizb> self(this);
    removeFromParent();
}

void qinzizb::zhunbei(Ref* sender) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button || !button->isEnabled()) return;
    ++pressed_;
    // A pressed button is disabled, so one player cannot count twice and a count of 2 means both
    // are ready.
    button->setEnabled(false);
    button->setBright(false);
    if (pressed_ != 2 || !opensDuel(GameData::SharedGameData()->play->gameId)) return;
    sendPlayStart(this,
                  [](const GameReply&) { SceneManager::SharedSceneManager()->Go(Screen::QinZi1); });
}
