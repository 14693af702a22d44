/*
 * Builds a scrolling list of drill buttons from a configuration file and starts the drill that the
 * player picks. init() loads the layout, readxml() fills the shared entry table and this screen's
 * price table, and initScrollView() turns the entries into open or locked buttons. An open button
 * leads to StartScene(), which checks the drill and the player's happiness and sends the start
 * request; the reply arrives in ResultMessage(), which opens the drill. A locked button sets
 * lockReason_ and leads to BlackScene().
 */
#include "arena/ArenaList.h"

#include <algorithm>
#include <vector>

#include "GameScene/ConfigValue.h"
#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/GameXml.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/PlayRequests.h"
#include "SceneManager.h"
#include "arena/ArenaPlay.h"
#include "arena/DrillConfig.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "hub/MainMenuScene.h"
#include "hub/tipWindows.h"
#include "kit/Lock.h"
#include "protocol/CommaList.h"
#include "purchase/GouMai.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
constexpr int kBoxZ = 3000;
// The view below the title and above the floor, and the height of one drill's row.
constexpr float kViewBottom = 55;
constexpr float kViewTopGap = 110;
constexpr float kRowHeight = 100;
constexpr float kTopMargin = 10;
}  // namespace

// Both arguments are kept by reference, so they have to outlive the screen.
ArenaList::ArenaList(const ArenaListKind& kind, EntryTable& entries)
    : kind_(kind), entries_(entries) {}

bool ArenaList::init() {
    if (!GameScene::init()) return false;
    Gameinit();
    // Gameinit() returns nothing; a missing root is how a failed layout load shows here.
    if (!layout_.root()) return false;
    readxml();
    return true;
}

void ArenaList::Gameinit() {
    lockReason_ = -1;
    if (!layout_.load(this, kind_.layout, kit::ScreenLayout::Touches::Shared)) return;
    layout_.onRelease("back", [this](Ref* s) { BackMenu(s); });
    if (MainMenuScene* bar = MainMenuScene::create())
        addChild(bar, kStatusBarZ, MainMenuScene::kTag);
}

ui::Widget* ArenaList::widget(const std::string& name) const {
    return layout_.widget(name);
}

void ArenaList::readxml() {
    // The shared reader is dropped before the path changes, so that the instance fetched next
    // belongs to this list's file and not to one read earlier.
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath(kind_.file);
    GameXml* xml = GameXml::sharedGameXml();
    std::string count;
    std::string countText = xml->getStringForKey("count", "");
    int n =
        boundedCount(kind_.file, "count", takeCommaItem(countText, count) ? textToInt(count) : 0);
    // The table outlives the screen, but shows only what this reading of the file holds: a file
    // that lost entries never shows those of an earlier reading.
    entries_.clear();
    for (int k = 1; k <= n; ++k) {
        char key[16];
        snprintf(key, sizeof key, "Game%02d", k);
        // The items are id, name, level needed, characters needed and price: "2002,abc,5,20,3" is
        // drill 2002, open from level 5 with 20 characters, at a price of 3. Items past the fifth
        // are dropped, and a missing one is read as an empty string.
        std::vector<std::string> items = commaItems(xml->getStringForKey(key, ""));
        if (items.size() > 5) items.resize(5);
        auto item = [&](size_t i) { return i < items.size() ? items[i] : std::string(); };
        RefPtr<ArenaListEntry> entry(createAutoreleased<ArenaListEntry>());
        entry->gameId = textToInt(item(0));
        copyFixed(entry->name, item(1));
        entry->needLevel = textToInt(item(2));
        entry->needChars = textToInt(item(3));
        int price = textToInt(item(4));
        // With firstGameId 2001, drill 2002 files its price in slot 2002 - 2000 = 2. price() looks
        // up by id in either case, so a list filed by position needs its ids to run in the same
        // order, entry k having the id firstGameId + k - 1.
        int slot = kind_.priceByPosition ? k : entry->gameId - (kind_.firstGameId - 1);
        // Slots run from 1 to kMostDrills and place 0 stays unused; a price outside that range is
        // not stored, and price() gives 0 for it.
        if (slot >= 1 && slot <= kMostDrills) priceTable_[slot] = price;
        // An entry with id 0 is left out, which leaves a gap in the positions.
        if (entry->gameId != 0) entries_[k] = entry;
    }
    initScrollView();
}

int ArenaList::price(int gameId) const {
    int slot = gameId - (kind_.firstGameId - 1);
    return slot >= 1 && slot <= kMostDrills ? priceTable_[slot] : 0;
}

void ArenaList::initScrollView() {
    float W = winSize.width, H = winSize.height;
    float viewHeight = H - GameData::CountDevicePos(kViewBottom + kViewTopGap);
    scroll_ = ui::ScrollView::create();
    scroll_->setDirection(ui::ScrollViewDir::Vertical);
    scroll_->setSize(Size(W, viewHeight));
    scroll_->setPosition(Vec2(0, GameData::CountDevicePos(kViewBottom)));
    scroll_->setClippingEnabled(true);
    scroll_->setTouchEnabled(true);
    scroll_->setName("liebiao");
    int shown = 0;
    // Only the unbroken run from position 1 is shown, so the lookups by position below always find
    // an entry: positions 1, 2 and 4 give two rows.
    for (int k = 1; k <= static_cast<int>(entries_.size()) && entries_.count(k); ++k) ++shown;
    float row = GameData::CountDevicePos(kRowHeight);
    // The content is never lower than the view, so a short list hangs from the top. At a device
    // scale of 1 and a height of 480, the view is 480 - 165 = 315; three rows need 10 + 300 = 310,
    // so 315 is used.
    float innerHeight = std::max(viewHeight, GameData::CountDevicePos(kTopMargin) + row * shown);
    scroll_->setInnerContainerSize(Size(W, innerHeight));
    RoleData* role = GameData::SharedGameData()->role;
    for (int k = 1; k <= shown; ++k) {
        const ArenaListEntry& e = *entries_[k];
        std::string stem = std::string(kind_.folder) + e.name;
        std::string one = stem + "1.png", two = stem + "2.png", three = stem + "3.png";
        bool open = role->level >= e.needLevel && role->shiziliang >= e.needChars;
        // A locked button shows its third picture both at rest and pressed, but it stays
        // touchable, so that a tap can explain the lock.
        ui::Button* b =
            open ? ui::Button::create(one, two, three) : ui::Button::create(three, three, one);
        // A button that can't be made leaves its row empty; the others keep their places.
        if (!b) continue;
        b->setTouchEnabled(true);
        b->setTag(e.gameId);
        b->setName(e.name);
        b->setScale(kButtonScale);
        // Y grows upward, so rows are counted down from the top: in a content height of 315, row 1
        // is centred at 315 - 10 - 50 = 255 and row 2 at 155.
        b->setPosition(Vec2(
            W / 2, innerHeight - GameData::CountDevicePos(kTopMargin) - row * (k - 1) - row / 2));
        if (open) {
            onRelease(b, [this](Ref* s) { StartScene(s); });
        } else {
            // A closed drill carries what opens it; a tap tells its own reason.
            int reason = role->level < e.needLevel ? 0 : 1;
            onRelease(b, [this, reason](Ref* s) {
                lockReason_ = reason;
                BlackScene(s);
            });
            lockReason_ = reason;
            std::vector<kit::lock::Reason> why;
            // The badge names both conditions if both fail, while the tip gives only one, with the
            // level first.
            if (role->level < e.needLevel) why.push_back(kit::lock::level(e.needLevel));
            if (role->shiziliang < e.needChars) why.push_back(kit::lock::characters());
            kit::lock::addBadge(b, why);
        }
        scroll_->addChild(b);
    }
    scroll_->jumpToTop();
    layout_.root()->addChild(scroll_);
}

void ArenaList::StartScene(Ref* sender) {
    auto* b = dynamic_cast<Node*>(sender);
    if (!b) return;
    int gameId = b->getTag();
    GameData* data = GameData::SharedGameData();
    // A drill that could not run is not started, so its happiness is never taken.
    std::string problem;
    if (!arenaConfigUsable(gameId, &problem)) {
        showBrokenGame(gameId, problem);
        return;
    }
    // A price below 0 in the file charges nothing rather than giving happiness; compared, not
    // subtracted, so that no extreme value overflows.
    int p = std::max(0, price(gameId));
    RoleData* role = data->role;
    if (role->kaixinzhi < p) {
        // Set before the dialog is created, so that the choice is already in place while it is
        // being built.
        role->purchaseKind = GouMai::kHappiness;
        if (GouMai* dialog = GouMai::create()) addChild(dialog, kBoxZ);
        return;
    }
    // The server takes the happiness; its reply sets the count shown.
    data->play->gameId = gameId;
    // sendPlayStart() is given neither the game nor the price, so both are put into the play state
    // before it is called.
    data->play->price = p;
    gotozhunbei();
}

void ArenaList::BlackScene(Ref*) {
    if (lockReason_ < 0) return;
    GameData::SharedGameData()->GamePlayEffect("chumo.mp3", false);
    tipWindows* tip = tipWindows::create();
    if (!tip) return;
    tip->setWindowsTpe(lockReason_ == 0 ? tipWindows::kLevel : tipWindows::kCharacters);
    addChild(tip, kBoxZ);
}

void ArenaList::gotozhunbei() {
    sendPlayStart(this, [this](const GameReply& r) { ResultMessage(r); });
}

void ArenaList::ResultMessage(const GameReply&) {
    // The reply carries no id that is used here; the game is the one StartScene() stored. Its
    // thousands tell the list: 2002 / 1000 is 2, which matches a first id of 2001 but not one of
    // 1001.
    int gameId = GameData::SharedGameData()->play->gameId;
    // Each list opens only its own drills.
    if ((gameId / 1000) == (kind_.firstGameId / 1000)) goArenaGame(gameId);
}

void ArenaList::BackMenu(Ref*) {
    SceneManager::SharedSceneManager()->Go(Screen::Menu);
}

void ArenaList::onEnterTransitionDidFinish() {
    GameScene::onEnterTransitionDidFinish();
    // The message waits until the transition is over, and the flag is then cleared, so entering
    // the screen again doesn't repeat it.
    if (tellBroken_) MessageBox::show(kBrokenDrillTitle, kBrokenDrillText);
    tellBroken_ = false;
}

void ArenaList::keyBackClicked() {
    quitgame();
}
