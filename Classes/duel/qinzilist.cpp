#include "duel/qinzilist.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/PlayRequests.h"
#include "SceneManager.h"
#include "duel/QinZiTables.h"
#include "duel/qinzizb.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIHelper.h"
#include "hub/tipWindows.h"
#include "kit/Lock.h"
#include "purchase/GouMai.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/qinzilist_1/qinzilist_1.json";
const char* const kPictures = "qinzilist_1/";
// Where a closed card's lock badge sits: on its "未开放" plate, a seventh of the card up.
constexpr float kBadgeAt = 0.14f;
}  // namespace

qinzilist* qinzilist::create() {
    return createAutoreleased<qinzilist>();
}

bool qinzilist::init() {
    if (!GameScene::init()) return false;
    if (!layout_.load(this, kLayout, kit::ScreenLayout::Touches::Shared)) return false;
    Gameinit();
    // The table must be read before initScrollView, which builds the row from it.
    QinZiTables::shared()->readGames();
    initScrollView();
    return true;
}

void qinzilist::Gameinit() {
    layout_.onRelease("back", [this](Ref* s) { BackMenu(s); });
}

ui::Button* qinzilist::gameButton(int id) const {
    // The tag set in initScrollView is the game id, so a lookup by tag finds the button; the
    // result is null before the scroll view exists.
    return scroll_ ? dynamic_cast<ui::Button*>(scroll_->getChildByTag(id)) : nullptr;
}

void qinzilist::initScrollView() {
    scroll_ = ui::ScrollView::create();
    if (!scroll_) return;
    scroll_->setName("qinzi_scroll");
    scroll_->setDirection(ui::ScrollViewDir::Horizontal);
    scroll_->setClippingEnabled(true);
    Size view(GameData::CountDevicePos(kViewWidth), GameData::CountDevicePos(kViewHeight));
    scroll_->setSize(view);
    scroll_->setPosition(GameData::CountDevicePos(Vec2(kViewX, kViewY)));
    layout_.root()->addChild(scroll_);

    const QinZiTables* tables = QinZiTables::shared();
    const RoleData* role = GameData::SharedGameData()->role;
    std::vector<ui::Button*> buttons;
    for (int k = 1; k <= tables->gameCount(); ++k) {
        const QZ_GameListStruct* game = tables->gameAt(k);
        // A position without a game ends the row, even when later ones hold games.
        if (!game) break;
        std::string stem = std::string(kPictures) + game->name;
        ui::Button* b = ui::Button::create(stem + "1.png", stem + "2.png", stem + "3.png");
        if (!b) continue;
        b->setName(game->name);
        b->setTag(game->id);
        if (role->level < game->needLevel || role->shiziliang < game->needChars) {
            // A closed card looks grey, carries what opens it, and a tap tells why.
            b->setBright(false);
            std::vector<kit::lock::Reason> why;
            if (role->level < game->needLevel) why.push_back(kit::lock::level(game->needLevel));
            if (role->shiziliang < game->needChars) why.push_back(kit::lock::characters());
            // On the card's "未开放" plate: the list clips what lies below the cards.
            kit::lock::addBadge(b, why, kBadgeAt);
            int tip = role->level < game->needLevel ? tipWindows::kLevel : tipWindows::kCharacters;
            onRelease(b, [this, tip](Ref*) { explainLock(tip); });
        } else {
            onRelease(b, [this](Ref* s) { StartScene(s); });
        }
        buttons.push_back(b);
    }
    // The buttons stand left to right in file order, the row centred when it fits and
    // scrolled sideways when it does not.
    float gap = GameData::CountDevicePos(kButtonGap);
    float row = gap;
    for (ui::Button* b : buttons) row += b->boundingBox().size.width + gap;
    Size inner(std::max(view.width, row), view.height);
    scroll_->setInnerContainerSize(inner);
    float x = (inner.width - row) / 2 + gap;
    for (ui::Button* b : buttons) {
        float w = b->boundingBox().size.width;
        b->setPosition(Vec2(x + w / 2, inner.height / 2));
        scroll_->addChild(b);
        x += w + gap;
    }
    scroll_->jumpToLeft();
}

void qinzilist::BackMenu(Ref*) {
    SceneManager::SharedSceneManager()->Go(Screen::Menu);
}

void qinzilist::keyBackClicked() {
    quitgame();
}

void qinzilist::StartScene(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    GameData* data = GameData::SharedGameData();
    data->play->gameId = button->getTag();
    const QZ_GameListStruct* game = QinZiTables::shared()->gameById(button->getTag());
    if (!game) {
        Log::line("qinzilist: no game %d in qinzilist.xml", button->getTag());
        return;
    }
    if (data->role->kaixinzhi < game->price) {
        data->role->purchaseKind = GouMai::kHappiness;
        if (GouMai* box = GouMai::create()) addChild(box, kPurchaseZ);
        return;
    }
    // The server takes the happiness once both players are ready; its reply sets the count.
    data->play->price = game->price;
    gotozhunbei();
}

void qinzilist::explainLock(int tip) {
    GameData::SharedGameData()->GamePlayEffect("chumo.mp3", false);
    if (tipWindows* box = tipWindows::create()) {
        box->setWindowsTpe(tip);
        addChild(box, kPurchaseZ);
    }
}

void qinzilist::gotozhunbei() {
    if (qinzizb* box = qinzizb::create()) addChild(box, kReadyBoxZ);
}
