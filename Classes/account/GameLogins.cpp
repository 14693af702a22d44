#include "account/GameLogins.h"

#include "GameScene/CommaList.h"
#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "SceneManager.h"
#include "account/shuoming.h"
#include "engine/core/Director.h"
#include "engine/net/Http.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"

using namespace engine;

namespace {
constexpr int kAheadOfMenus = -129;
constexpr int kIntroZ = 4000;
constexpr float kStepDelay = 1.0f;
constexpr int kVersionTooOld = 2009;
const char* const kLayout = "GameResHD/360Login_1/360Login_1.json";
}  // namespace

GameLogins* GameLogins::create() {
    return createAutoreleased<GameLogins>();
}

GameLogins::GameLogins() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("win_tx.plist");
}

bool GameLogins::init() {
    if (!GameScene::init()) return false;
    GameData::SharedGameData()->LoginLoadDataFile();
    getVersion();
    pressed_ = false;
    ui_ = ui::TouchGroup::create();
    if (!ui_) return false;
    addChild(ui_);
    // Ahead of every menu, claiming every touch: nothing under the box reacts.
    ui_->setTouchPriority(kAheadOfMenus);
    ui_->setClaimsEveryTouch(true);
    if (ui::Widget* root = ui::LayoutReader::widgetFromFile(kLayout)) {
        ui_->addWidget(root);
        if (auto* go = dynamic_cast<ui::Button*>(ui::helper::seekWidgetByName(root, "go"))) {
            go->addTouchEventListener([this](Ref* sender, ui::TouchEventType type) {
                if (type == ui::TouchEventType::Ended) Game_back(sender);
            });
        }
    }
    platformText_.clear();
    return true;
}

void GameLogins::Game_back(Ref*) {
    if (pressed_) return;
    go360Login();
    pressed_ = true;
}

void GameLogins::gologin(const std::string& text) {
    platformText_ = text;
    schedule(
        "goGame", [this](float dt) { goGame(dt); }, kStepDelay);
}

void GameLogins::goGame(float) {
    unschedule("goGame");
    std::string body = Request1004(platformText_, GameData::SharedGameData()->GetCurrentTime());
    GameHttp::sharedGameHttp()->PostHttp(
        this, body, [this](Node* n, HttpResponse* r) { ResultServerLogin(n, r); });
}

void GameLogins::ResultServerLogin(Node*, HttpResponse* response) {
    Json::Value reply;
    if (!GameHttp::BeginReply(response, reply)) return;
    GameData* data = GameData::SharedGameData();
    if (GameHttp::ReplyCode(reply) != 1) {
        SetAlert("提示", "用户名或密码错误", 0);
        return;
    }
    AccountData* account = data->account;
    RoleData* role = data->role;
    copyFixed(account->gameServerHost, GameHttp::ReplyText(reply, "p3"));
    copyFixed(account->gameServerPort, GameHttp::ReplyText(reply, "p4"));
    copyFixed(account->serverKey, GameHttp::ReplyText(reply, "p5"));
    copyFixed(role->sessionKey, GameHttp::ReplyText(reply, "p5"));
    copyFixed(role->nickName, GameHttp::ReplyText(reply, "p6"));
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
    std::string body =
        Request2000(data->role->nickName, data->GetCurrentTime(), data->role->sessionKey);
    GameHttp::sharedGameHttp()->PostHttp(
        data->account->gameServerHost, data->account->gameServerPort, this, body,
        [this](Node* n, HttpResponse* r) { ResultGameLogin(n, r); });
}

void GameLogins::ResultGameLogin(Node*, HttpResponse* response) {
    Json::Value reply;
    if (!GameHttp::BeginReply(response, reply)) return;
    GameData* data = GameData::SharedGameData();
    if (GameHttp::ReplyCode(reply) != 1) {
        if (textToInt(GameHttp::ReplyText(reply, "p2")) == kVersionTooOld) {
            SetAlert("提示", "游戏版本过低，请重新下载", 0);
        } else {
            SetAlert("提示", "游戏服务器连接失败", 0);
        }
        return;
    }
    int id = textToInt(GameHttp::ReplyText(reply, "p2"));
    data->role->roleId = id;
    data->account->accountId = id;
    std::string roles = GameHttp::ReplyText(reply, "p3");
    if (textToInt(roles) > 0) {
        readRoleList(roles, *data->role, true);
        schedule(
            "Game_shuoming", [this](float dt) { Game_shuoming(dt); }, kStepDelay);
    } else {
        SceneManager::SharedSceneManager()->GoRoleSele();
    }
}

void GameLogins::Game_shuoming(float) {
    unschedule("Game_shuoming");
    if (shuoming* intro = shuoming::create()) addChild(intro, kIntroZ);
}
