#include "adventure/AddBuff.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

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
#include "kit/ParentalGate.h"
#include "kit/Price.h"
#include "kit/Speech.h"
#include "purchase/GouMai.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/AddBuff_1/AddBuff_1.json";
// The price on the card, right of its fruit, in the card's design points.
const Vec2 kPriceAt{200, 134};
constexpr float kPriceHeight = 26;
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
    // The price stands beside the fruit on the card, and is said after the offer.
    std::vector<std::string> said{"extra_time"};
    const int price = GameData::SharedGameData()->play->buffPrice;
    if (price > 0) {
        ui::Widget* card = widget("bj");
        Node* tag = card ? kit::price::tag(price, GameData::CountDevicePos(kPriceHeight)) : nullptr;
        if (tag) {
            tag->setPosition(GameData::CountDevicePos(kPriceAt));
            card->addChild(tag, 1);
        }
        if (!kit::price::voice(price).empty()) said.push_back(kit::price::voice(price));
    }
    kit::speech::sayInCorner(layout_.root(), said);
    return true;
}

ui::Widget* AddBuff::widget(const std::string& name) const {
    return layout_.widget(name);
}

// Must cover the same games as continueGame: game 1003, for example, buys item 4003 here and
// continues through AddChang5 there.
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
    // Fruit is spent only once a grown-up has held the gate; closing it leaves this box open.
    RefPtr<AddBuff> self(this);
    kit::ParentalGate::open([self, item] { self->buy(item); });
}

void AddBuff::buy(int item) {
    if (!getParent()) return;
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
    // removeFromParent may drop the last outside reference; this one keeps the box and its layout_
    // alive until the continuation has returned.
    RefPtr<AddBuff> self(this);
    removeFromParent();
    Director::getInstance()->resume();
    PlayState* play = GameData::SharedGameData()->play;
    // Written before continueGame because the continuations take no arguments and learn the
    // outcome from here.
    play->buffBought = bought ? 1 : 0;
    continueGame(play->gameId);
}
