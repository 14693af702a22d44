#include "account/yanbaoScene.h"

#include <cmath>
#include <string>

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "kit/Speech.h"
#include "kit/Tags.h"

using namespace engine;

namespace {
constexpr float kFrameDelay = 0.05f;
constexpr float kEndScale = 0.3f;
const char* const kSheet = "yanbao.plist";
}  // namespace

bool yanbaoScene::init() {
    if (!GameScene::init()) return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    takeTouchesOneByOne(kit::kAheadOfMenus);
    type_ = kNone;
    kit::speech::say({"eye_rest"});

    if (Sprite* picture = AddSprite("", "shilibaohu.png", this, 0, -1, Vec2(0, 0)))
        picture->setAnchorPoint({0, 0});
    addChildAndCountdown();

    walk_ = adoptRef(SetNormalAction("", "pangxie00", 1, kFrameDelay, false));
    Sprite* crab =
        AddSprite("", "pangxie0001.png", this, 1, kCrabTag, GameData::CountDevicePos(Vec2(25, 75)));
    if (!crab) {
        // Nothing would show the wait: the mode opens on the next frame, and until then the
        // screen below keeps its touches.
        Log::line(
            "yanbaoScene: no crab picture (%s or its picture is missing or damaged); the "
            "reminder goes on at once",
            kSheet);
        pictureMissing_ = true;
        scheduleOnce(
            "toGame", [this](float) { toGame(); }, 0);
        return true;
    }
    if (walk_) crab->runAction(walk_->clone());
    // The walk and the shrinking run together; the mode opens when both are over.
    FiniteTimeAction* away =
        Spawn::create(MoveBy::create(kWalkTime, GameData::CountDevicePos(Vec2(190, 300))),
                      ScaleTo::create(kWalkTime, kEndScale));
    crab->runAction(Sequence::create(away, CallFunc::create([this] { toGame(); })));
    return true;
}

void yanbaoScene::addChildAndCountdown() {
    // The child at the lower right is the role's own boy or girl, feet on the meadow.
    const bool boy = GameData::SharedGameData()->role->sex != 0;
    if (Sprite* child = AddSprite("", boy ? "yanbao_nan.png" : "yanbao_nv.png", this, 1, -1,
                                  GameData::CountDevicePos(Vec2(250, 20)))) {
        child->setName(boy ? "child_boy" : "child_girl");
        child->setAnchorPoint({0.5f, 0});
    }
    // The seconds left of the walk, on a badge in the sky beside the far end of the path.
    const Vec2 at = GameData::CountDevicePos(Vec2(262, 344));
    if (Sprite* badge = AddSprite("", "yanbao_time.png", this, 2, -1, at))
        badge->setName("countdown_badge");
    countdown_ = Label::create(std::to_string(secondsLeft()), "", GameData::CountDevicePos(28));
    if (!countdown_) return;
    countdown_->setName(kCountdownName);
    countdown_->setColor(Color3B{63, 156, 37});
    countdown_->setPosition(at);
    addChild(countdown_, 3);
    schedule("countdown", [this](float dt) {
        shownFor_ += dt;
        countdown_->setString(std::to_string(secondsLeft()));
    });
}

int yanbaoScene::secondsLeft() const {
    const float left = kWalkTime - shownFor_;
    return left <= 0 ? 0 : static_cast<int>(std::ceil(left - 0.001f));
}

bool yanbaoScene::touchBegan(Touch*) {
    return !pictureMissing_;
}

void yanbaoScene::toGame() {
    SceneManager* router = SceneManager::SharedSceneManager();
    switch (type_) {
        case kReactionList:
            router->Go(Screen::KuangChangList);
            break;
        case kDuelList:
            router->Go(Screen::QinZiList);
            break;
        case kCheckPoints:
            router->Go(Screen::SmallCheckPoints);
            return;  // built: the reminder leaves with the screen it covers
        case kMemoryList:
            router->Go(Screen::KuangChangListjy);
            break;
        case kWorld:
            router->Go(Screen::ShiJieEnter);
            break;
        default:
            // No destination: the reminder stays, unless it could not show itself at all.
            if (pictureMissing_) removeFromParent();
            return;
    }
    // A destination screen that is not built yet leaves the screen underneath in place; the
    // reminder then steps aside so that screen can be used again.
    if (!Director::getInstance()->getNextScene()) removeFromParent();
}
