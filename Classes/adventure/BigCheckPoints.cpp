/*
 * Shows the chapters as swipeable pages and decides on a tap whether one opens. init moves the
 * chapter panels from the loaded layout into a page view, wires their buttons and badges the
 * closed ones. A tap goes through Game_chapter to openChapter, which asks chapterLock: without
 * reasons the eye-rest reminder opens and leads on to the checkpoint list, otherwise the player is
 * told what is missing. Badges use the same check, so both follow one set of rules.
 */
#include "adventure/BigCheckPoints.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "GameScene/ConfigValue.h"
#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "SceneManager.h"
#include "account/yanbaoScene.h"
#include "engine/platform/Audio.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "hub/MainMenuScene.h"
#include "hub/MenuBack.h"
#include "hub/tipWindows.h"
#include "kit/Lock.h"
#include "kit/Tags.h"
#include "protocol/CommaList.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/bigcheck_1/bigcheck_1.json";
// The tips' first lines, on a closed chapter's badge.
const char* const kReactionShort = "反应力还不够哦";
const char* const kMemoryShort = "记忆力还不够哦";
const Size kPageSize{320, 500};

// Chapter 3 gives DGK1003. Game_chapter reads the number back from this form, so the two must
// change together.
std::string chapterName(int chapter) {
    char name[16];
    std::snprintf(name, sizeof name, "DGK%04d", 1000 + chapter);
    return name;
}
}  // namespace

BigCheckPoints* BigCheckPoints::create() {
    return createAutoreleased<BigCheckPoints>();
}

bool BigCheckPoints::init() {
    if (!GameScene::init()) return false;
    AudioEngine::getInstance()->pauseAllEffects();
    if (!layout_.load(this, kLayout, kit::ScreenLayout::Touches::Shared)) return false;

    pages_ = ui::PageView::create();
    pages_->setSize(Size(GameData::CountDevicePos(kPageSize.width),
                         GameData::CountDevicePos(kPageSize.height)));
    pages_->setTouchEnabled(true);
    pages_->setName("pages");
    layout_.root()->addChild(pages_, kPageZ);
    // Chapters must be numbered without a gap: the first panel that is missing or is not a Layout
    // ends the loop, and later ones get neither a page nor a button handler.
    for (int chapter = 1;; ++chapter) {
        auto* panel = dynamic_cast<ui::Layout*>(layout_.widget(chapterName(chapter)));
        if (!panel) break;
        // Leaving the layout can drop the panel's last reference, so keep holds it until the page
        // view has taken it.
        RefPtr<ui::Layout> keep(panel);
        panel->removeFromParentAndCleanup(false);
        panel->setLocalZOrder(kPageZ);
        pages_->addPage(panel);
        ++pageCount_;
        layout_.onRelease("bigmap" + std::to_string(chapter), [this](Ref* s) { Game_chapter(s); });
    }
    addLockBadges();
    pages_->addEventListenerPageView(
        [this](Ref*, ui::PageViewEventType) { showPage(pages_->getCurPageIndex()); });

    if (MainMenuScene* bar = MainMenuScene::create())
        addChild(bar, kit::z::kStatusBar, kit::tag::kStatusBar);
    if (MenuBack* back = MenuBack::create()) {
        back->setSELData([this] { Game_back(); });
        addChild(back, kBackZ);
    }
    return true;
}

// Pages count from 0 and dots from 1, so index 2 lights cell3 and resets the others.
void BigCheckPoints::showPage(size_t index) {
    for (size_t k = 0; k < pageCount_; ++k) {
        if (auto* dot = layout_.widgetAs<ui::ImageView>("cell" + std::to_string(k + 1)))
            dot->loadTexture(k == index ? "bigcheck_1/dian1.png" : "bigcheck_1/dian.png");
    }
}

void BigCheckPoints::Game_chapter(Ref* sender) {
    auto* button = dynamic_cast<ui::Widget*>(sender);
    Node* holder = button ? button->getParent() : nullptr;
    Node* panel = holder ? holder->getParent() : nullptr;
    if (!panel || panel->getName().size() < 4) return;
    // Stored before openChapter, since the reminder is not told which chapter was picked.
    copyFixed(GameData::SharedGameData()->selection->chapterKey, panel->getName());
    openChapter(textToInt(panel->getName().substr(3)) - 1000);
}

// For example, checkPointId 1023 gives reached 23, so chapters 1 and 2 are open (2.3 >= 2).
// Chapter 3 is judged by row ZGK1020 alone, while chapter 4 must also wait for chapter 3, because
// 2 < 3.
BigCheckPoints::ChapterLock BigCheckPoints::chapterLock(int chapter) {
    ChapterLock lock;
    const RoleData* role = GameData::SharedGameData()->role;
    // Within the four-digit ids, whatever a reply stored (nothing passed reads as 0).
    int reached = std::clamp(role->checkPointId, 1000, 9999) - 1000;
    if (chapter == 1 || reached / 10.0 >= chapter) return lock;
    std::vector<int> needs = commaInts(
        configValue("guankaCheck.xml", "ZGK" + std::to_string(1000 + 10 * (chapter - 1))));
    if (needs.empty()) {
        lock.reasons.push_back(kit::lock::notYet());
        return lock;
    }
    // A row too short to hold a field reads as 0 there, which asks nothing of a role whose value
    // is not negative.
    auto need = [&needs](size_t i) { return i < needs.size() ? needs[i] : 0; };
    // Only the chapter after the last one finished can open.
    lock.chapterFirst = reached / 10 < chapter - 1;
    if (lock.chapterFirst) lock.reasons.push_back(kit::lock::chapter(chapter - 1));
    // Just the first shortage is reported, in the order level, shuli, jiyi, so a lock carries at
    // most two reasons, counting the chapter one.
    if (role->level < need(0)) {
        lock.reasons.push_back(kit::lock::level(need(0)));
        lock.tip = tipWindows::kLevel;
    } else if (role->shuli < need(4)) {
        lock.reasons.push_back({kReactionShort, "tip_window.fanying"});
        lock.tip = tipWindows::kReaction;
    } else if (role->jiyi < need(5)) {
        lock.reasons.push_back({kMemoryShort, "tip_window.jiyi"});
        lock.tip = tipWindows::kMemory;
    }
    return lock;
}

void BigCheckPoints::openChapter(int chapter) {
    // Worked out afresh at each tap, whereas the badges are placed once, in init.
    ChapterLock lock = chapterLock(chapter);
    if (lock.reasons.empty()) {
        openReminder();
        return;
    }
    GameData::SharedGameData()->GamePlayEffect("chumo.mp3", false);
    // The chapter before comes first; once it is done the tip tells what else is short and
    // leads to where it is earned.
    if (lock.chapterFirst || lock.tip == tipWindows::kPlain) {
        kit::lock::explain(lock.reasons);
        return;
    }
    openTip(lock.tip);
}

void BigCheckPoints::addLockBadges() {
    for (int chapter = 1; chapter <= static_cast<int>(pageCount_); ++chapter) {
        ChapterLock lock = chapterLock(chapter);
        ui::Widget* button = layout_.widget("bigmap" + std::to_string(chapter));
        if (!button || lock.reasons.empty()) continue;
        kit::lock::addBadge(button, lock.reasons);
    }
}

void BigCheckPoints::openReminder() {
    GameData::SharedGameData()->GamePlayEffect("chumo.mp3", false);
    if (yanbaoScene* reminder = yanbaoScene::create()) {
        addChild(reminder, kReminderZ);
        // This must follow create, whose init resets the type to kNone. It is still in time,
        // because toGame runs on the next frame at the earliest.
        reminder->settype(yanbaoScene::kCheckPoints);
    }
}

void BigCheckPoints::openTip(int type) {
    if (tipWindows* tip = tipWindows::create()) {
        addChild(tip, kTipZ);
        tip->setWindowsTpe(type);
    }
}

void BigCheckPoints::Game_back() {
    SceneManager::SharedSceneManager()->Go(Screen::Menu);
}

// The back key calls quitgame, while the back button on the screen goes to the hub through
// Game_back.
void BigCheckPoints::keyBackClicked() {
    quitgame();
}
