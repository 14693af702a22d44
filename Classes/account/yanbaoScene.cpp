#include "account/yanbaoScene.h"

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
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
