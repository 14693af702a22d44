/*
 * Lets a new player choose a boy or girl figure, type a name and create the role. GameInit builds
 * the picture, name box, menu and animations; the two choice buttons pass through showFigure,
 * which swaps the animation, stores the sex and lets showChosen restyle the buttons. The create
 * button posts the name and sex, and an accepted reply leads to the main menu. The screen also
 * passes touches to the name box by hand, tracking by touch id which ones began on it.
 */
#include "account/Role_Sele_Scene.h"

#include "GameMenu.h"
#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/TextField.h"
#include "kit/Speech.h"

using namespace engine;

namespace {
constexpr float kFrameDelay = 0.05f;
constexpr int kBoyFrames = 13;
constexpr int kGirlFrames = 14;
constexpr int kPlayOnce = 2;
const Color3B kPressedTint{190, 190, 190};
const char* const kSheet = "role_create.plist";
const char* const kHalo = "chosen.png";
constexpr float kChosenScale = 1.06f;
constexpr uint8_t kOtherOpacity = 150;

// A picture button: the frame as it is, and a darker copy while pressed.
MenuItemSprite* addFrameButton(GameMenu* menu, const char* frame, GameMenuCallback callback,
                               const Vec2& position) {
    // Two separate sprites, because the tint belongs to the sprite and would otherwise darken the
    // normal state as well.
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
    // Null is passed on as a missing button; showChosen skips such an entry.
    if (!normal || !pressed) return nullptr;
    pressed->setColor(kPressedTint);
    return menu->SetMenuItemSprite(normal, pressed, std::move(callback), position, {0.5f, 0.5f},
                                   -1);
}
}  // namespace

bool Role_Sele_Scene::init() {
    if (!GameScene::init()) return false;
    return GameInit();
}

bool Role_Sele_Scene::GameInit() {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    const float w = winSize.width;

    if (Sprite* bg = AddSprite("", "sel_bj.png", this, 0, -1, Vec2(0, 0)))
        bg->setAnchorPoint({0, 0});

    nickname_ = ui::TextField::create("输入名字", "黑体", GameData::CountDevicePos(12.0f));
    // The touch handlers use nickname_ without a null check, so the screen must not open without
    // it.
    if (!nickname_) return false;
    nickname_->setName("nickname");
    nickname_->setBackground("name_bj.png", ui::TextureResType::Plist);
    // The box is a pill: the text starts clear of its rounded left end.
    nickname_->setTextInset(GameData::CountDevicePos(8.0f));
    nickname_->setTextColor({255, 255, 255});
    nickname_->setMaxLengthEnabled(true);
    nickname_->setMaxLength(kNicknameLength);
    nickname_->setAnchorPoint({0, 0});
    nickname_->setPosition(GameData::CountDevicePos(Vec2(135, 86)));
    addChild(nickname_, kNicknameZ, kNicknameTag);

    GameMenu* menu = GameMenu::node();
    if (!menu) return false;
    menu->setPosition(Vec2(0, 0));
    addChild(menu, 1);
    // The choices stand 60 units either side of the middle, 120 apart, and follow the window's
    // width; the name box has a fixed place instead.
    const Vec2 boyAt(w / 2 - GameData::CountDevicePos(60.0f), GameData::CountDevicePos(145.0f));
    const Vec2 girlAt(w / 2 + GameData::CountDevicePos(60.0f), GameData::CountDevicePos(145.0f));
    // Behind each choice a white halo of its own shape, shown while it is the one chosen.
    const struct {
        // Each row pairs a node name and a place with the member that receives the sprite, so one
        // loop fills both halos.
        const char* name;
        Vec2 at;
        engine::Sprite** halo;
    } halos[] = {{"chosen_nan", boyAt, &boyHalo_}, {"chosen_nv", girlAt, &girlHalo_}};
    for (const auto& h : halos) {
        *h.halo = AddSprite("", kHalo, this, 0, -1, h.at + GameData::CountDevicePos(Vec2(0, 2)));
        if (*h.halo) (*h.halo)->setName(h.name);
    }
    boy_ = addFrameButton(
        menu, "nan.png", [this](Ref* s) { Game_select1(s); }, boyAt);
    girl_ = addFrameButton(
        menu, "nv.png", [this](Ref* s) { Game_select2(s); }, girlAt);
    addFrameButton(
        menu, "create.png", [this](Ref* s) { Game_select4(s); },
        Vec2(w / 2, GameData::CountDevicePos(42.0f)));
    kit::speech::sayWithMenuSpeaker(menu, GameData::CountDevicePos(Vec2(34, 446)),
                                    {"role_create.title", "role_create.subtitle"});

    // Drawn at z 2, above the menu at 1 and the background and halos at 0.
    figure_ =
        AddSprite("", "1110001.png", this, 2, kFigureTag,
                  Vec2(w / 2 + GameData::CountDevicePos(2.0f), GameData::CountDevicePos(270.0f)));

    // Both animations are held by the screen as templates and only clones are run, so switching
    // back and forth can start either one afresh. adoptRef takes over the reference
    // SetNormalAction returns, without adding another.
    boyAnimation_ =
        adoptRef(SetNormalAction("", "11100", 0, kBoyFrames, kPlayOnce, kFrameDelay, false));
    girlAnimation_ =
        adoptRef(SetNormalAction("", "22200", 0, kGirlFrames, kPlayOnce, kFrameDelay, false));
    if (figure_ && boyAnimation_) figure_->runAction(boyAnimation_->clone());
    // 1 is the boy and 0 the girl, here and in the request. The boy is the choice until a button
    // is pressed, to match the figure and animation started above.
    sex_ = 1;
    showChosen();
    return true;
}

void Role_Sele_Scene::showFigure(Action* animation, int sex) {
    if (figure_) {
        // The old animation has to stop first, or both would go on changing the same sprite's
        // picture. A missing animation leaves the figure still, but the choice below is taken all
        // the same.
        figure_->stopAllActions();
        if (animation) figure_->runAction(animation->clone());
        figure_->setScale(1.0f);
    }
    sex_ = sex;
    GameData::SharedGameData()->role->sex = sex;
    showChosen();
}

void Role_Sele_Scene::showChosen() {
    // The chosen one stands a little larger in its halo; the other is faded back.
    const bool boy = sex_ != 0;
    if (boyHalo_) boyHalo_->setVisible(boy);
    if (girlHalo_) girlHalo_->setVisible(!boy);
    // With sex_ 1 the boy gets scale 1.06 and opacity 255, the girl 1.0 and 150. Both values are
    // set for both buttons each time, so nothing remains of the previous choice.
    for (auto [item, chosen] : {std::pair{boy_, boy}, std::pair{girl_, !boy}}) {
        if (!item) continue;
        item->setScale(chosen ? kChosenScale : 1.0f);
        item->setOpacity(chosen ? 255 : kOtherOpacity);
    }
}

void Role_Sele_Scene::Game_select1(Ref*) {
    showFigure(boyAnimation_.get(), 1);
}

void Role_Sele_Scene::Game_select2(Ref*) {
    showFigure(girlAnimation_.get(), 0);
}

void Role_Sele_Scene::Game_select4(Ref*) {
    GameData* data = GameData::SharedGameData();
    const std::string& typed = nickname_->getText();
    copyFixed(data->role->nickName, typed);
    // Sends the text as typed, not the copy in the role record, with the account id and key that
    // the sign-in stored; this screen therefore depends on GameLogins having run.
    std::string body = Request2001(data->account->accountId, typed, sex_, data->GetCurrentTime(),
                                   data->account->serverKey);
    // After a refusal or a failure the screen is as it was: create can be pressed again.
    GameHttp::sharedGameHttp()->PostGame(
        this, body,
        {.ok = [this](const GameReply& r) { ResultRoleSele(r); },
         .refused = [this](const GameReply&) { SetAlert("提示", "信息错误", 0); }});
}

void Role_Sele_Scene::ResultRoleSele(const GameReply& reply) {
    // The role record must be filled before the switch, since the menu screen is built inside Go.
    readRoleList(reply.text("p3"), *GameData::SharedGameData()->role, false);
    SceneManager::SharedSceneManager()->Go(Screen::Menu);
}

void Role_Sele_Scene::keyBackClicked() {
    quitgame();
}

void Role_Sele_Scene::touchesBegan(const std::vector<Touch*>& touches) {
    // Keeps the screen and the members this loop reads alive until the end, even if a call on the
    // text field drops the last other reference.
    RefPtr<Role_Sele_Scene> self(this);
    for (Touch* t : touches) {
        bool onBox = nickname_->canTakeTouches() && nickname_->hitTest(t->getLocation());
        if (onBox) {
            // The id is remembered from the start of the touch, so its moves and its end reach the
            // box even after the finger has slid off it.
            boxTouches_.insert(t->getID());
            nickname_->onTouchBegan(t);
        } else {
            // A touch anywhere else takes the input focus from the box, which closes the keyboard.
            nickname_->detachWithIME();
        }
    }
}

void Role_Sele_Scene::touchesMoved(const std::vector<Touch*>& touches) {
    for (Touch* t : touches)
        if (boxTouches_.count(t->getID())) nickname_->onTouchMoved(t);
}

void Role_Sele_Scene::touchesEnded(const std::vector<Touch*>& touches) {
    RefPtr<Role_Sele_Scene> self(this);
    for (Touch* t : touches) {
        // erase returns 0 for a touch that began outside the box, and that one is skipped. For the
        // others the id is gone before the box reacts, so a later touch with the same id starts
        // fresh.
        if (!boxTouches_.erase(t->getID())) continue;
        nickname_->onTouchEnded(t);
    }
}

// A cancelled touch must give up its id as well; left in the set, it would send the moves of a
// later touch with that id to the box, wherever that touch began.
void Role_Sele_Scene::touchesCancelled(const std::vector<Touch*>& touches) {
    for (Touch* t : touches) {
        if (!boxTouches_.erase(t->getID())) continue;
        nickname_->onTouchCancelled(t);
    }
}
