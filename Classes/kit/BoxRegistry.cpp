#include "kit/BoxRegistry.h"

#include "GameScene/GameData.h"
#include "account/yanbaoScene.h"
#include "adventure/AddBuff.h"
#include "adventure/GamePause.h"
#include "adventure/ShuXingUp.h"
#include "adventure/jiesuanScene.h"
#include "adventure/shengjiScene.h"
#include "adventure/shibaiScene.h"
#include "arena/KuangChangPause.h"
#include "arena/KuangChangjiesuan.h"
#include "duel/qinzijs.h"
#include "duel/qinzizb.h"
#include "duel/qinzizt.h"
#include "hub/MenuLayer.h"
#include "hub/tipWindows.h"
#include "kit/ParentalGate.h"
#include "kit/SceneIds.h"
#include "purchase/GouMai.h"
#include "world/ShiJieBuy.h"
#include "writing/CharacterCard.h"

using namespace engine;

namespace kit {
namespace {
// The purchase dialog reads its form from the role, set by its opener just before.
Node* purchase(int kind) {
    GameData::SharedGameData()->role->purchaseKind = kind;
    return GouMai::create();
}
// The attribute-growth box of attribute type N, from the play as its result left it.
Node* attributeGrowth(int type) {
    GameData::SharedGameData()->play->attrType = type;
    return ShuXingUp::create();
}
// The extra-time offer of game N.
Node* extraTime(int gameId) {
    GameData::SharedGameData()->play->gameId = gameId;
    return AddBuff::create();
}
// The world purchase box for item N of the current region's library.
Node* worldPurchase(int item) {
    GameData* data = GameData::SharedGameData();
    data->worldBuyTag = item;
    data->world->buySelection = item / 10;
    data->overlayOrigin = kit::origin::kLibrary;
    return ShiJieBuy::create();
}
// The arena pause box, back to list N (1 reaction, 2 memory).
Node* characterCard(int charId) {
    const writing::CharacterStrokes* ch = writing::StrokeLibrary::shared().findById(charId);
    return ch ? CharacterCard::create(ch->name) : nullptr;
}

Node* arenaPause(int origin) {
    GameData::SharedGameData()->overlayOrigin = origin;
    return KuangChangPause::create();
}
// The grown-ups' gate, opened on its own: passing or closing it only closes it.
Node* parentalGate(int) {
    return ParentalGate::create(nullptr, nullptr);
}
}  // namespace

const std::vector<BoxEntry>& boxRegistry() {
    static const std::vector<BoxEntry> boxes = {
        {"GamePause", plainBox<GamePause>},
        {"AddBuff", extraTime},
        {"GouMai", purchase},
        {"KuangChangPause", arenaPause},
        {"KuangChangjiesuan", plainBox<KuangChangjiesuan>},
        {"MenuLayer", plainBox<MenuLayer>},
        {"qinzijs", plainBox<qinzijs>},
        {"qinzizb", plainBox<qinzizb>},
        {"qinzizt", plainBox<qinzizt>},
        {"ShuXingUp", attributeGrowth},
        {"ShiJieBuy", worldPurchase},
        {"tipWindows", boxWith<tipWindows, &tipWindows::setWindowsTpe>},
        {"jiesuanScene", plainBox<jiesuanScene>},
        {"CharacterCard", characterCard, CharacterCard::kZ},
        {"shengjiScene", plainBox<shengjiScene>},
        {"shibaiScene", plainBox<shibaiScene>},
        {"yanbaoScene", boxWith<yanbaoScene, &yanbaoScene::settype>},
        {"ParentalGate", parentalGate, ParentalGate::kZOrder},
    };
    return boxes;
}

const BoxEntry* findBox(const std::string& name) {
    for (const BoxEntry& entry : boxRegistry())
        if (name == entry.name) return &entry;
    return nullptr;
}

}  // namespace kit
