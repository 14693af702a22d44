/*
 * Plays a spoken four-page intro and then opens the hub. Timers drive it as a chain: init queues
 * Complete after a second, Complete arms skipping and queues page one, and each page queues its
 * successor under a name from kPageTimers. A touch while skipping is armed cancels the chain and
 * goes to the hub.
 */
#include "account/shuoming.h"

#include <cstdio>

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "kit/Tags.h"

using namespace engine;

namespace {
// A new page's timer name belongs here too, or a skip would leave that timer running.
const char* const kPageTimers[] = {"shuoming1", "shuoming2", "shuoming3", "shuoming4", "toMenu"};
}  // namespace

bool shuoming::init() {
    if (!GameScene::init()) return false;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("shuoming.plist");
    takeTouchesOneByOne(kit::kAheadOfMenus);
    skip_ = false;
    schedule(
        "Complete", [this](float dt) { Complete(dt); }, 1.0f);
    return true;
}

bool shuoming::touchBegan(Touch*) {
    // Clearing the flag lets a skip happen once; other touches are still claimed but do nothing.
    if (skip_) {
        skip_ = false;
        GameData::SharedGameData()->GameStopMusic();
        // The pages still pending must not start their narration again before the hub opens.
        for (const char* key : kPageTimers) unschedule(key);
        scheduleOnce(
            "toMenu", [this](float dt) { toMenu(dt); }, 0);
    }
    return true;
}

void shuoming::Complete(float) {
    unschedule("Complete");
    skip_ = true;
    scheduleOnce(
        "shuoming1", [this](float dt) { shuoming1(dt); }, 0);
}

void shuoming::showPage(int page, const char* next, void (shuoming::*nextStep)(float),
                        float after) {
    // Page 2 plays shuoming2.mp3 and shows shuoming_02.png. The number is also the z order, so
    // each page covers the one before, which stays underneath.
    char name[32];
    snprintf(name, sizeof name, "shuoming%d.mp3", page);
    GameData::SharedGameData()->GamePlayMusic(name, false);
    snprintf(name, sizeof name, "shuoming_0%d.png", page);
    if (Sprite* s = AddSprite("", name, this, page, -1, Vec2(0, 0))) s->setAnchorPoint({0, 0});
    scheduleOnce(
        next, [this, nextStep](float dt) { (this->*nextStep)(dt); }, after);
}

// The last argument is the page's time in seconds; the four add up to 21 + 18 + 20 + 25 = 84.
void shuoming::shuoming1(float) {
    showPage(1, "shuoming2", &shuoming::shuoming2, 21);
}
void shuoming::shuoming2(float) {
    showPage(2, "shuoming3", &shuoming::shuoming3, 18);
}
void shuoming::shuoming3(float) {
    showPage(3, "shuoming4", &shuoming::shuoming4, 20);
}
void shuoming::shuoming4(float) {
    showPage(4, "toMenu", &shuoming::toMenu, 25);
}

void shuoming::toMenu(float) {
    SceneManager::SharedSceneManager()->Go(Screen::Menu);
}
