/*
 * Shows the checkpoint buttons of one chapter, works out which can be pressed, and starts the
 * pressed one. Set-up keeps the chosen chapter's panel, enables buttons up to the role's
 * checkPointId, and has the following checkpoint's configuration row judged. A press stores the
 * button's name in the shared selection, and the start reads its row through that key; items in a
 * row are known by position alone. Once the server accepts, happiness, minutes, due characters and
 * game kind are stored before the game opens. The start is static and works from the selection, so
 * another screen can use it too.
 */
#include "adventure/SmallCheckPoints.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "GameScene/ConfigValue.h"
#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/PlayRequests.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "SceneManager.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/Widget.h"
#include "hub/MainMenuScene.h"
#include "hub/MenuBack.h"
#include "hub/tipWindows.h"
#include "kit/Tags.h"
#include "protocol/CommaList.h"
#include "purchase/GouMai.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/smallcheck_1/smallcheck_1.json";
const char* const kRows = "SmallCheck.xml";
constexpr size_t kMostItems = 2048;
constexpr int kChapterTips = 6;

std::string key(const char* prefix, int id) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%d", prefix, id);
    return text;
}
std::vector<std::string> row(const std::string& checkPointKey) {
    return commaItems(configValue(kRows, checkPointKey));
}
// A row shorter than expected reads as 0 here instead of being indexed past its end.
int item(const std::vector<std::string>& items, size_t i) {
    return i < items.size() ? textToInt(items[i]) : 0;
}
// The number after a progress code's first two characters ("pt1003" is 1003).
int progressNumber(const std::string& code) {
    return code.size() > 2 ? textToInt(code.substr(2)) : 0;
}
}  // namespace

SmallCheckPoints* SmallCheckPoints::create() {
    return createAutoreleased<SmallCheckPoints>();
}

bool SmallCheckPoints::init() {
    if (!GameScene::init()) return false;
    AudioEngine::getInstance()->pauseAllEffects();
    opens_ = false;
    if (!layout_.load(this, kLayout, kit::ScreenLayout::Touches::Shared)) return false;
    const std::string chapter = GameData::SharedGameData()->selection->chapterKey;
    // Only the chosen chapter's panel stays: the others, each on a full-screen background of
    // its own, would be kept decoded for nothing.
    std::vector<ui::Widget*> others;
    // Panel names must run from DGK1001 without a gap, as the first missing number ends the
    // search. If none matches the chosen chapter, panel_ stays null and the button code does
    // nothing.
    for (int n = 1001;; ++n) {
        ui::Widget* p = layout_.widget(key("DGK", n));
        if (!p) break;
        if (p->getName() == chapter) {
            p->setVisible(true);
            panel_ = p;
        } else {
            others.push_back(p);
        }
    }
    for (ui::Widget* p : others) p->removeFromParent();
    if (MainMenuScene* bar = MainMenuScene::create())
        addChild(bar, kit::z::kStatusBar, kit::tag::kStatusBar);
    if (MenuBack* back = MenuBack::create()) {
        back->setSELData([this] { Game_back(); });
        addChild(back, kBackZ);
    }
    GameData* data = GameData::SharedGameData();
    data->GamePlayMusic("bg.mp3", true);
    AudioEngine::getInstance()->stopAllEffects();
    layOutButtons();
    return true;
}

// Looks among the panel's direct children only. Null means no panel, no such name, or a child that
// is not a widget; setPlayable accepts that null, so callers pass the result straight on.
ui::Widget* SmallCheckPoints::checkpoint(int id) const {
    if (!panel_) return nullptr;
    for (Node* child : panel_->getChildren()) {
        if (child->getName() == key("ZGK", id)) return dynamic_cast<ui::Widget*>(child);
    }
    return nullptr;
}

void SmallCheckPoints::setPlayable(ui::Widget* button, bool playable) {
    if (!button) return;
    button->setEnabled(playable);
    button->setBright(playable);
}

void SmallCheckPoints::layOutButtons() {
    if (!panel_) return;
    GameData* data = GameData::SharedGameData();
    RoleData* role = data->role;
    CheckPointSel* sel = data->selection;
    auto attach = [this](ui::Widget* b) {
        b->setTouchEnabled(true);
        b->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) {
            if (type == ui::TouchEventType::Ended) StartScene(sender);
        });
    };
    // Tags must be consecutive from the first one: a gap ends the loop and leaves later buttons
    // without a listener.
    for (int tag = kFirstButtonTag;; ++tag) {
        auto* b = dynamic_cast<ui::Widget*>(panel_->getChildByTag(tag));
        if (!b) break;
        attach(b);
        // The id follows the three-letter prefix: "ZGK1003" gives 1003, which is playable for a
        // role at 1003 or beyond and closed for one at 1002.
        int id = b->getName().size() > 3 ? textToInt(b->getName().substr(3)) : 0;
        setPlayable(b, id <= role->checkPointId);
    }
    for (int tag = kFirstShownTag;; ++tag) {
        auto* b = dynamic_cast<ui::Widget*>(panel_->getChildByTag(tag));
        if (!b) break;
        attach(b);
        // This second run of buttons starts closed whatever the progress; one can still be opened
        // below if it is the next checkpoint.
        setPlayable(b, false);
    }
    // A role with no progress gets the first checkpoint without its row being judged, and the
    // battle key and game kind are set for it here.
    if (role->checkPointId == 0) {
        copyFixed(sel->battleKey, "ZDS1001");
        sel->gameKind = item(row("ZGK1001"), 11);
        setPlayable(checkpoint(1001), true);
        return;
    }
    // A reply may carry any number; checkpoint ids have four digits, and one beyond them names
    // no next checkpoint (nor overflows the sum).
    if (role->checkPointId < 1000 || role->checkPointId > 9999) return;
    // For a role at 1007 this is the row of ZGK1008. An empty row means there is nothing further
    // to open.
    std::vector<std::string> next = row(key("ZGK", role->checkPointId + 1));
    if (next.empty()) return;
    int reached = role->checkPointId - 1000;
    // Each tenth checkpoint ends a chapter: 1020 gives reached 20 and c = 2, the third flag. The
    // flag is saved before the tip is shown, so it appears once. That visit returns without
    // judging the next checkpoint; a later one finds the flag set and goes on to judge.
    if (reached % 10 == 0) {
        int c = reached / 10;
        if (c >= 0 && c < kChapterTips && data->account->chapterTipShown[c] == 0) {
            data->account->chapterTipShown[c] = 1;
            data->LoginSaveDataFile();
            if (tipWindows* tip = tipWindows::create()) {
                addChild(tip, kTipZ);
                tip->setWindowsTpe(tipWindows::kNewChapter);
            }
            return;
        }
    }
    // Besides setting opens_, judging may store the next checkpoint's game kind in the selection.
    judge(next);
    if (opens_) setPlayable(checkpoint(role->checkPointId + 1), true);
}

// Walks the row in order. Items 0, 2 and 4 to 7 are minimums, and the first one missed closes the
// checkpoint and ends the walk, so item 11 is then not stored. Items 8 and 9 can only open it, and
// either is enough. opens_ is false beforehand, so a row whose thresholds are both missed stays
// closed.
void SmallCheckPoints::judge(const std::vector<std::string>& items) {
    GameData* data = GameData::SharedGameData();
    const RoleData* r = data->role;
    const int attrs[] = {r->wenyi, r->shuli, r->jiyi, r->jiaoliu};
    for (size_t i = 0; i < items.size() && i < kMostItems; ++i) {
        int v = textToInt(items[i]);
        bool failed = false;
        switch (i) {
            case 0:
                failed = r->level < v;
                break;
            case 2:
                // An item of three characters or fewer asks nothing. "pt1003" fails a role whose
                // progress is "pt1002" and passes one at "pt1003".
                failed = items[i].size() > 3 &&
                         progressNumber(items[i]) > progressNumber(r->puzzleProgress);
                break;
            case 4:
                failed = r->shuli < v;
                break;
            case 5:
                failed = r->jiyi < v;
                break;
            case 6:
                failed = r->wenyi < v;
                break;
            case 7:
                failed = r->jiaoliu < v;
                break;
            case 8:
                // One attribute at the threshold is enough: with v = 30, attributes of 10, 35, 5
                // and 5 open it. Item 9 would need all four to reach 30.
                if (std::any_of(std::begin(attrs), std::end(attrs), [v](int a) { return a >= v; }))
                    opens_ = true;
                break;
            case 9:
                if (std::all_of(std::begin(attrs), std::end(attrs), [v](int a) { return a >= v; }))
                    opens_ = true;
                break;
            case 11:
                data->selection->gameKind = v;
                break;
            default:
                break;
        }
        if (failed) {
            opens_ = false;
            return;
        }
    }
}

void SmallCheckPoints::StartScene(Ref* sender) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    if (!button) return;
    GameData* data = GameData::SharedGameData();
    data->GamePlayEffect("chumo.mp3", false);
    // The key has to be stored first, because startCheckpoint takes it from the selection and not
    // as an argument.
    copyFixed(data->selection->checkPointKey, button->getName());
    startCheckpoint(this);
}

void SmallCheckPoints::startCheckpoint(Node* screen) {
    GameData* data = GameData::SharedGameData();
    std::vector<std::string> items = row(data->selection->checkPointKey);
    RoleData* role = data->role;
    // Item 12 is the happiness needed. Having exactly that much is enough, and a row too short to
    // hold the item sets no condition.
    if (items.size() > 12 && role->kaixinzhi < textToInt(items[12])) {
        role->purchaseKind = GouMai::kHappiness;
        if (GouMai* box = GouMai::create()) screen->addChild(box, kit::z::kBox);
        return;
    }
    // The handlers are static code that captures at most `screen`, so they work the same for this
    // list and for another caller.
    GameHttp::sharedGameHttp()->PostGame(
        screen, Request2100(data->selection->checkPointKey),
        {.ok = [screen](const GameReply& r) { startAccepted(screen, r); },
         .refused =
             [](const GameReply&) {
                 Log::line("checkpoint start refused by the server");
                 MessageBox::show(kPlayStartTitle, kPlayStartRefusedText);
             },
         .failed =
             [](RequestFailure why) {
                 Log::line("checkpoint start not delivered (%s)", failureName(why));
                 MessageBox::show(kPlayStartTitle, kPlayStartFailedText);
             }});
}

void SmallCheckPoints::ResultMessage(const GameReply& reply) {
    startAccepted(this, reply);
}

void SmallCheckPoints::startAccepted(Node* screen, const GameReply& reply) {
    GameData* data = GameData::SharedGameData();
    // The happiness the start left, so the screens after it show what the server holds.
    if (!reply.text("p2").empty()) setHappiness(*data->role, reply.number("p2"));
    // Comes after the happiness is stored, so that the bar is refreshed from the new value.
    refreshStatusBar(screen);
    readMinutesLeft(reply.text("p4"));
    readDueCharacters(reply.text("p3"), *data->play);
    CheckPointSel* sel = data->selection;
    // The row is looked up again from the selection, so checkPointKey must not change between the
    // request and its reply.
    std::vector<std::string> items = row(sel->checkPointKey);
    sel->gameKind = item(items, 11);
    // A row without item 13 clears the battle key, so the one from an earlier checkpoint does not
    // linger.
    copyFixed(sel->battleKey, items.size() > 13 ? items[13] : std::string());
    SceneManager::SharedSceneManager()->GoMiniGame(sel->gameKind);
}

void SmallCheckPoints::Game_back() {
    SceneManager::SharedSceneManager()->Go(Screen::BigCheckPoints);
}

// The device's back key leads to quitgame, while the button on the screen returns to the chapter
// map.
void SmallCheckPoints::keyBackClicked() {
    quitgame();
}
