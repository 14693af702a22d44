/*
 * Switches the game from one screen to the next. The method for a screen first calls prepare,
 * which records the scene id and clears cached graphics, then creates the layer and hands it to
 * GoLayer, which wraps it in a scene and gives that to the director. Prepare has to come before
 * create, or the clearing would hit what the new screen has just loaded. Arena drills that cannot
 * be created lead to their list instead. The shared state is GameData's sceneId, the two graphics
 * caches and the director.
 */
#include "SceneManager.h"

#include "GameScene/GameData.h"
#include "account/GameLogins.h"
#include "account/LogoScene.h"
#include "account/Role_Sele_Scene.h"
#include "adventure/BigCheckPoints.h"
#include "adventure/SmallCheckPoints.h"
#include "arena/KuangChang.h"
#include "arena/KuangChang2.h"
#include "arena/KuangChang3.h"
#include "arena/KuangChang4.h"
#include "arena/KuangChangList.h"
#include "arena/KuangChangListjy.h"
#include "arena/ShuErTe.h"
#include "duel/QinZi_Scene1.h"
#include "duel/qinzilist.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Transitions.h"
#include "hub/MenuScene.h"
#include "kit/SceneIds.h"
#include "minigames/GameScene7.h"
#include "minigames/GameScene8.h"
#include "world/ShiJieEnter.h"
#include "world/ShiJiePT.h"
#include "world/ShiJieRepeat.h"
#include "world/ShiJieWords.h"

using namespace engine;

namespace {
// The highest transition number GoLayer accepts.
constexpr int kLastTransition = 35;

// The list of an arena drill that could not be built, telling the player so.
void backToArenaList(bool memory) {
    // The casts give both branches the common type ArenaList*, which the conditional needs.
    // Prepare is not called here because the drill's own Go method has already done it.
    ArenaList* list = memory ? static_cast<ArenaList*>(KuangChangListjy::create())
                             : static_cast<ArenaList*>(KuangChangList::create());
    // The list is told before it is shown. If it could not be created either, GoLayer receives
    // null, logs that and leaves the present screen up.
    if (list) list->tellDrillBroken();
    SceneManager::SharedSceneManager()->GoLayer(list, 0);
}
}  // namespace

SceneManager* SceneManager::SharedSceneManager() {
    // Created on the first call and never deleted, so the pointer stays valid wherever it is kept.
    static SceneManager* instance = new SceneManager();  // kept for the life of the process
    return instance;
}

void SceneManager::prepare(int sceneId) {
    // An id of 0 leaves the sceneId of the earlier screen in place.
    if (sceneId) GameData::SharedGameData()->sceneId = sceneId;
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    // What the leaving screen still shows goes once it is freed, after the switch.
    SpriteFrameCache::getInstance()->retireHeldFrames();
    TextureCache::getInstance()->removeAllTextures();
}

void SceneManager::notBuilt(const char* screen) {
    Log::line("SceneManager: the %s screen is not built yet", screen);
}

Scene* SceneManager::WrapLayer(Layer* layer, SceneTransition) {
    Scene* scene = Scene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

void SceneManager::GoLayer(Layer* layer, SceneTransition transition) {
    Director* director = Director::getInstance();
    // Comes before the null check, so a paused director runs again even when there is no new
    // screen to show.
    director->resume();
    if (!layer) {
        Log::line("SceneManager: no screen to show");
        return;
    }
    Scene* scene = WrapLayer(layer, transition);
    if (!scene) return;
    // The very first screen is started directly and its transition number ignored. Looking at the
    // next scene too matters when a second switch comes before the first scene is running: that
    // one must replace, not start again.
    if (!director->getRunningScene() && !director->getNextScene()) {
        director->runWithScene(scene);
        return;
    }
    // A number above the limit cancels the switch and the present screen stays.
    if (transition > kLastTransition) return;
    Scene* shown = scene;
    if (transition > 0) {
        // When createTransition returns nothing, `shown` is still the plain scene, so the switch
        // happens without an effect, just as for 0 or a negative number.
        if (TransitionScene* t = createTransition(transition, scene)) shown = t;
    }
    director->replaceScene(shown);
}

void SceneManager::GoScene() {
    GoLogo();
}

void SceneManager::GoLogo() {
    prepare(kit::scene::kLogo);
    GoLayer(LogoScene::create(), 0);
}

void SceneManager::GoMenu() {
    prepare(kit::scene::kMenu);
    GoLayer(MenuScene::create(), 0);
}
void SceneManager::GoBigCheckPoints() {
    prepare(kit::scene::kBigCheckPoints);
    GoLayer(BigCheckPoints::create(), 0);
}
void SceneManager::GoSmallCheckPoints() {
    prepare(kit::scene::kSmallCheckPoints);
    GoLayer(SmallCheckPoints::create(), 0);
}
void SceneManager::GoGame7() {
    prepare(kit::scene::kGame7);
    // 26 lies between 1 and kLastTransition, so GoLayer asks createTransition for an effect; the 0
    // of the menu screens skips that step.
    GoLayer(GameScene7::create(), 26);
}
void SceneManager::GoGame8() {
    prepare(kit::scene::kGame8);
    GoLayer(GameScene8::create(), 27);
}
// Kinds 0 and 1 open the same screen. Any other kind than 0, 1 or 2 does nothing at all: prepare
// is not run and the present screen stays.
void SceneManager::GoMiniGame(int gameKind) {
    switch (gameKind) {
        case 0:
        case 1:
            GoGame7();
            break;
        case 2:
            GoGame8();
            break;
        default:
            break;
    }
}
void SceneManager::GoRoleSele() {
    prepare(kit::scene::kRoleSele);
    GoLayer(Role_Sele_Scene::create(), 0);
}
void SceneManager::GoQinZi1() {
    prepare(kit::scene::kQinZi1);
    GoLayer(QinZi_Scene1::create(), 0);
}
// A null drill is caught here instead of being passed to GoLayer, which would merely log it and
// leave the player on the old screen. The true sends the player to KuangChangListjy, as for
// KuangChang4.
void SceneManager::GoKuangChang() {
    prepare(kit::scene::kNone);
    // A drill that cannot run gives way to its list, which tells the player.
    if (KuangChang* screen = KuangChang::create())
        GoLayer(screen, 29);
    else
        backToArenaList(true);
}
// The false picks KuangChangList as the fallback, as it does for KuangChang3 and ShuErTe.
void SceneManager::GoKuangChang2() {
    prepare(kit::scene::kNone);
    // A drill that cannot run gives way to its list, which tells the player.
    if (KuangChang2* screen = KuangChang2::create())
        GoLayer(screen, 28);
    else
        backToArenaList(false);
}
void SceneManager::GoKuangChang3() {
    prepare(kit::scene::kNone);
    // A drill that cannot run gives way to its list, which tells the player.
    if (KuangChang3* screen = KuangChang3::create())
        GoLayer(screen, 28);
    else
        backToArenaList(false);
}
// Uses the same list and the same transition, 29, as KuangChang.
void SceneManager::GoKuangChang4() {
    prepare(kit::scene::kNone);
    // A drill that cannot run gives way to its list, which tells the player.
    if (KuangChang4* screen = KuangChang4::create())
        GoLayer(screen, 29);
    else
        backToArenaList(true);
}
void SceneManager::GoShuErTe() {
    prepare(kit::scene::kNone);
    // A drill that cannot run gives way to its list, which tells the player.
    if (ShuErTe* screen = ShuErTe::create())
        GoLayer(screen, 28);
    else
        backToArenaList(false);
}
// Opened this way the list shows no message about a broken drill; only backToArenaList asks for
// one.
void SceneManager::GoKuangChanglist() {
    prepare(kit::scene::kNone);
    GoLayer(KuangChangList::create(), 0);
}
void SceneManager::GoKuangChanglistjy() {
    prepare(kit::scene::kNone);
    GoLayer(KuangChangListjy::create(), 0);
}
void SceneManager::GoQinZiList() {
    prepare(kit::scene::kNone);
    GoLayer(qinzilist::create(), 0);
}
void SceneManager::GoShiJieEnter() {
    prepare(kit::scene::kNone);
    GoLayer(ShiJieEnter::create(), 0);
}
// Has a transition number of its own, 9, while the two world screens below share 34.
void SceneManager::GoShiJiePT() {
    prepare(kit::scene::kNone);
    GoLayer(ShiJiePT::create(), 9);
}
void SceneManager::GoShiJieRepeat() {
    prepare(kit::scene::kNone);
    GoLayer(ShiJieRepeat::create(), 34);
}
void SceneManager::GoShiJieWords() {
    prepare(kit::scene::kNone);
    GoLayer(ShiJieWords::create(), 34);
}
// Shows the GameLogins layer with no transition effect.
void SceneManager::Go360Login() {
    prepare(kit::scene::kNone);
    GoLayer(GameLogins::create(), 0);
}
