#include "adventure/AddBuff.h"

#include <algorithm>
#include <cstdint>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Requests.h"
#include "arena/KuangChang.h"
#include "arena/KuangChang2.h"
#include "arena/KuangChang3.h"
#include "arena/KuangChang4.h"
#include "arena/ShuErTe.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/ui/Widget.h"
#include "kit/Speech.h"
#include "purchase/GouMai.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/AddBuff_1/AddBuff_1.json";
// Over this box, which is over its drill.
constexpr int kPurchaseZ = 10;
}  // namespace

AddBuff* AddBuff::create() {
    return createAutoreleased<AddBuff>();
}

bool AddBuff::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout)) return false;
    layout_.onRelease("queren", [this](Ref* s) { querenCallback(s); });
    layout_.onRelease("guanbi", [this](Ref* s) { guanbiCallback(s); });
    kit::speech::sayInCorner(layout_.root(), {"extra_time"});
    return true;
}

ui::Widget* AddBuff::widget(const std::string& name) const {
    return layout_.widget(name);
}

int AddBuff::itemCode(int gameId) {
    switch (gameId) {
        case 1001:
            return 4001;
        case 1002:
            return 4002;
        case 1003:
            return 4003;
        case 2001:
            return 5001;
        case 2002:
            return 5002;
        default:
            return 0;
    }
}

bool AddBuff::continueGame(int gameId) {
    switch (gameId) {
        case 1001:
            AddChang2();
            return true;
        case 1002:
            AddChang3();
            return true;
        case 1003:
            AddChang5();
            return true;
        case 2001:
            AddChang();
            return true;
        case 2002:
            AddChang4();
            return true;
        default:
            return false;
    }
}

void AddBuff::querenCallback(Ref*) {
    GameData* data = GameData::SharedGameData();
    RoleData* role = data->role;
    // Compared, not subtracted: extreme values from a reply or a file cannot overflow.
    if (role->fruit < data->play->buffPrice) {
        role->purchaseKind = GouMai::kFruitShort;
        if (GouMai* dialog = GouMai::create()) addChild(dialog, kPurchaseZ);
        return;
    }
    int item = itemCode(data->play->gameId);
    if (!item) {
        Log::line("AddBuff: game %d has no extra time to buy", data->play->gameId);
        return;
    }
    unscheduleAllCallbacks();
    AudioEngine::getInstance()->pauseAllEffects();
    std::string body = Request3000(item, 0);
    GameHttp::sharedGameHttp()->PostGame(this, body,
                                         {.ok = [this](const GameReply& r) { ResultMessage(r); }});
}

void AddBuff::ResultMessage(const GameReply&) {
    GameData* data = GameData::SharedGameData();
    // The reply carries no fruit count for the time items: the price is taken here.
    // In 64 bits and kept within sense, whatever the file's price and the stored count.
    int64_t left = int64_t{data->role->fruit} - std::max(0, data->play->buffPrice);
    data->role->fruit = static_cast<int32_t>(std::clamp<int64_t>(left, 0, INT32_MAX));
    finish(true);
}

void AddBuff::guanbiCallback(Ref*) {
    finish(false);
}

void AddBuff::finish(bool bought) {
    RefPtr<AddBuff> self(this);
    removeFromParent();
    Director::getInstance()->resume();
    PlayState* play = GameData::SharedGameData()->play;
    play->buffBought = bought ? 1 : 0;
    continueGame(play->gameId);
}
