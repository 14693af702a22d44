/*
 * Runs a falling-grid play from loading the level to showing its result, leaving the grid itself
 * to the subclass. init reads the level and builds the screen, a timer starts the countdown, and
 * the countdown's end starts spawning, the clock and input. Clock ticks, wrong presses and rewards
 * meet in setProgre, which ends the play when time runs out, while countClear leads to a win. Both
 * ways go through endPlay, whose settling_ flag lets one settlement out, and the server's reply
 * then chooses the victory or defeat box.
 */
#include "minigames/MiniGameFrame.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "GameMenu.h"
#include "GameScene/ConfigValue.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "GameScene/SettlementPost.h"
#include "SceneManager.h"
#include "adventure/GamePause.h"
#include "adventure/jiesuanScene.h"
#include "adventure/shibaiScene.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "purchase/GouMai.h"

using namespace engine;

namespace {
const char* const kCountdownSheet = "game1.plist";
const char* const kEffectSheet = "game_texiao.plist";
const char* const kFont = "Helvetica";
constexpr float kFontSize = 20;
constexpr float kCountdownDelay = 0.8f;
constexpr float kCountdownScale = 1.5f;
constexpr float kButtonScale = 0.8f;
constexpr float kRewardStep = 0.2f;
// The reward's flight from where it appears, a step at a time (phone points).
const Vec2 kRewardFlight[] = {{-30, 5}, {10, 5}, {-10, 5}, {10, 5}};
constexpr float kErrorTime = 0.2f;
constexpr float kSettleDelay = 1.0f;
constexpr int kPlayForever = 1;
constexpr float kWarningDelay = 0.05f;
const char* const kWarningFirstFrame = "DX-XS70001.png";

Vec2 tablet(float x, float y) {
    return GameData::CountDevicePos(Vec2(x, y));
}
float tablet(float v) {
    return GameData::CountDevicePos(v);
}
}  // namespace

bool MiniGameFrame::init() {
    if (!GameScene::init()) return false;
    words_.clear();
    shownWords_.clear();
    const CheckPointSel* sel = GameData::SharedGameData()->selection;
    // The level comes first: ensureSheets needs its object set, and GameInit needs its background,
    // seconds and target.
    readxml("Check.xml", sel->battleKey);
    readzixml(std::string(sel->chapterKey) + ".xml");
    ensureSheets();
    GameInit();
    return true;
}

void MiniGameFrame::ensureSheets() {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(kCountdownSheet);
    frames->addSpriteFramesWithFile(kEffectSheet);
    if (!level_.objectSet.empty()) frames->addSpriteFramesWithFile(level_.objectSet + ".plist");
    loadGameSheets();
}

void MiniGameFrame::readxml(const std::string& file, const std::string& key) {
    level_ = readLevelConfig(configValue(file, key));
    remaining_ = level_.seconds;
    if (level_.empty) {
        Log::line("MiniGameFrame: no level \"%s\" in %s; the play cannot start", key.c_str(),
                  file.c_str());
        return;
    }
    // The countdown hangs on this timer. An empty level has returned above, so the screen is still
    // built but no spawning, clock or input begins.
    scheduleOnce(
        "GameTime", [this](float dt) { GameTime(dt); }, 0);
}

void MiniGameFrame::readzixml(const std::string& file) {
    words_ = readWordList(configValue(file, GameData::SharedGameData()->selection->checkPointKey));
}

void MiniGameFrame::GameInit() {
    const float W = winSize.width, H = winSize.height;
    // A picture of its own: a grid decodes only the background it shows.
    if (Sprite* bg =
            AddSprite(level_.background + ".png", this, 0, kBackgroundTag, Vec2(W / 2, H / 2))) {
        // The background covers the window of every device row.
        const Size& s = bg->getContentSize();
        // The larger ratio fills both directions, and 1 keeps the picture from shrinking. A
        // 960x640 picture in a 1024x768 window gets max(1, 1.07, 1.2) = 1.2, and its sides run
        // past the window.
        if (s.width > 0 && s.height > 0) bg->setScale(std::max({1.0f, W / s.width, H / s.height}));
    }
    // Hung by its top left corner from the top left of the window and stretched in width alone, so
    // its height stays as drawn.
    if (Sprite* bar = AddSprite("", "g_top.png", this, 1, -1, Vec2(0, H))) {
        bar->setAnchorPoint({0, 1});
        if (bar->getContentSize().width > 0) bar->setScaleX(W / bar->getContentSize().width);
    }

    GameMenu* menu = GameMenu::node();
    menu->setPosition(Vec2(0, 0));
    addChild(menu, kMenuZ, kMenuTag);
    MenuItem* pause = menu->SetMenuItemSprite(
        Sprite::createWithSpriteFrameName("pause.png"),
        Sprite::createWithSpriteFrameName("pause.png"), [this](Ref* s) { Button_Break(s); },
        Vec2(W - tablet(25), H - tablet(20)), {0.5f, 0.5f}, -1);
    if (pause) {
        pause->setScale(kButtonScale);
        pause->setName("pause");
    }
    MenuItem* shop = menu->SetMenuItemSprite(
        Sprite::createWithSpriteFrameName("zgk_buy01.png"),
        Sprite::createWithSpriteFrameName("zgk_buy02.png"), [this](Ref* s) { Button_shop(s); },
        Vec2(tablet(25), H - tablet(16)), {0.5f, 0.5f}, -1);
    if (shop) {
        shop->setScale(kButtonScale);
        shop->setName("zgk_buy01");
    }

    // Gives null when the label cannot be made, which is why the three label fields are tested
    // before each later use.
    auto label = [this](const std::string& text, const Vec2& at, const char* name) {
        Label* l = Label::create(text, kFont, tablet(kFontSize));
        if (!l) return l;
        l->setPosition(at);
        l->setColor(Color3B{110, 60, 20});
        l->setName(name);
        addChild(l, 2);
        return l;
    };
    fruitLabel_ = label(std::to_string(GameData::SharedGameData()->role->fruit),
                        Vec2(tablet(70), H - tablet(20)), "fruit");
    clockLabel_ = label(std::to_string(remaining_), Vec2(tablet(150), H - tablet(20)), "remaining");
    char progress[32];
    std::snprintf(progress, sizeof progress, "%d/%d", cleared_, level_.target);
    progressLabel_ = label(progress, Vec2(W - tablet(75), H - tablet(20)), "progress");

    GameData::SharedGameData()->GamePlayMusic("fbg.mp3", true);
}

void MiniGameFrame::GameTime(float) {
    // Whatever holds the start must call GameTime again, and holdStart is asked again on that
    // call, so it has to answer false by then.
    if (holdStart()) return;
    ensureSheets();
    Sprite* count = AddSprite("", "1.png", this, kMenuZ + 1, kCountdownTag,
                              Vec2(winSize.width / 2, winSize.height / 2));
    if (!count) return;
    count->setName("countdown");
    // The animation's call back holds this screen: kept past its start it would keep the
    // screen alive for ever, so only the running copy is kept.
    if (RefPtr<Action> countdown = adoptRef(SetSpecialAction(
            kCountdownSheet, "", 3, kCountdownDelay, false, this,
            [this](Node* n, void* d) { callback(n, d); }, nullptr)))
        count->runAction(countdown->clone());
    // Each pulse grows to 1.5 times in 0.8 s and snaps back to full size. Two pulses and a last
    // growth without the snap make 2.4 s, after which nothing needs resetting because callback
    // removes the sprite.
    auto pulse = [] {
        return Sequence::create(ScaleTo::create(kCountdownDelay, kCountdownScale),
                                ScaleTo::create(0, 1.0f));
    };
    count->runAction(
        Sequence::create(pulse(), pulse(), ScaleTo::create(kCountdownDelay, kCountdownScale)));
}

void MiniGameFrame::callback(Node*, void*) {
    // Input opens in this method and not before, so a press during the countdown finds inputOpen_
    // false.
    removeChildByTag(kCountdownTag);
    startSpawning();
    schedule(
        "GameProgre", [this](float dt) { GameProgre(dt); }, 1.0f);
    inputOpen_ = true;
}

void MiniGameFrame::GameProgre(float) {
    setProgre(1);
}

// The one place where the clock changes: positive seconds are taken off, negative ones are added.
// Once the play is settling the call does nothing, so a late penalty cannot alter the time already
// reported.
void MiniGameFrame::setProgre(int seconds) {
    if (settling_) return;
    remaining_ -= seconds;
    if (clockLabel_) clockLabel_->setString(std::to_string(remaining_));
    // A jump can cross the limit: 21 left less a penalty of 3 gives 18 and starts the warning,
    // while exactly 20 does not. warned_ stays set even if a reward lifts the clock above the
    // limit again, so sound and picture start once a play.
    if (remaining_ < kWarningBelow && !warned_) {
        ensureSheets();
        // One looping warning sound, started with the warning picture, until the play ends.
        warningSound_ = GameData::SharedGameData()->GamePlayEffect("shijian.mp3", true);
        // The action is kept as a pattern and a clone of it is run on the sprite.
        if (!warning_)
            warning_ = adoptRef(
                SetNormalAction(kEffectSheet, "DX-XS700", kPlayForever, kWarningDelay, false));
        if (Sprite* w = AddSprite("", kWarningFirstFrame, this, kWarningZ, -1,
                                  Vec2(winSize.width / 2, winSize.height / 2))) {
            w->setName("warning");
            if (warning_) w->runAction(warning_->clone());
            // The warning frames are drawn smaller than the window (half of it on the phone):
            // scaled from the warning picture itself so that its red edge lies on the screen's.
            const Size& art = w->getContentSize();
            if (art.width > 0 && art.height > 0) {
                w->setScaleX(winSize.width / art.width);
                w->setScaleY(winSize.height / art.height);
            }
        }
        warned_ = true;
    }
    // Tested as below 1 and not as equal to 0, since a penalty can step over zero: 2 left less 5
    // is -3.
    if (remaining_ < 1) endPlay(false);
}

void MiniGameFrame::endPlay(bool won) {
    // The first outcome stands. A second call, from the clock or from the delayed win, must not
    // send another settlement.
    if (settling_) return;
    settling_ = true;
    inputOpen_ = false;
    // This stops the clock and any win still waiting for its delay along with the subclass's
    // timers on this node; the looping warning sound is not a timer and is silenced separately
    // below.
    unscheduleAllCallbacks();
    AudioEngine::getInstance()->pauseAllEffects();
    GameData* data = GameData::SharedGameData();
    // A time-out sends no characters.
    std::vector<int> ids;
    // The conditional makes a temporary list that lives for the whole loop. Names the checkpoint's
    // word list does not know have no id to send and are passed over.
    for (const std::string& n : won ? shownWords_ : std::vector<std::string>()) {
        auto it = words_.idOf.find(n);
        if (it != words_.idOf.end()) ids.push_back(it->second);
    }
    // The server is told the seconds used, not those left: a level of 60 with 12 on the clock
    // reports 48. Time added by rewards lowers the figure.
    std::string body =
        Request2101(data->selection->checkPointKey, won, level_.seconds - remaining_, ids);
    won_ = won;
    // A reply leads to ResultMessage, which sets settled_. The way back leaves settled_ false, so
    // settlementPending still holds while the screen is being left.
    postSettlement(this, body,
                   {.ok = [this](const GameReply& r) { ResultMessage(r); },
                    .back =
                        [] {
                            GameData::SharedGameData()->GameStopMusic();
                            SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints);
                        }});
}

void MiniGameFrame::setfontsprite(float x, float y) {
    // One card at a time: showing_ stays true until the flight ends. Odds below 1 must stop here,
    // because the draw on the next line needs a range that starts at 1.
    if (level_.rewardSwitch == 0 || showing_ || level_.rewardOdds < 1) return;
    // With odds of 5, one clear in five goes on to show a character.
    if (GameRandom(1, level_.rewardOdds) != 1) return;
    // Characters due for review come first, each once; then any of the level's.
    std::vector<const std::string*> due;
    const PlayState& play = *GameData::SharedGameData()->play;
    for (const std::string& w : level_.words) {
        auto it = words_.idOf.find(w);
        if (it == words_.idOf.end() || !isDueCharacter(play, it->second)) continue;
        if (std::find(shownWords_.begin(), shownWords_.end(), w) != shownWords_.end()) continue;
        // The same character may fill several of the level's slots, so the texts are compared, not
        // the pointers. The pointers refer to level_.words, which does not change during the loop
        // or the draw after it.
        if (std::find_if(due.begin(), due.end(), [&](const std::string* d) { return *d == w; }) ==
            due.end())
            due.push_back(&w);
    }
    // With nothing due, the draw is over all 20 slots, blank ones included. A level with 8 words
    // filled in therefore shows a card in 8 of 20 such draws, and the empty name ends the call
    // below.
    const std::string& name = due.empty() ? level_.words[GameRandom(1, LevelConfig::kWords) - 1]
                                          : *due[GameRandom(1, static_cast<int>(due.size())) - 1];
    if (name.empty()) return;
    // A character may be shown again, but it is listed once, so its id goes to the server once for
    // each name.
    if (std::find(shownWords_.begin(), shownWords_.end(), name) == shownWords_.end())
        shownWords_.push_back(name);
    // A reward leaves its picture behind hidden; only the last one is kept.
    removeChildByTag(kRewardTag);
    if (Sprite* zi = AddSprite("zi/" + name + ".png", this, kRewardZ, kRewardTag, Vec2(x, y))) {
        zi->setName("reward");
        // The sprite must exist first, as its scaled size decides how close to the edge it may
        // start.
        zi->setPosition(rewardStart(zi->boundingBox().size, Vec2(x, y)));
        std::vector<FiniteTimeAction*> flight;
        for (const Vec2& step : kRewardFlight)
            flight.push_back(MoveBy::create(kRewardStep, tablet(step.x, step.y)));
        // The four moves take 0.8 s; this last step then hides the card and clears showing_, which
        // lets the next reward through.
        flight.push_back(CallFunc::create([this, zi] { fontcallback(zi); }));
        zi->runAction(Sequence::create(flight));
    }
    GameData::SharedGameData()->GamePlayEffect("shizi/" + name + ".mp3", false);
    showing_ = true;
    // The cost takes the same path as a penalty, so a cost of -3 adds three seconds and a positive
    // one can run the clock out.
    setProgre(level_.rewardCost);
}

Vec2 MiniGameFrame::rewardStart(const Size& size, const Vec2& at) const {
    // The card appears where the object went, moved in so that no step of its flight takes
    // any of it past the screen's edge.
    float left = 0, right = 0, up = 0, x = 0, y = 0;
    // Adds up the steps and keeps the furthest reach each way. With the offsets unscaled, x passes
    // through -30, -20, -30, -20 and y climbs to 20, giving left -30, right 0 and up 20. No
    // downward reach is kept because no step goes down; a new step that did would need one.
    for (const Vec2& step : kRewardFlight) {
        x += tablet(step.x), y += tablet(step.y);
        left = std::min(left, x), right = std::max(right, x), up = std::max(up, y);
    }
    const float halfW = size.width / 2, halfH = size.height / 2;
    // For a card 100 wide in a window of 480, unscaled, lowX is 50 + 30 = 80 and highX is 430. An
    // object cleared at x 20 starts its card at 80, and the leftmost step brings the card's edge
    // just to 0.
    const float lowX = halfW - left, highX = winSize.width - halfW - right;
    const float lowY = halfH, highY = winSize.height - halfH - up;
    // std::clamp requires the low bound not to exceed the high one, so a card too big for the
    // window is centred instead.
    return Vec2(lowX > highX ? winSize.width / 2 : std::clamp(at.x, lowX, highX),
                lowY > highY ? winSize.height / 2 : std::clamp(at.y, lowY, highY));
}

void MiniGameFrame::fontcallback(Node* node) {
    if (node) node->setVisible(false);
    showing_ = false;
}

void MiniGameFrame::Button_shop(Ref*) {
    // With no objects there is nothing to buy a clearing for, and once the play is settling a
    // purchase could no longer help it.
    if (!gridHasObjects() || settling_) return;
    GameData* data = GameData::SharedGameData();
    RoleData* role = data->role;
    if (role->fruit < 1) {
        // The kind is set before the dialog is created, because GouMai::init chooses its panel
        // from it. The director stays paused until the dialog's OK resumes it.
        role->purchaseKind = GouMai::kFruitShort;
        role->purchaseItem = shopItem();
        Director::getInstance()->pause();
        if (GouMai* box = GouMai::create()) addChild(box, kPurchaseZ, kPurchaseTag);
        return;
    }
    // Fruit is not taken off here. The count and the grid change when the reply arrives, so a
    // request without an ok reply costs nothing on screen.
    GameHttp::sharedGameHttp()->PostGame(
        this, Request3000(protocol::kItemClearAll, 0),
        {.ok = [this](const GameReply& r) { ResultMessageMoney(r); }});
}

void MiniGameFrame::ResultMessageMoney(const GameReply& reply) {
    GameData::SharedGameData()->role->fruit = reply.number("p4");
    clear_screen(nullptr);
    showFruit();
}

void MiniGameFrame::showFruit() {
    if (fruitLabel_)
        fruitLabel_->setString(std::to_string(GameData::SharedGameData()->role->fruit));
}

bool MiniGameFrame::countClear(bool capAtTarget) {
    // Capped, a target of 30 stays at 30/30 however many more are cleared; uncapped, the label
    // goes on to 31/30.
    if (!capAtTarget || cleared_ < level_.target) ++cleared_;
    char progress[32];
    std::snprintf(progress, sizeof progress, "%d/%d", cleared_, level_.target);
    if (progressLabel_) progressLabel_->setString(progress);
    // The count must land exactly on the target while input is open. Closing input below makes
    // this test fail for later clears, so one sweep of many objects cannot win twice.
    if (cleared_ != level_.target || !inputOpen_) return false;
    closeInput();
    jiesuan_clear(nullptr);
    // The settlement waits a second so that the sweep of the remaining objects can be seen.
    scheduleOnce(
        "jiesuan", [this](float dt) { jiesuan(dt); }, kSettleDelay);
    return true;
}

void MiniGameFrame::wrongPress() {
    GameData::SharedGameData()->GamePlayEffect("anjiancuowu.mp3", false);
    if (Sprite* erro = AddSprite("erro.png", this, kWarningZ + 1, -1,
                                 Vec2(winSize.width / 2, winSize.height / 2))) {
        erro->setName("erro");
        erro->runAction(Sequence::create(DelayTime::create(kErrorTime),
                                         CallFunc::create([this, erro] { stopAction(erro); })));
    }
    // The penalty comes last, as it may end the play.
    setProgre(level_.wrongPenalty);
}

void MiniGameFrame::playEffect(const Vec2& at, const std::vector<Action*>& steps,
                               const Vec2& anchor) {
    ensureSheets();
    Sprite* fx = Sprite::createWithSpriteFrameName(level_.firstFrame(0));
    if (!fx) return;
    fx->setAnchorPoint(anchor);
    fx->setPosition(at);
    addChild(fx, 6);
    std::vector<FiniteTimeAction*> list;
    // A sequence takes finite actions alone, so other kinds are left out. Each step is cloned,
    // which lets the caller keep its actions and use them for several effects.
    for (Action* a : steps)
        if (auto* f = dynamic_cast<FiniteTimeAction*>(a))
            list.push_back(static_cast<FiniteTimeAction*>(f->clone()));
    // The sprite is removed as the final step; with an empty list of steps it goes at once.
    list.push_back(CallFunc::create([this, fx] { stopAction(fx); }));
    fx->runAction(Sequence::create(list));
}

void MiniGameFrame::jiesuan(float) {
    endPlay(true);
}

void MiniGameFrame::ResultMessage(const GameReply& reply) {
    // Set before anything else, so settlementPending is false by the time a result box appears.
    settled_ = true;
    GameData* data = GameData::SharedGameData();
    readDueCount(reply.text("p8"), data->dueReviews);
    if (reply.text("p3") != "1") {
        // A lost play spent its happiness too: the server's role values keep the status bar
        // and the next start's happiness check true. Only a whole list is taken.
        std::string role = reply.text("p4");
        // Six commas stand for a list of at least six ended items. A reply such as "1,2,3" has two
        // and leaves the role's values as they were.
        if (std::count(role.begin(), role.end(), ',') >= 6) readRoleUpdate(role, *data->role);
        if (shibaiScene* box = shibaiScene::create()) addChild(box, kResultZ);
        return;
    }
    readRoleUpdate(reply.text("p4"), *data->role);
    // The victory box shows this play's figures: what the reply leaves out shows as none, never
    // as the play before's.
    *data->reward = PlayReward{};
    *data->result = PlayResult{};
    readRewards(reply.text("p5"), *data->reward);
    readResultDetails(reply.text("p6"), *data->result);
    const WordList& words = words_;
    // The reply names characters by id; this turns each into its text through the play's word list
    // and gives empty text for an id the list lacks.
    readLearnedChars(
        reply.text("p7"),
        [&words](int id) {
            auto it = words.nameOf.find(id);
            return it == words.nameOf.end() ? std::string() : it->second;
        },
        *data->result, data->regions);
    // Characters shown during the play are marked as learned too, looked up by name because
    // shownWords_ holds no ids.
    for (const std::string& name : shownWords_) {
        auto it = words_.idOf.find(name);
        if (it != words_.idOf.end()) markLearned(it->second, data->regions);
    }
    if (jiesuanScene* box = jiesuanScene::create()) addChild(box, kResultZ);
}

void MiniGameFrame::Button_Break(Ref*) {
    // The director is paused only once the box exists and is on the screen; without a box there
    // would be nothing to resume it.
    if (GamePause* box = GamePause::create()) {
        if (teachesHowToPlay()) box->offerHowToPlay([this] { teachHowToPlay(); });
        addChild(box, kPauseZ);
        Director::getInstance()->pause();
    }
}

// Takes the node itself off its parent, not just its action. The one-shot sprites call it as their
// last step.
void MiniGameFrame::stopAction(Node* node) {
    if (node) node->removeFromParent();
}
