#include "hub/MenuScene.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "GameMenu.h"
#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/PlayRequests.h"
#include "SceneManager.h"
#include "account/yanbaoScene.h"
#include "engine/core/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Voices.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "hub/MainMenuScene.h"
#include "kit/Lock.h"
#include "kit/Plate.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
const char* const kSheet = "menumain.plist";
const char* const kTouchSound = "chumo.mp3";
const Vec2 kCentre{0.5f, 0.5f};

constexpr float kCloudScale = 2.0f;
constexpr float kCloudDrop = 200;  // below the top of the window
constexpr float kCloudTime = 30;
constexpr float kDecorationScale = 1.5f;
constexpr float kDecorationDelay = 0.2f;
constexpr float kDecorationRest = 5;
constexpr int kPlayOnce = 2;
constexpr float kBobHeight = 2;
constexpr float kBobTime = 0.5f;
constexpr float kRiseHeight = 20;
constexpr float kRiseTime = 1.5f;
constexpr float kFlyTime = 2;
constexpr float kFlyScale = 1.4f;
const Vec2 kFlyBy{100, -120};
// The review badge's centre on the map, on the grass below the status bar.
const Vec2 kBadgeAt{52, 400};
const char* const kMinutesFont = "Helvetica";
const Vec2 kMinutesAt{160, 405};
constexpr float kMinutesFontSize = 15;
const char* const kNotOpenYet = "未开放";

// A mode button: its pictures, where it sits on the map, and the gate that opens it.
struct ModeButton {
    const char* normal;
    const char* disabled;
    Vec2 position;
    // Points to a member, not a value, so the level is read from the current gates when addButtons
    // runs.
    int32_t LevelGates::*gate;
    void (MenuScene::*press)(Ref*);
};
const ModeButton kModeButtons[] = {
    {"main_fanying.png",
     "main_fanying1.png",
     {147, 253},
     &LevelGates::reactionLv,
     &MenuScene::Game_fanying},
    // Its plaza ends inside the first view, not at its edge.
    {"jingji.png", "jingji1.png", {272, 375}, &LevelGates::duelLv, &MenuScene::Game_jingji},
    {"main_jiyi.png", "main_jiyi1.png", {195, 330}, &LevelGates::memoryLv, &MenuScene::Game_jiyi},
    {"main_shijie.png",
     "main_shijie1.png",
     {90, 195},
     &LevelGates::worldLv,
     &MenuScene::Game_shijie},
};
// The airship has no row in the table above because no level gate applies to it.
const Vec2 kAirshipAt{180, 110};
// Low enough to pass under the status bar when the map scrolls.
const Vec2 kLocks[] = {{402, 396}, {478, 360}, {570, 322}};

// The map's pictures are frames of the hub's sheet; the buttons are pictures of their own.
Sprite* frame(const char* name) {
    return Sprite::createWithSpriteFrameName(name);
}
Sprite* picture(const char* file) {
    return Sprite::create(file);
}

// Scripts tap a button by the stem of its picture.
void nameAfter(Node* item, const std::string& picture) {
    // The stem ends at the last dot, so "jingji.png" becomes "jingji"; a name without a dot is
    // kept whole.
    if (item) item->setName(picture.substr(0, picture.rfind('.')));
}

void touchSound() {
    GameData::SharedGameData()->GamePlayEffect(kTouchSound, false);
}
}  // namespace

bool MenuScene::init() {
    if (!GameScene::init()) return false;
    AudioEngine::getInstance()->pauseAllEffects();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);

    // Without the map there is nothing to put the buttons on.
    map_ = AddSprite("", "menunj.png", this, 0, kMapTag, Vec2(0, 0));
    if (!map_) return false;
    map_->setAnchorPoint({0, 0});

    addCloud();
    addDecoration();
    addButtons();

    statusBar_ = MainMenuScene::create();
    if (statusBar_) addChild(statusBar_, kStatusBarZ, kStatusBarTag);
    addReviewBadge();
    addMinutesLeft();

    GameData::SharedGameData()->GamePlayMusic("bg.mp3", true);
    return true;
}

void MenuScene::addCloud() {
    cloud_ = frame("menu_yun.png");
    if (!cloud_) return;
    cloud_->setFlipX(true);
    cloud_->setScale(kCloudScale);
    // Anchored at its right edge and placed at x = 0, the cloud starts wholly to the left of the
    // map.
    cloud_->setAnchorPoint({1, 0.5f});
    Vec2 start(0, winSize.height - GameData::CountDevicePos(kCloudDrop));
    cloud_->setPosition(start);
    map_->addChild(cloud_, 1);
    // From just off the left edge to past the far end of a map two windows wide.
    float travel = 2 * winSize.width + cloud_->getContentSize().width * kCloudScale;
    auto* drift =
        Sequence::create(MoveBy::create(kCloudTime, Vec2(travel, 0)), Place::create(start));
    cloud_->runAction(RepeatForever::create(drift));
}

void MenuScene::addDecoration() {
    decoration_ = frame("5440001.png");
    if (!decoration_) return;
    decoration_->setScale(kDecorationScale);
    decoration_->setPosition(GameData::CountDevicePos(Vec2(320, 200)));
    map_->addChild(decoration_, 2);
    decorationAnimation_ =
        adoptRef(SetNormalAction(kSheet, "54400", kPlayOnce, kDecorationDelay, false));
    // A sequence takes only finite actions, so anything else leaves the decoration standing still.
    auto* play = dynamic_cast<FiniteTimeAction*>(decorationAnimation_.get());
    if (!play) return;
    // The sequence gets a clone, and the action held in decorationAnimation_ is not run itself.
    // The delay makes the rest between two rounds.
    auto* once = Sequence::create(static_cast<FiniteTimeAction*>(play->clone()),
                                  DelayTime::create(kDecorationRest));
    decoration_->runAction(RepeatForever::create(once));
}

void MenuScene::addButtons() {
    menu_ = GameMenu::node();
    if (!menu_) return;
    menu_->setPosition(Vec2(0, 0));
    map_->addChild(menu_, 3);

    const RoleData* role = GameData::SharedGameData()->role;
    const LevelGates* gates = GameData::SharedGameData()->gates;
    for (const ModeButton& b : kModeButtons) {
        int needs = gates->*b.gate;
        bool open = role->level >= needs;
        // A closed mode shows its grey picture and a badge with the level that opens it; a tap
        // says why it is closed instead of doing nothing.
        const char* shown = open ? b.normal : b.disabled;
        Sprite* normal = picture(shown);
        Sprite* pressed = picture(shown);
        if (!normal || !pressed) continue;
        auto press = b.press;
        GameMenuCallback onPress = [this, press](Ref* s) { (this->*press)(s); };
        if (!open) onPress = [this, needs](Ref*) { explainLock(needs); };
        MenuItem* item = menu_->SetMenuItemSprite(
            normal, pressed, std::move(onPress), GameData::CountDevicePos(b.position), kCentre, -1);
        nameAfter(item, b.normal);
        if (item && !open) kit::lock::addBadge(item, {kit::lock::level(needs)});
    }

    Sprite* ship = picture("chuzheng.png");
    Sprite* shipPressed = picture("chuzheng.png");
    if (ship && shipPressed) {
        airship_ = menu_->SetMenuItemSprite(
            ship, shipPressed, [this](Ref* s) { Game_chuzheng(s); },
            GameData::CountDevicePos(kAirshipAt), kCentre, -1);
        nameAfter(airship_, "chuzheng.png");
        float bob = GameData::CountDevicePos(kBobHeight);
        auto* upDown = Sequence::create(MoveBy::create(kBobTime, Vec2(0, bob)),
                                        MoveBy::create(kBobTime, Vec2(0, -bob)));
        airship_->runAction(RepeatForever::create(upDown));
    }

    for (const Vec2& at : kLocks) {
        Sprite* lock = picture("suo.png");
        Sprite* lockPressed = picture("suo.png");
        if (!lock || !lockPressed) continue;
        // Places not built yet: a tap says so.
        nameAfter(menu_->SetMenuItemSprite(
                      lock, lockPressed,
                      [this](Ref*) {
                          touchSound();
                          SetAlert("提示", kNotOpenYet, 0);
                      },
                      GameData::CountDevicePos(at), kCentre, -1),
                  "suo.png");
    }
}

void MenuScene::addReviewBadge() {
    int due = std::min(GameData::SharedGameData()->dueReviews, kMostReviews);
    if (due <= 0) return;
    Sprite* badge = picture("fuxi.png");
    Sprite* pressed = picture("fuxi.png");
    if (!badge || !pressed) return;
    // On the map's free grass at its start, beside the first view's buttons, so that it
    // covers none of them wherever the map is.
    if (!menu_) return;
    Size size = badge->getContentSize();
    reviewBadge_ = menu_->SetMenuItemSprite(
        badge, pressed,
        [](Ref*) {
            touchSound();
            kit::speech::say({"hub.review", "hub.review_line"});
        },
        GameData::CountDevicePos(kBadgeAt), kCentre, -1);
    if (!reviewBadge_) return;
    reviewBadge_->setName("fuxi");
    if (Label* count =
            Label::create(std::to_string(due), "Helvetica", GameData::CountDevicePos(20.0f))) {
        count->setColor(Color3B{194, 78, 18});
        count->setName("fuxi_count");
        // On the white disc at the badge's right end: (124, 40) of its 160 x 88 picture.
        count->setPosition(Vec2(size.width * 124 / 160, size.height * (88 - 40) / 88));
        reviewBadge_->addChild(count, 1);
    }
}

void MenuScene::addMinutesLeft() {
    int left = minutesLeftNow();
    if (left < 0 || left >= kFewMinutes) return;
    static const char* const kTexts[kFewMinutes] = {kPlayTimeUpText, "还能玩1分钟", "还能玩2分钟",
                                                    "还能玩3分钟", "还能玩4分钟"};
    const char* text = kTexts[left];
    float fontSize = GameData::CountDevicePos(kMinutesFontSize);
    Label* label = Label::create(text, kMinutesFont, fontSize);
    if (!label) return;
    label->setColor(Color3B{255, 255, 255});
    Size pill(label->getContentSize().width + fontSize * 1.6f, fontSize * 1.8f);
    kit::Plate* plate = kit::Plate::create(kit::Plate::kDark, pill);
    if (!plate) return;
    plate->setName("minutes_left");
    // Under the status bar, in the middle, where no button of the map's first view is.
    Vec2 at = GameData::CountDevicePos(kMinutesAt);
    plate->setPosition(winSize.width / 2 - pill.width / 2, at.y - pill.height / 2);
    label->setPosition(pill.width / 2, pill.height / 2);
    plate->addChild(label, 1);
    addChild(plate, kStatusBarZ);
    minutesLeftBadge_ = plate;
    Voices::sayText(text);
}

void MenuScene::explainLock(int level) {
    touchSound();
    kit::lock::explain({kit::lock::level(level)});
}

void MenuScene::openReminder(int mode) {
    touchSound();
    yanbaoScene* reminder = yanbaoScene::create();
    if (!reminder) return;
    addChild(reminder, kReminderZ);
    // The mode tells the reminder which of the four choices it was opened for.
    reminder->settype(mode);
}

void MenuScene::Game_fanying(Ref*) {
    openReminder(yanbaoScene::kReactionList);
}
void MenuScene::Game_jingji(Ref*) {
    openReminder(yanbaoScene::kDuelList);
}
void MenuScene::Game_jiyi(Ref*) {
    openReminder(yanbaoScene::kMemoryList);
}
void MenuScene::Game_shijie(Ref*) {
    openReminder(yanbaoScene::kWorld);
}

void MenuScene::Game_chuzheng(Ref*) {
    touchSound();
    if (!airship_) return;
    airship_->setEnabled(false);
    // The bob would bend the flight path.
    airship_->stopAllActions();
    auto* rise = MoveBy::create(kRiseTime, Vec2(0, GameData::CountDevicePos(kRiseHeight)));
    auto* away = Spawn::create(MoveBy::create(kFlyTime, GameData::CountDevicePos(kFlyBy)),
                               ScaleTo::create(kFlyTime, kFlyScale));
    auto* land =
        CallFunc::create([] { SceneManager::SharedSceneManager()->Go(Screen::BigCheckPoints); });
    airship_->runAction(Sequence::create(rise, away, land));
}

void MenuScene::keyBackClicked() {
    quitgame();
}

void MenuScene::touchesBegan(const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    // Fingers are kept by id in a set, so touchesMoved can tell a one-finger drag from a touch
    // with several.
    for (Touch* t : touches) fingers_.insert(t->getID());
    lastX_ = touches.front()->getLocation().x;
}

void MenuScene::touchesMoved(const std::vector<Touch*>& touches) {
    // With a second finger down the map stands still.
    if (fingers_.size() != 1 || touches.size() != 1 || !map_) return;
    float x = touches.front()->getLocation().x;
    float d = x - lastX_;
    // Small moves are kept for later, so that a slow drag still adds up.
    if (std::abs(d) <= 1) return;
    float mapWidth = map_->getContentSize().width * map_->getScaleX();
    // In a window 320 wide with a map of 640, the position stays between -320 and 0: from -300 a
    // move of -50 gives -350, which is held at -320. For a map of 300 the lower limit would be 20,
    // and the outer limit of 0 wins.
    float moved = map_->getPositionX() + d;
    // Held to the map's edges; a map no wider than the window stays put.
    moved = std::min(0.0f, std::max(moved, winSize.width - mapWidth));
    map_->setPositionX(moved);
    // Follows the finger even while the map is held at an edge, so turning back moves it at once.
    lastX_ = x;
}

void MenuScene::touchesEnded(const std::vector<Touch*>& touches) {
    for (Touch* t : touches) fingers_.erase(t->getID());
}

// Cancelled fingers must leave the set too; a stale id would make the next single finger count as
// two and block scrolling.
void MenuScene::touchesCancelled(const std::vector<Touch*>& touches) {
    touchesEnded(touches);
}
