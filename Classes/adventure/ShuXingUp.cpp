#include "adventure/ShuXingUp.h"

#include <cstdio>
#include <vector>

#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/Replies.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Animation.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"
#include "kit/ParentalGate.h"
#include "kit/Speech.h"
#include "kit/Tags.h"

using namespace engine;

namespace {
const char* const kLayout = "GameResHD/ShuXingUp_1/ShuXingUp_1.json";
// The attribute pictures by type 1..5.
const char* const kPictures[] = {nullptr,
                                 "ShuXingUp_1/shuxing_fanying.png",
                                 "ShuXingUp_1/shuxing_jiyi.png",
                                 "ShuXingUp_1/shuxing_wenyi.png",
                                 "ShuXingUp_1/shuxing_jiaoliu.png",
                                 "ShuXingUp_1/shuxing_shizi.png"};
constexpr int kTypeCount = sizeof kPictures / sizeof kPictures[0];
// Ahead of the box's own touch group, which claims every touch: the box only looks.
constexpr int kAheadOfTheBox = kit::kAheadOfMenus - 1;
const Color3B kValueColour{140, 67, 86};
const Color3B kGainColour{46, 139, 40};

// Picture files made with `format` from `first` to `last`, each a whole-picture frame; the list
// ends at the first missing file.
std::vector<SpriteFrame*> fileFrames(const char* format, int first, int last) {
    std::vector<SpriteFrame*> frames;
    for (int i = first; i <= last; ++i) {
        char name[128];
        snprintf(name, sizeof name, format, i);
        Texture2D* texture = TextureCache::getInstance()->addImage(name);
        if (!texture) break;
        const Size& px = texture->getContentSizeInPixels();
        if (SpriteFrame* f = SpriteFrame::create(texture, Rect(0, 0, px.width, px.height)))
            frames.push_back(f);
    }
    return frames;
}
}  // namespace

ShuXingUp* ShuXingUp::create() {
    return createAutoreleased<ShuXingUp>();
}

bool ShuXingUp::openOnTheWayOut(Node* owner, int z, bool& shown, std::function<void()> then) {
    if (shown || !owner || !GameData::SharedGameData()->play->attrRaised) return false;
    ShuXingUp* growth = create();
    if (!growth) return false;
    shown = true;
    growth->whenClosed(std::move(then));
    owner->addChild(growth, z);
    return true;
}

bool ShuXingUp::init() {
    if (!GameScene::init()) return false;
    getVersion();
    if (!layout_.load(this, kLayout)) return false;
    kit::speech::sayInCorner(layout_.root(), {"attribute_up.title"});
    layout_.onRelease("guanbi", [this](Ref* s) { guanbiCallback(s); });
    layout_.onRelease("fenxiang", [this](Ref* s) { fenxiangCallback(s); });
    int type = GameData::SharedGameData()->play->attrType;
    if (type > 0 && type < kTypeCount) {
        if (auto* picture = dynamic_cast<ui::ImageView*>(widget("shuxing")))
            picture->loadTexture(kPictures[type]);
    }
    // The result screen below may have paused the clock; the box's animations need it.
    Director::getInstance()->resume();
    buildArrow();
    buildMonkey();
    buildValue();
    return true;
}

ui::Widget* ShuXingUp::widget(const std::string& name) const {
    return layout_.widget(name);
}

void ShuXingUp::buildArrow() {
    Sprite* arrow = AddSprite("ShuXingUp_1/main_jiantou_01.png", this, 2, kArrowTag,
                              GameData::CountDevicePos(Vec2(200, 200)));
    std::vector<SpriteFrame*> frames = fileFrames("ShuXingUp_1/main_jiantou_%02d.png", 1, 3);
    Animation* flash =
        frames.empty() ? nullptr : Animation::createWithSpriteFrames(frames, kArrowFrameTime);
    // Without the arrow's pictures the flag is still cleared after the same time.
    float flashTime = kArrowFrameTime * 3 * kArrowPasses;
    FiniteTimeAction* play =
        (arrow && flash)
            ? static_cast<FiniteTimeAction*>(Repeat::create(Animate::create(flash), kArrowPasses))
            : DelayTime::create(flashTime);
    runAction(Sequence::create(
        TargetedAction::create(arrow ? static_cast<Node*>(arrow) : this, play),
        CallFunc::create([arrow] {
            if (arrow) arrow->removeFromParent();
        }),
        DelayTime::create(kClearDelay),
        CallFunc::create([] { GameData::SharedGameData()->play->attrRaised = 0; })));
}

void ShuXingUp::buildMonkey() {
    // The monkey sits on the card's corner, in the same design units as the card.
    monkey_ = AddSprite("ShuXingUp_1/fx-houzi01.png", this, 3, kMonkeyTag,
                        GameData::CountDevicePos(Vec2(65, 307)));
    if (!monkey_) return;
    monkey_->setName("fx-houzi");
    std::vector<SpriteFrame*> frames = fileFrames("ShuXingUp_1/fx-houzi%02d.png", 1, 8);
    if (frames.empty()) return;
    monkey_->runAction(RepeatForever::create(
        Animate::create(Animation::createWithSpriteFrames(frames, kMonkeyFrameTime))));
}

void ShuXingUp::buildValue() {
    GameData* data = GameData::SharedGameData();
    PlayState* play = data->play;
    char before[16];
    snprintf(before, sizeof before, "%d", play->attrBefore);
    // The text grows with its place on the large tablet.
    Label* value = Label::create(before, "Helvetica", GameData::CountDevicePos(30.0f));
    if (!value) return;
    value->setColor(kValueColour);
    value->setPosition(GameData::CountDevicePos(Vec2(170, 215)));
    addChild(value, 2, kValueTag);
    const int* now = attributeOfType(*data->role, play->attrType);
    // The new value is read when the old one has faded out; another type keeps the old text.
    auto showNew = CallFunc::create([value, now] {
        if (!now) return;
        char text[16];
        snprintf(text, sizeof text, "%d", *now);
        value->setString(text);
    });
    value->runAction(
        Sequence::create(FadeOut::create(kFadeTime), showNew, FadeIn::create(kFadeTime)));
    // How much it rose, "+N", over the new value as it comes in.
    const int gain = now ? *now - play->attrBefore : 0;
    if (gain <= 0) return;
    Label* plus =
        Label::create("+" + std::to_string(gain), "Helvetica", GameData::CountDevicePos(26.0f));
    if (!plus) return;
    plus->setName(kGainName);
    plus->setColor(kGainColour);
    plus->setPosition(GameData::CountDevicePos(Vec2(170, 250)));
    plus->setOpacity(0);
    addChild(plus, 2);
    plus->runAction(Sequence::create(DelayTime::create(kFadeTime), FadeIn::create(kFadeTime)));
}

void ShuXingUp::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kAheadOfTheBox, false);
}

bool ShuXingUp::touchBegan(Touch*) {
    return true;
}

std::vector<Node*> ShuXingUp::pressTargets() const {
    return {monkey_};
}

void ShuXingUp::touchEnded(Touch* touch) {
    if (monkey_ && pressTargetAt(touch->getLocation()) == monkey_) fenxiangCallback(monkey_);
}

void ShuXingUp::guanbiCallback(Ref*) {
    engine::RefPtr<ShuXingUp> keep(this);
    std::function<void()> then = std::move(whenClosed_);
    removeFromParent();
    if (then) then();
}

void ShuXingUp::fenxiangCallback(Ref*) {
    // Sharing leaves the game: a grown-up's thing, behind the gate.
    kit::ParentalGate::open([] { shiziliang(GameData::SharedGameData()->role->shiziliang); });
}
