/*
 * Presents a won checkpoint and leads on from it. Set-up loads the layout and prepares the shine
 * and star animations as templates; filling the box clones them onto its pictures, writes
 * experience and time, and gathers the learned characters. Those then go to a layer of large cards
 * placed above the box and its snow. Continuing opens the level-up screen if the role's level
 * rose, and otherwise returns to the checkpoint list. Sharing waits behind the parental gate.
 */
#include "adventure/jiesuanScene.h"

#include <algorithm>
#include <cstdio>

#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "SceneManager.h"
#include "adventure/LearnedCharacters.h"
#include "adventure/shengjiScene.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/UIHelper.h"
#include "engine/ui/Widget.h"
#include "kit/ParentalGate.h"
#include "kit/ShownScreen.h"
#include "kit/Speech.h"
#include "writing/CharacterCard.h"

using namespace engine;

namespace {
// The longest time that fits "mm:ss" with two-digit minutes: 5999 seconds, shown as 99:59. A reply
// of 7000 seconds shows the same.
constexpr int kMostShownSeconds = 99 * 60 + 59;
const char* const kLayout = "GameResHD/jiesuan_1/jiesuan_1.json";
const char* const kSheet = "win_tx.plist";
const char* const kShines[] = {"texiao", "texiao1", "texiao2"};
const float kShineDelays[] = {0.05f, 0.1f, 0.15f};
constexpr float kStarDelay = 0.1f;
constexpr float kCharScale = 0.6f;
constexpr int kPlayForever = 1;
constexpr int kPlayOnce = 2;
constexpr int kSnowZ = 10;
constexpr int kLearnedZ = 20;

// The sprite that shows an image widget's picture, for frame animations.
Sprite* pictureOf(ui::Widget* w) {
    auto* image = dynamic_cast<ui::ImageView*>(w);
    return image ? dynamic_cast<Sprite*>(image->getPictureRenderer()) : nullptr;
}
}  // namespace

jiesuanScene* jiesuanScene::create() {
    return createAutoreleased<jiesuanScene>();
}

bool jiesuanScene::init() {
    if (!GameScene::init()) return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet);
    if (!layout_.load(this, kLayout)) return false;
    // The three shines share their frames and differ in speed. The actions are kept as members and
    // cloned for use, since a running action belongs to one node.
    for (int k = 0; k < 3; ++k)
        shine_[k] =
            adoptRef(SetNormalAction(kSheet, "WIN_100", kPlayForever, kShineDelays[k], false));
    star_ = adoptRef(SetNormalAction(kSheet, "Xing_100", 0, 5, kPlayOnce, kStarDelay, false));
    layout_.onRelease("jixu", [this](Ref* s) { Game_jixu(s); });
    layout_.onRelease("fenxiang", [this](Ref* s) { Game_fenxiang(s); });
    // Needs the layout and the actions above, and must run before the learned cards are created,
    // because it fills learned_. With that list empty no card layer is made.
    fill();
    addSnow();
    GameData::SharedGameData()->GamePlayEffect("shengli.mp3", false);
    kit::speech::sayInCorner(layout_.root(), {"adventure.win"});
    // The characters learned come first, large, until the child taps them away.
    if (auto* learned = LearnedCharacters::create(learned_)) addChild(learned, kLearnedZ);
    return true;
}

void jiesuanScene::fill() {
    GameData* data = GameData::SharedGameData();
    if (auto* head = layout_.widgetAs<ui::ImageView>("touxiang"))
        head->loadTexture(data->role->sex != 0 ? "jiesuan_1/nan.png" : "jiesuan_1/nv.png");
    layout_.setText("jingyan", std::to_string(data->reward->expGain));
    // A reply's seconds shown as minutes and seconds within the box's five places.
    int seconds = std::clamp(data->result->playSeconds, 0, kMostShownSeconds);
    char time[16];
    // 125 seconds become "02:05".
    std::snprintf(time, sizeof time, "%02d:%02d", seconds / 60, seconds % 60);
    layout_.setText("time", time);
    // Two stars animate xing_1 and xing_2. The bound of 3 holds even if the result carries a
    // larger number.
    for (int k = 1; k <= 3 && k <= data->result->stars; ++k) {
        Sprite* star = pictureOf(layout_.widget("xing_" + std::to_string(k)));
        if (star && star_) star->runAction(star_->clone());
    }
    for (int k = 0; k < 3; ++k) {
        Sprite* shine = pictureOf(layout_.widget(kShines[k]));
        if (shine && shine_[k]) shine->runAction(shine_[k]->clone());
    }
    // Cleared first, so filling again would not list a character twice.
    learned_.clear();
    for (int k = 0; k < 3; ++k) {
        auto* slot = layout_.widgetAs<ui::ImageView>("zi" + std::to_string(k + 1));
        if (!slot) continue;
        // Hidden before the name is checked, so a slot without a character stays hidden when the
        // loop moves on.
        slot->setVisible(false);
        const char* name = data->result->learnedChars[k];
        // A name of one byte or none is no character: neither it nor its card is drawn.
        const bool shown = std::string(name).size() > 1;
        if (ui::Widget* card = layout_.widget("zikuang" + std::to_string(k + 1)))
            card->setVisible(shown);
        if (!shown) continue;
        slot->loadTexture(std::string("zi/") + name + ".png");
        slot->setScale(kCharScale);
        slot->setVisible(true);
        learned_.emplace_back(name);
        // Pressed, a learned character opens its card: written stroke by stroke, and traced.
        slot->setTouchEnabled(true);
        // The name points into the shared result, which can change before the press, so the
        // handler keeps its own copy.
        std::string character(name);
        ui::helper::onRelease(slot,
                              [this, character](Ref*) { CharacterCard::open(this, character); });
    }
    layout_.show({"xinzi"}, !learned_.empty());
}

void jiesuanScene::addSnow() {
    ParticleSystem* snow = ParticleSystem::createWithTotalParticles(100);
    if (!snow) return;
    snow->setTexture(TextureCache::getInstance()->addImage("snow.png"));
    snow->setDuration(-1);
    snow->setLife(3);
    snow->setLifeVar(1);
    snow->setGravity(Vec2(-15, -10));
    snow->setSpeed(70);
    snow->setSpeedVar(10);
    snow->setAngle(-90);
    snow->setAngleVar(10);
    snow->setStartColor(Color4F{0.9f, 0.9f, 0.9f, 1.0f});
    snow->setStartColorVar(Color4F{0, 0, 0, 0.1f});
    snow->setEndColor(Color4F{0.9f, 0.9f, 0.9f, 0.0f});
    snow->setStartSize(GameData::CountDevicePos(8.0f));
    snow->setStartSizeVar(GameData::CountDevicePos(4.0f));
    // About 33 flakes a second, each living around 3 seconds, keep roughly the full 100 in the
    // air.
    snow->setEmissionRate(100.0f / 3);
    // Flakes start just above the top edge; the variance of half the width on either side spreads
    // them across the whole screen.
    snow->setPosition(Vec2(winSize.width / 2, winSize.height + 10));
    snow->setPosVar(Vec2(winSize.width / 2, 0));
    snow->setName("snow");
    addChild(snow, kSnowZ);
}

void jiesuanScene::Game_jixu(Ref*) {
    GameData* data = GameData::SharedGameData();
    // A role that went from level 4 to 5 sees the level-up screen first; with equal levels the
    // list opens directly.
    if (data->role->previousLevel < data->role->level) {
        Scene* scene = kit::shownScene();
        // Removing the box can release its last reference, so this one keeps it alive until the
        // function returns. The scene is fetched beforehand, as the new screen is added to it and
        // not to this box.
        RefPtr<jiesuanScene> keep(this);
        removeFromParent();
        if (shengjiScene* up = shengjiScene::create()) {
            if (scene) scene->addChild(up, 2000);
        }
        return;
    }
    SceneManager::SharedSceneManager()->Go(Screen::SmallCheckPoints);
}

void jiesuanScene::Game_fenxiang(Ref*) {
    // Sharing leaves the game: a grown-up's thing, behind the gate.
    kit::ParentalGate::open([] {
        // The checkpoint is read once the gate has been passed, not when the button is pressed.
        // The handler captures nothing, so it does not depend on this box still existing.
        GuankaShare share = guankashuFromCheckPoint(GameData::SharedGameData()->role->checkPointId);
        guankashu(share.chapter, share.checkpoint);
    });
}
