/*
 * Runs the common course of a drill as a chain of callbacks. startDrill() builds the display and
 * shows the instructions, the GO button starts the countdown, and its end calls the subclass's
 * beginPlay(). Once startClock() has run, nowtime() lowers the bar every second; at the bottom it
 * stops the clock and offers extra time, after which the clock runs again or jiesuan() sends the
 * score. The subclass's turns feed score_ and combo_ through takeAnswer(), showCombo() and
 * endCombo().
 */
#include "arena/ArenaDrill.h"

#include <algorithm>
#include <cstdio>

#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/PlayRequests.h"
#include "arena/KuangChangPause.h"
#include "arena/KuangChangjiesuan.h"
#include "engine/core/Director.h"
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"

using namespace engine;

// Has to run before the scoring helpers, which use the labels and the indicator stored here
// without checking them.
void ArenaDrill::startDrill(const ArenaHudPlaces& places, const std::string& frame,
                            const Timing& timing, int pauseOrigin) {
    timing_ = timing;
    pauseOrigin_ = pauseOrigin;
    instructionFrame_ = frame;
    ArenaHud hud = buildArenaHud(this, places, [this](Ref* s) { Buttonbreak(s); });
    bar_ = hud.bar;
    scoreLabel_ = hud.score;
    indicator_ = hud.indicator;
    comboLabel_ = hud.combo;
    popup_ = hud.popup;
    shuoming();
}

void ArenaDrill::shuoming() {
    instruction_ = showInstructions(this, instructionFrame_, [this](Ref* b) { shuomingclick(b); });
}

void ArenaDrill::shuomingclick(Ref*) {
    // A second press finds the picture hidden and does nothing; otherwise two countdowns would run
    // and beginPlay() would be called twice.
    if (!instruction_ || !instruction_->isVisible()) return;
    instruction_->setVisible(false);
    Gametime();
}

void ArenaDrill::Gametime() {
    playCountdown(this, kCountdownTag, [this] { callback1(); });
}

void ArenaDrill::callback1() {
    // playCountdown() leaves its sprite on the screen, so it is found by its tag and removed
    // before the first turn.
    if (Node* count = getChildByTag(kCountdownTag)) count->removeFromParent();
    beginPlay();
}

void ArenaDrill::startClock() {
    schedule(
        "nowtime", [this](float dt) { nowtime(dt); }, 1.0f);
}

void ArenaDrill::nowtime(float) {
    if (!bar_) return;
    float percent = bar_->getPercentage();
    bool up = barTick(percent, barDrain(timing_.duration, timing_.wholeNumberBar));
    bar_->setPercentage(percent);
    if (!up) return;
    timeUp();
    // A combo still running when time ends has not passed through endCombo(), so it is counted
    // here: with best_ 5 and combo_ 7, best_ becomes 7.
    best_ = std::max(best_, combo_);
    // Stopped before the offer, so the time can't run out twice; extraTime() starts the clock
    // again if more was bought.
    unschedule("nowtime");
    offerExtraTime(this, kBuffZ, [this] { jiesuan(); });
}

void ArenaDrill::extraTime() {
    if (!GameData::SharedGameData()->play->buffBought) {
        jiesuan();
        return;
    }
    if (bar_)
        bar_->setPercentage(static_cast<float>(
            barAfterExtraTime(timing_.buffSeconds, timing_.duration, timing_.wholeNumberBar)));
    startClock();
    extraTimeStarted();
}

void ArenaDrill::jiesuan() {
    std::vector<protocol::CharacterAnswer> answers = resultAsked();
    sendPlayResult(
        this, score_, [this](const GameReply& r) { ResultMessage(r); },
        [] { goArenaList(GameData::SharedGameData()->play->gameId); }, answers);
}

void ArenaDrill::ResultMessage(const GameReply& reply) {
    readPlayResult(reply);
    GameData::SharedGameData()->bestCombo = best_;
    if (KuangChangjiesuan* result = KuangChangjiesuan::create()) addChild(result, kOverlayZ);
    setTouchEnabled(false);
}

void ArenaDrill::Buttonbreak(Ref*) {
    if (KuangChangPause* pause = KuangChangPause::create()) addChild(pause, kOverlayZ);
    GameData::SharedGameData()->overlayOrigin = pauseOrigin_;
    // Pausing the director halts scheduled callbacks and actions, so the bar stands still under
    // the box.
    Director::getInstance()->pause();
}

Answer ArenaDrill::takeAnswer(const ScoringRules& rules, int64_t ms) {
    Answer a = scoreAnswer(rules, ms);
    score_ += a.points;
    lastPoints_ = a.shownPoints;
    // A slow answer still adds its points but shows no grade.
    if (a.grade != Answer::Slow) {
        showIndicator(indicator_,
                      a.grade == Answer::Perfect ? "game_prefect.png" : "game_good.png");
        scheduleOnce(
            "hideIndicator", [this](float) { indicator_->setVisible(false); }, kShowTime);
    }
    return a;
}

void ArenaDrill::showCombo() {
    ++combo_;
    char text[16];
    snprintf(text, sizeof text, "%d", combo_);
    comboLabel_->setString(text);
    comboLabel_->setVisible(true);
}

void ArenaDrill::endCombo() {
    best_ = std::max(best_, combo_);
    combo_ = 0;
    comboLabel_->setVisible(false);
}

// Only the labels go: combo_ keeps its count, and the next showCombo() continues from it.
void ArenaDrill::hidePopupLater() {
    scheduleOnce(
        "hidePopup",
        [this](float) {
            popup_->setVisible(false);
            comboLabel_->setVisible(false);
        },
        kShowTime);
}

void ArenaDrill::addfen() {
    showScore(scoreLabel_, popup_, score_, lastPoints_);
}

int ArenaDrill::random(int a, int b) {
    return GameData::SharedGameData()->GameRandom(a, b);
}

int64_t ArenaDrill::currentTimeNow() const {
    return GameData::NowMillis();
}

float ArenaDrill::barPercent() const {
    return bar_ ? bar_->getPercentage() : 0;
}
