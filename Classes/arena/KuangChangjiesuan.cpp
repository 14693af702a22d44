/*
 * Shows the figures of a finished play as labels over a loaded layout and handles its two buttons.
 * The figures come from the shared GameData and its PlayState, so these must be filled before init
 * runs. Each button first offers the growth box through growthFirst, then either returns to the
 * game's list or asks the server for a new start and opens the game when the reply comes.
 */
#include "arena/KuangChangjiesuan.h"

#include <cstdio>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/PlayRequests.h"
#include "adventure/ShuXingUp.h"
#include "arena/ArenaPlay.h"
#include "engine/render/Label.h"
#include "engine/ui/Widget.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/kuangchangjiesuan_1/kuangchangjiesuan_1.json";
const Color3B kOrange{255, 128, 0};
}  // namespace

KuangChangjiesuan* KuangChangjiesuan::create() {
    return createAutoreleased<KuangChangjiesuan>();
}

bool KuangChangjiesuan::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    kit::speech::sayInCorner(layout_.root(), {"arena.result_title"});
    init_Data();
    return true;
}

ui::Widget* KuangChangjiesuan::widget(const std::string& name) const {
    return layout_.widget(name);
}

void KuangChangjiesuan::init_Data() {
    layout_.onRelease("game_chongxin", [this](Ref* s) { cancelMenuItemCallback(s); });
    layout_.onRelease("game_jixu", [this](Ref* s) { okMenuItemCallback(s); });
    GameData* data = GameData::SharedGameData();
    PlayState* play = data->play;
    struct Row {
        int value;
        float dx, dy;
        int tag;
        const char* name;
    };
    // The offsets are design units from the middle of the window. The longest combo is kept in
    // GameData itself, the other three values in its PlayState.
    const Row rows[] = {{play->zuigao, 2, 20, kZuigaoTag, "zuigao"},
                        {data->bestCombo, -20, -30, kComboTag, "lianji"},
                        {play->cishu, -20, -80, kCishuTag, "cishu"},
                        {play->chengji, 70, -50, kChengjiTag, "chengji"}};
    for (const Row& r : rows) {
        // The longest int, -2147483648, takes 11 characters and the closing zero, so 16 is enough.
        char text[16];
        snprintf(text, sizeof text, "%d", r.value);
        Label* label = Label::create(text, "Helvetica", GameData::CountDevicePos(30.0f));
        if (!label) continue;
        label->setColor(kOrange);
        label->setName(r.name);
        label->setPosition(Vec2(winSize.width / 2, winSize.height / 2) +
                           GameData::CountDevicePos(Vec2(r.dx, r.dy)));
        addChild(label, 1, r.tag);
    }
}

bool KuangChangjiesuan::growthFirst(std::function<void()> then) {
    // The growth comes after the result has been read: on the way out, not over it.
    return ShuXingUp::openOnTheWayOut(this, kAttributeZ, growthShown_, std::move(then));
}

void KuangChangjiesuan::okMenuItemCallback(Ref*) {
    // When the growth box opens, this call stops here and the box's close calls the handler again,
    // which then goes on to the list.
    if (growthFirst([this] { okMenuItemCallback(nullptr); })) return;
    goArenaList(GameData::SharedGameData()->play->gameId);
}

void KuangChangjiesuan::cancelMenuItemCallback(Ref*) {
    if (growthFirst([this] { cancelMenuItemCallback(nullptr); })) return;
    // The game is not reopened here but in ResultMessage, once the start has been answered.
    sendPlayStart(this, [this](const GameReply& r) { ResultMessage(r); });
}

void KuangChangjiesuan::ResultMessage(const GameReply&) {
    goArenaGame(GameData::SharedGameData()->play->gameId);
}
