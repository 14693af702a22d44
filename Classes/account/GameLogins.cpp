/*
 * Runs the platform sign-in as a chain of one-second steps. A press calls go360Login, gologin
 * receives the platform's text, goGame exchanges it at the login server, and Game_goGame uses the
 * session key from that reply at the game server. ResultGameLogin then either reads the role and
 * plays the intro or goes to role creation. A refusal or failure in either exchange ends in
 * signInFailed, which frees the button so that the chain can start again from the platform.
 */
#include "account/GameLogins.h"

#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/PlayRequests.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "SceneManager.h"
#include "account/shuoming.h"
#include "engine/core/ActionsComposite.h"
#include "engine/core/ActionsInterval.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/net/Http.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "kit/ShownScreen.h"
#include "kit/Tags.h"
#include "protocol/CommaList.h"
#include "protocol/Contract.h"

using namespace engine;

namespace {
constexpr float kStepDelay = 1.0f;
constexpr float kSpinnerTurn = 1.0f;  // seconds a turn
const char* const kLayout = "GameResHD/360Login_1/360Login_1.json";
}  // namespace

GameLogins::GameLogins() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("win_tx.plist");
}

bool GameLogins::init() {
    if (!GameScene::init()) return false;
    GameData::SharedGameData()->LoginLoadDataFile();
    getVersion();
    pressed_ = false;
    // Without its button the screen could never sign in.
    if (!layout_.load(this, kLayout)) return false;
    layout_.connect(this, {{"go", &GameLogins::Game_back}});
    platformText_.clear();
    return true;
}

void GameLogins::Game_back(Ref*) {
    // One sign-in at a time: further presses are dropped until signInFailed clears the flag.
    if (pressed_) return;
    showWorking(true);
    go360Login();
    pressed_ = true;
}

// May be called repeatedly with the same value: the spinner is found by its name, so a second one
// is not added and a missing one is not removed.
void GameLogins::showWorking(bool working) {
    auto* button = layout_.widgetAs<ui::Button>("go");
    if (!button) return;
    button->setHeldDown(working);
    Node* spinner = button->getChildByName("spinner");
    if (!working) {
        if (spinner) spinner->removeFromParent();
        return;
    }
    if (spinner) return;
    // The loading picture, small, over the button's icon, turning until the reply (its sheet
    // loaded here: the caches may have let it go since the screen opened).
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("loading.plist");
    if (Sprite* s = AddSprite("", "load10001.png", button, 10, -1, Vec2())) {
        s->setName("spinner");
        const Size& b = button->getContentSize();
        const Size& art = s->getContentSize();
        // Scales the picture to 70% of the button's height. With a button 100 high and art 140
        // high the factor is 100 * 0.7 / 140 = 0.5. The test avoids a division by zero.
        if (art.height > 0) s->setScale(b.height * 0.7f / art.height);
        // The horizontal place is also taken from the height, so it keeps its distance from the
        // button's left end however wide the button is.
        s->setPosition(b.height * 0.55f, b.height / 2);
        s->runAction(RepeatForever::create(RotateBy::create(kSpinnerTurn, 360)));
    }
}

// Called right after each post. The overlay is looked up by tag on the shown scene and only made
// invisible, not removed.
void GameLogins::hideBusyOverlay() {
    if (Scene* shown = kit::shownScene())
        if (Node* overlay = shown->getChildByTag(GameHttp::kBusyOverlayTag))
            overlay->setVisible(false);
}

void GameLogins::gologin(const std::string& text) {
    // Kept in a member because goGame reads it a step later, when the caller's string may be gone.
    platformText_ = text;
    schedule(
        "goGame", [this](float dt) { goGame(dt); }, kStepDelay);
}

void GameLogins::goGame(float) {
    // The timer would repeat; taking it off first makes this step run once and leaves the key free
    // for the next attempt.
    unschedule("goGame");
    std::string body = Request1004(platformText_, GameData::SharedGameData()->GetCurrentTime());
    GameHttp::sharedGameHttp()->PostLogin(
        this, body,
        {.ok = [this](const GameReply& r) { ResultServerLogin(r); },
         .refused = [this](const GameReply&) { signInFailed("用户名或密码错误"); },
         .failed = [this](RequestFailure) { signInFailed(nullptr); }});
    hideBusyOverlay();
}

// A new attempt starts with go360Login again, even when it was the second exchange that failed. A
// null message means this screen shows no alert of its own.
void GameLogins::signInFailed(const char* message) {
    // The sign-in is over: the button starts a new one.
    pressed_ = false;
    showWorking(false);
    if (message) SetAlert("提示", message, 0);
}

void GameLogins::ResultServerLogin(const GameReply& reply) {
    GameData* data = GameData::SharedGameData();
    AccountData* account = data->account;
    RoleData* role = data->role;
    copyFixed(account->gameServerHost, reply.text("p3"));
    copyFixed(account->gameServerPort, reply.text("p4"));
    // The same key goes to two places: Game_goGame sends the role's copy, and the role creation
    // screen sends the account's copy.
    copyFixed(account->serverKey, reply.text("p5"));
    copyFixed(role->sessionKey, reply.text("p5"));
    copyFixed(role->nickName, reply.text("p6"));
    // Name, password and the remember flag are emptied before the save, so the record being saved
    // no longer holds those of an earlier account.
    copyFixed(data->lastUserName, "");
    copyFixed(account->password, "");
    copyFixed(account->userName, "");
    account->rememberPassword = 0;
    data->LoginSaveDataFile();
    schedule(
        "Game_goGame", [this](float dt) { Game_goGame(dt); }, kStepDelay);
}

void GameLogins::Game_goGame(float) {
    unschedule("Game_goGame");
    GameData* data = GameData::SharedGameData();
    // Needs the nickname and session key that ResultServerLogin stored, so it must not run before
    // that reply.
    std::string body =
        Request2000(data->role->nickName, data->GetCurrentTime(), data->role->sessionKey);
    GameHttp::sharedGameHttp()->PostGame(
        this, body,
        {.ok = [this](const GameReply& r) { ResultGameLogin(r); },
         .refused =
             [this](const GameReply& r) {
                 signInFailed(r.number("p2") == protocol::kVersionTooOld
                                  ? "游戏版本过低，请重新下载"
                                  : "游戏服务器连接失败");
             },
         .failed = [this](RequestFailure) { signInFailed(nullptr); }});
    hideBusyOverlay();
}

void GameLogins::ResultGameLogin(const GameReply& reply) {
    GameData* data = GameData::SharedGameData();
    int id = reply.number("p2");
    // One id serves both records; role creation later sends the account's copy.
    data->role->roleId = id;
    data->account->accountId = id;
    readDueCount(reply.text("p4"), data->dueReviews);
    readMinutesLeft(reply.text("p5"));
    std::string roles = reply.text("p3");
    // A number above 0 in p3 means the player has a role. Otherwise the list is not read and role
    // creation opens at once, without the one-second step.
    if (textToInt(roles) > 0) {
        readRoleList(roles, *data->role, true);
        schedule(
            "Game_shuoming", [this](float dt) { Game_shuoming(dt); }, kStepDelay);
    } else {
        SceneManager::SharedSceneManager()->Go(Screen::RoleSele);
    }
}

void GameLogins::Game_shuoming(float) {
    unschedule("Game_shuoming");
    // The intro is laid over this screen as a child, so this scene stays the running one, with its
    // button still down.
    if (shuoming* intro = shuoming::create()) addChild(intro, kit::z::kIntro);
}
