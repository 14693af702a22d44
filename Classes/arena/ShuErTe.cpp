/*
 * Runs a drill of three number grids, 3 x 3 to 5 x 5, tapped in order. A tap goes through clicked,
 * which scores it against expected_ and shows a mark; when the mark ends, chushihua checks whether
 * the grid is complete and builds the next one or finishes the drill. Answer times run from
 * refTime_, which buildGrid, callnext and actover move on. The ending adds the rest of the time
 * bar to the score.
 */
#include "arena/ShuErTe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameMenu.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/GameXml.h"
#include "GameScene/PlayRequests.h"
#include "arena/ArenaPlay.h"
#include "arena/KuangChangPause.h"
#include "arena/KuangChangjiesuan.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "kit/SceneIds.h"

using namespace engine;

namespace {
const char* const kSheets[] = {"clocks.plist", "shuerte.plist", "wanfa.plist"};
}  // namespace

void AddChang5() {
    // Does nothing when the screen shown is not this drill.
    if (ShuErTe* table = kit::shownScreenAs<ShuErTe>()) table->extraTime();
}

ShuErTe* ShuErTe::create() {
    return createAutoreleased<ShuErTe>();
}

// Cell 7 of the 4 x 4 grid gives c = 6 % 4 = 2 and r = 6 / 4 = 1, so the design point is (70 +
// 120, 335 - 70) = (190, 265).
Vec2 ShuErTe::cellPoint(int n, int cell) {
    int c = (cell - 1) % n, r = (cell - 1) / n;
    switch (n) {
        case 3:
            return GameData::CountDevicePos(Vec2(85.0f + 75 * c, 335.0f - 100 * r));
        case 4:
            return GameData::CountDevicePos(Vec2(70.0f + 60 * c, 335.0f - 70 * r));
        default:
            return GameData::CountDevicePos(Vec2(60.0f + 50 * c, 335.0f - 50 * r));
    }
}

bool ShuErTe::init() {
    if (!GameScene::init()) return false;
    for (const char* sheet : kSheets)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    n_ = 3;
    expected_ = 1;
    score_ = 0;
    combo_ = 0;
    best_ = 0;
    GameData* data = GameData::SharedGameData();
    data->play->buffBought = 0;
    data->GameStopMusic();
    std::string problem;
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath("shuerte.xml");
    std::optional<ShulteConfig> c =
        readShulteConfig(GameXml::sharedGameXml()->getStringForKey("BP1", ""), &problem);
    // Without a readable configuration init fails before the drill is started, and the reason goes
    // to the log.
    if (!c) {
        Log::line("arena: game 1003 cannot run: %s", problem.c_str());
        return false;
    }
    config_ = *c;
    data->play->buffPrice = config_.buffPrice;
    std::vector<std::string> later = {"fanying_03_ture.png", "fanying_03_false.png",
                                      "game_prefect.png", "game_good.png"};
    // All 25 number pictures are listed now, although the first grid shows only nine, so that the
    // later grids have theirs held too.
    for (int k = 1; k <= 25; ++k) {
        char frame[32];
        snprintf(frame, sizeof frame, "fanying_03_%02d.png", k);
        later.push_back(frame);
    }
    frames_ = holdFrames(later);
    startDrill({"fanying_bj_03.png", kBarTag, 100, 56, 150}, "fanying_wanfa_03.png",
               {static_cast<double>(config_.duration), config_.buffSeconds, true},
               kit::origin::kReactionList);
    return true;
}

void ShuErTe::beginPlay() {
    refTime_ = currentTimeNow();
    buildGrid(3);
    startClock();
}

void ShuErTe::buildGrid(int n) {
    n_ = n;
    grid_ = GameMenu::node();
    grid_->setPosition(Vec2(0, 0));
    addChild(grid_, 10, kGridTag);
    // One entry more than there are cells: index 0 stays unused and cell k is at cells_[k].
    cells_.assign(n * n + 1, Vec2());
    for (int k = 1; k <= n * n; ++k) {
        char frame[32];
        snprintf(frame, sizeof frame, "fanying_03_%02d.png", k);
        Sprite* normal = arenaSprite(frame);
        Sprite* pressed = arenaSprite(frame);
        if (!normal || !pressed) continue;
        cells_[k] = cellPoint(n, k);
        // The tag is the button's number for good. It starts in the cell of the same number, and
        // change() then moves the buttons without touching their tags.
        MenuItem* item = grid_->SetMenuItemSprite(
            normal, pressed, [this](Ref* b) { clicked(b); }, cells_[k], Vec2(0.5f, 0.5f), k);
        // One picture serves every grid: bigger where the cells are wider apart.
        item->setScale(n == 3 ? 1.35f : n == 4 ? 1.15f : 0.98f);
        item->setOpacity(0);
        FiniteTimeAction* fade = FadeIn::create(kFadeIn);
        // The first grid has no earlier right tap: lastCorrect_ may still be 0, and actover would
        // then time the first answer from 0.
        if (n > 3)
            item->runAction(Sequence::create(fade, CallFunc::create([this] { actover(); })));
        else
            item->runAction(fade);
    }
    change();
    refTime_ = currentTimeNow();
}

void ShuErTe::change() {
    std::vector<int> numberAt = shulteShuffle(n_, [this](int a, int b) {
        int k = random(a, b);
        return k;
    });
    for (size_t i = 0; i < numberAt.size(); ++i) {
        // numberAt[0] = 7 puts button 7 in cell 1, the top left one.
        if (MenuItem* b = button(numberAt[i])) b->setPosition(cells_[i + 1]);
    }
}

void ShuErTe::actover() {
    // Called once by every button of the grid. After a right tap refTime_ already equals
    // lastCorrect_, so the repeated calls change nothing.
    refTime_ = lastCorrect_;
}

MenuItem* ShuErTe::button(int k) const {
    return grid_ ? dynamic_cast<MenuItem*>(grid_->getChildByTag(k)) : nullptr;
}

void ShuErTe::removeGrid() {
    if (grid_) grid_->removeFromParent();
    // Cleared so that button() finds nothing instead of following a pointer to a removed grid.
    grid_ = nullptr;
}

void ShuErTe::clicked(Ref* sender) {
    auto* b = dynamic_cast<MenuItem*>(sender);
    if (!b || finished_) return;
    lastPoints_ = 0;
    GameData* data = GameData::SharedGameData();
    const char* markFrame;
    if (b->getTag() == expected_) {
        callnext();
        // After the last number this is n² + 1, 10 on the first grid, a number no button carries
        // and the sign chushihua looks for.
        ++expected_;
        data->GamePlayEffect("xiaoyouxi_right.mp3", false);
        markFrame = "fanying_03_ture.png";
    } else {
        endCombo();
        data->GamePlayEffect("xiaoyouxi_wrong.mp3", false);
        markFrame = "fanying_03_false.png";
    }
    Sprite* mark = arenaSprite(markFrame);
    if (!mark) {
        // Not from inside the grid's own callback: the grid may go away.
        scheduleOnce(
            "chushihua", [this](float) { chushihua(); }, kMarkFrame * 4);
        return;
    }
    mark->setPosition(b->getPosition());
    // The mark belongs to the drill, not to the grid, so it outlives removeGrid. The button's
    // position fits it because the grid sits at (0, 0).
    addChild(mark, 12, kMarkTag);
    SpriteFrame* f = SpriteFrameCache::getInstance()->spriteFrameByName(markFrame);
    // Four frames of 0.1 s show the mark for 0.4 s; without the frame a plain delay lasts as long.
    FiniteTimeAction* stay = f ? static_cast<FiniteTimeAction*>(Animate::create(
                                     Animation::createWithSpriteFrames({f, f, f, f}, kMarkFrame)))
                               : DelayTime::create(kMarkFrame * 4);
    mark->runAction(Sequence::create(stay, CallFuncN::create([this](Node* m) { remove(m); })));
}

// Times the answer from refTime_ to now, then makes this tap the start of the next answer's time.
// A right answer too slow for the combo ends it.
void ShuErTe::callnext() {
    lastCorrect_ = currentTimeNow();
    Answer a = takeAnswer({config_.goodPts, config_.goodMs, config_.perfectPts, config_.perfectMs,
                           config_.comboPts, config_.comboMs},
                          lastCorrect_ - refTime_);
    if (a.combo) {
        showCombo();
        hidePopupLater();
    } else {
        endCombo();
    }
    addfen();
    refTime_ = lastCorrect_;
}

void ShuErTe::remove(Node* mark) {
    chushihua();
    mark->removeFromParent();
}

void ShuErTe::chushihua() {
    // Every mark's end looks here, so a grid's completion is handled once however many marks
    // are still showing when it happens.
    int grid = n_ - 2;
    // The last grid needs gridsDone_: there n_ stays 5 and expected_ stays 26, so a second mark
    // ending late would otherwise add the time bonus again.
    if (expected_ != n_ * n_ + 1 || gridsDone_ >= grid) return;
    gridsDone_ = grid;
    removeGrid();
    if (n_ < 5) {
        expected_ = 1;
        buildGrid(n_ + 1);
        return;
    }
    finished_ = true;
    unschedule("nowtime");
    // The bonus is one point for each whole percent left on the bar: 37.8 adds 37. The clock was
    // stopped just before.
    score_ += static_cast<int>(std::floor(barPercent()));
    endCombo();
    lastPoints_ = 0;
    addfen();
    scheduleOnce(
        "jiesuan", [this](float) { jiesuan(); }, kFinishDelay);
}

std::vector<protocol::CharacterAnswer> ShuErTe::resultAsked() {
    // Further taps are ignored from here on. The best combo is handed over for the result box, and
    // the list is empty because this drill records no character answers.
    finished_ = true;
    GameData::SharedGameData()->bestCombo = best_;
    return {};
}
