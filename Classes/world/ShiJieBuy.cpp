/*
 * Runs the box shown for a character the child lacks. Opening it works out the key of the
 * checkpoint that teaches the character, keeps it in checkPointKey_ and the shared selection, and
 * picks the pictures from it. One path buys: fruit check, confirmation panel, grown-ups' gate,
 * request 3000, then ResultMessage1 takes the new fruit count, refreshes the screen beneath and
 * closes the box. The other plays: happiness check, request 2100, then ResultMessage loads the
 * checkpoint's game data and changes the screen. The choice of character travels through GameData,
 * so the opener has to fill in those fields first.
 */
#include "world/ShiJieBuy.h"

#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/PlayRequests.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/MessageBox.h"
#include "kit/ParentalGate.h"
#include "kit/SceneIds.h"
#include "kit/Speech.h"
#include "protocol/CommaList.h"
#include "purchase/GouMai.h"
#include "world/ShiJiePT.h"
#include "world/ShiJieWords.h"
#include "world/WorldRules.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/ShiJieBuy_1/ShiJieBuy_1.json";

// The jigsaw sets buySelection to -1 when it starts; another value is the library's selection,
// which libraryCheckPointKey turns into a key.
bool fromJigsaw() {
    return GameData::SharedGameData()->world->buySelection == -1;
}
}  // namespace

ShiJieBuy* ShiJieBuy::create() {
    return createAutoreleased<ShiJieBuy>();
}

bool ShiJieBuy::init() {
    if (!GameScene::init()) return false;
    init_Data();
    return layout_.root() != nullptr;
}

void ShiJieBuy::init_Data() {
    price_ = 0;
    if (!layout_.load(this, kLayout)) return;
    layout_.onRelease("guanbi", [this](Ref* s) { closeCallback(s); });
    layout_.onRelease("tsguanbi", [this](Ref* s) { closeCallback(s); });
    layout_.onRelease("go", [this](Ref* s) { goCallback(s); });
    layout_.onRelease("buy", [this](Ref* s) { buyCallback(s); });
    layout_.onRelease("tsqueren", [this](Ref* s) { OkCallback(s); });

    GameData* data = GameData::SharedGameData();
    int r = data->world->regionIndex;
    // r indexes the regions and the name table below, so a value outside 0 to kRegions - 1 falls
    // back to the first region.
    if (r < 0 || r >= world::kRegions) r = 0;
    // The jigsaw's characters share one word set, whose key already names the checkpoint; for the
    // library the key is worked out from the region and the selection.
    checkPointKey_ = fromJigsaw() ? std::string(data->regions[r].wordSetKey)
                                  : world::libraryCheckPointKey(r, data->world->buySelection);
    copyFixed(data->selection->checkPointKey, checkPointKey_);

    // A name that yields no ImageView is skipped, so a missing picture does not stop the rest of
    // the box from being filled.
    auto show = [this](const char* name, const std::string& picture) {
        if (auto* image = dynamic_cast<ui::ImageView*>(widget(name))) image->loadTexture(picture);
    };
    show("touxiang", data->role->sex == 1 ? "ShiJieBuy_1/nan.png" : "ShiJieBuy_1/nv.png");
    show("daguanka", world::kRegionNames[r].buyPicture);
    show("shanming", world::kRegionNames[r].buyWord);
    show("shuzi", world::checkPointNumberPicture(checkPointKey_));
    // The confirmation panel stays hidden until buyCallback swaps it with the card.
    if (ui::Widget* confirm = widget("gmtishi")) confirm->setVisible(false);
    // The line names the checkpoint the star shows: 第3关.
    std::vector<std::string> said{"world.buy_title", "world.buy_line"};
    for (std::string& id :
         kit::speech::withNumber("world.number", world::checkPointNumber(checkPointKey_)))
        said.push_back(std::move(id));
    kit::speech::sayInCorner(layout_.root(), std::move(said));
}

// The library passes worldBuyTag on with the region. The jigsaw instead gives worldBuyValue, the
// slot that ShiJiePT::tobuy stored, together with the word-set key. A lookup without a result
// becomes -1, which buy() stops on.
int ShiJieBuy::characterId() const {
    GameData* data = GameData::SharedGameData();
    int r = data->world->regionIndex;
    if (!fromJigsaw()) return world::libraryCharId(r, data->worldBuyTag);
    std::optional<int> id =
        world::jigsawCharId(r, data->regions[r].wordSetKey, data->worldBuyValue);
    return id ? *id : -1;
}

void ShiJieBuy::openPurchaseDialog(int kind) {
    // Written before create(), because the new dialog chooses its form from this field.
    GameData::SharedGameData()->role->purchaseKind = kind;
    if (GouMai* dialog = GouMai::create()) addChild(dialog, kPurchaseZ);
}

void ShiJieBuy::closeCallback(Ref*) {
    // Leaving the parent may drop the last reference, so self keeps the box alive until the
    // callback has returned.
    RefPtr<ShiJieBuy> self(this);
    removeFromParent();
    // Undoes the pause that ShiJiePT::tobuy makes after adding the box; without it the jigsaw
    // underneath would stay frozen.
    Director::getInstance()->resume();
}

// Sends nothing yet: it swaps the card for the confirmation panel, whose button leads to
// OkCallback. Fruit equal to the price is enough: at a price of 20, a child with 20 goes on and
// one with 19 gets the purchase dialog.
void ShiJieBuy::buyCallback(Ref*) {
    GameData* data = GameData::SharedGameData();
    // Compared, not subtracted: extreme values from a reply or a file cannot overflow.
    if (data->role->fruit < data->play->buffPrice) {
        openPurchaseDialog(GouMai::kFruitShort);
        return;
    }
    if (ui::Widget* card = widget("buybj")) card->setVisible(false);
    if (ui::Widget* confirm = widget("gmtishi")) confirm->setVisible(true);
    // The price is said before it is confirmed, as the card shows it.
    kit::speech::say({"world.confirm_title", "world.confirm_line"});
}

void ShiJieBuy::OkCallback(Ref*) {
    // The fruit is spent only once a grown-up has held the gate.
    RefPtr<ShiJieBuy> self(this);
    kit::ParentalGate::open([self] {
        // The captured self keeps the object valid while the gate is open, and the parent test
        // drops an approval that arrives after the box was closed.
        if (self->getParent()) self->buy();
    });
}

void ShiJieBuy::buy() {
    int id = characterId();
    // Tested before holdForRequest, so this early return leaves no hold to undo.
    if (id < 0) {
        Log::line("ShiJieBuy: word set \"%s\" names no checkpoint; nothing is bought",
                  checkPointKey_.c_str());
        return;
    }
    GameData* data = GameData::SharedGameData();
    // Each of the three outcomes below resumes the effects, the accepted one inside
    // ResultMessage1; a new outcome has to do the same.
    world::holdForRequest(this);
    GameHttp::sharedGameHttp()->PostGame(
        this,
        Request3000(data->role->roleId, protocol::kItemWorldChar, id, world::now(),
                    world::sessionKey()),
        {.ok = [this](const GameReply& reply) { ResultMessage1(reply); },
         .refused =
             [](const GameReply&) {
                 AudioEngine::getInstance()->resumeAllEffects();
                 tellPurchaseRefused();
             },
         .failed =
             [](RequestFailure) {
                 AudioEngine::getInstance()->resumeAllEffects();
                 tellPurchaseFailed();
             }});
}

void ShiJieBuy::ResultMessage1(const GameReply& reply) {
    GameData* data = GameData::SharedGameData();
    // The count comes from the reply instead of subtracting the price here, and is clamped before
    // anything uses it.
    data->role->fruit = reply.number("p4");
    clampRoleValues(*data->role);
    // Marks the stored region as usable, so the map opens it without request 2120.
    data->world->regionCached[data->world->regionIndex] = 1;
    if (data->overlayOrigin == kit::origin::kLibrary) {
        ShuaXinWord();
    } else {
        ShuaXin();
    }
    AudioEngine::getInstance()->resumeAllEffects();
    // Comes last, since the box may be destroyed once this returns; the refresh above needs
    // nothing from it afterwards.
    closeCallback(this);
}

int ShiJieBuy::readxml(const std::string& key) const {
    return textToInt(world::checkPointItem(key, world::kRowHappiness));
}

void ShiJieBuy::goCallback(Ref*) {
    GameData* data = GameData::SharedGameData();
    price_ = readxml(checkPointKey_);
    RoleData* role = data->role;
    // Happiness equal to the price is enough: at a price of 5, 5 starts the checkpoint and 4 opens
    // the refill dialog.
    if (role->kaixinzhi < price_) {
        openPurchaseDialog(GouMai::kHappiness);
        return;
    }
    // The server charges the start; its answer's count is taken (ResultMessage).
    int r = data->world->regionIndex;
    // Has to run before the next line, which sets buySelection to -1 and so makes fromJigsaw()
    // true for the library as well.
    if (fromJigsaw()) data->world->regionCached[r] = 1;
    data->world->buySelection = -1;
    copyFixed(data->selection->chapterKey, world::chapterKey(r));
    world::holdForRequest(this);
    // Refusal and failure leave the box in place and show a message; the screen changes in
    // ResultMessage, once the server has accepted.
    GameHttp::sharedGameHttp()->PostGame(
        this, Request2100(role->roleId, checkPointKey_, world::now(), world::sessionKey()),
        {.ok = [this](const GameReply& reply) { ResultMessage(reply); },
         .refused =
             [](const GameReply&) {
                 Log::line("ShiJieBuy: the checkpoint start was refused");
                 AudioEngine::getInstance()->resumeAllEffects();
                 MessageBox::show(kPlayStartTitle, kPlayStartRefusedText);
             },
         .failed =
             [](RequestFailure why) {
                 Log::line("ShiJieBuy: the checkpoint start was not delivered (%s)",
                           failureName(why));
                 AudioEngine::getInstance()->resumeAllEffects();
                 MessageBox::show(kPlayStartTitle, kPlayStartFailedText);
             }});
}

void ShiJieBuy::zhandouxml() {
    CheckPointSel* sel = GameData::SharedGameData()->selection;
    sel->gameKind = textToInt(world::checkPointItem(checkPointKey_, world::kRowGameKind));
    copyFixed(sel->battleKey, world::checkPointItem(checkPointKey_, world::kRowBattleKey));
}

void ShiJieBuy::ResultMessage(const GameReply& reply) {
    // An empty p2 leaves the happiness as it is, so a reply without the value does not overwrite
    // it.
    if (!reply.text("p2").empty())
        setHappiness(*GameData::SharedGameData()->role, reply.number("p2"));
    readMinutesLeft(reply.text("p4"));
    readDueCharacters(reply.text("p3"), *GameData::SharedGameData()->play);
    // Fills in gameKind, which the choice of screen just below reads.
    zhandouxml();
    int kind = GameData::SharedGameData()->selection->gameKind;
    // Kinds 0 and 1 share Game7 and kind 2 opens Game8; another kind changes no screen.
    if (kind == 0 || kind == 1) {
        SceneManager::SharedSceneManager()->Go(Screen::Game7);
    } else if (kind == 2) {
        SceneManager::SharedSceneManager()->Go(Screen::Game8);
    }
}
