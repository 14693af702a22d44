/*
 * Routes the game between full screens from one constexpr table. Go looks up the row, lets prepare
 * store the scene id and empty the caches, builds the layer and hands it to GoLayer, which wraps
 * it in a scene and gives that to the Director. GoDrill and GoMiniGame only translate a number
 * into a Screen and call Go. A drill that cannot be built is replaced by its list through the
 * row's notBuilt function, which goes straight to GoLayer.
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

namespace transition = engine::transition;

// Gives every screen's create() one common signature, so that a plain function pointer can sit in
// the constexpr table; T must derive from Layer.
template <class T>
Layer* build() {
    return T::create();
}

// The list of an arena drill that could not be built, telling the player so.
void backToArenaList(bool memory) {
    // The casts give both branches the one type the conditional needs. The list is built here and
    // not through Go, because tellDrillBroken must be called on the new object before it is shown;
    // prepare has already run for the drill that failed.
    ArenaList* list = memory ? static_cast<ArenaList*>(KuangChangListjy::create())
                             : static_cast<ArenaList*>(KuangChangList::create());
    if (list) list->tellDrillBroken();
    SceneManager::SharedSceneManager()->GoLayer(list, transition::kNone);
}
void backToReactionList() {
    backToArenaList(false);
}
void backToMemoryList() {
    backToArenaList(true);
}

// One row per screen.
struct Route {
    Screen screen;
    int sceneId;         // stored in GameData.sceneId; kit::scene::kNone keeps the last one
    Layer* (*build)();   // the screen, or null when it cannot be built
    int transition;      // engine::transition code of its entrance
    int gameId;          // an arena drill's game id, else 0
    void (*notBuilt)();  // shown instead when it cannot be built; null: nothing
};

// A screen without a row cannot be reached: Go logs it and stays where it is. Each nonzero gameId
// must appear once, since GoDrill stops at the first match.
constexpr Route kRoutes[] = {
    {Screen::Logo, kit::scene::kLogo, build<LogoScene>, transition::kNone, 0, nullptr},
    {Screen::Menu, kit::scene::kMenu, build<MenuScene>, transition::kNone, 0, nullptr},
    {Screen::Login360, kit::scene::kNone, build<GameLogins>, transition::kNone, 0, nullptr},
    {Screen::RoleSele, kit::scene::kRoleSele, build<Role_Sele_Scene>, transition::kNone, 0,
     nullptr},
    {Screen::BigCheckPoints, kit::scene::kBigCheckPoints, build<BigCheckPoints>, transition::kNone,
     0, nullptr},
    {Screen::SmallCheckPoints, kit::scene::kSmallCheckPoints, build<SmallCheckPoints>,
     transition::kNone, 0, nullptr},
    {Screen::Game7, kit::scene::kGame7, build<GameScene7>, transition::kFadeTilesBottomLeft, 0,
     nullptr},
    {Screen::Game8, kit::scene::kGame8, build<GameScene8>, transition::kFadeTilesTopRight, 0,
     nullptr},
    {Screen::KuangChangList, kit::scene::kNone, build<KuangChangList>, transition::kNone, 0,
     nullptr},
    {Screen::KuangChangListjy, kit::scene::kNone, build<KuangChangListjy>, transition::kNone, 0,
     nullptr},
    // The arena drills: a drill that cannot run gives way to its list, which tells the player.
    {Screen::KuangChang2, kit::scene::kNone, build<KuangChang2>, transition::kFadeRowsDown, 1001,
     backToReactionList},
    {Screen::KuangChang3, kit::scene::kNone, build<KuangChang3>, transition::kFadeRowsDown, 1002,
     backToReactionList},
    {Screen::ShuErTe, kit::scene::kNone, build<ShuErTe>, transition::kFadeRowsDown, 1003,
     backToReactionList},
    {Screen::KuangChang, kit::scene::kNone, build<KuangChang>, transition::kFadeRowsUp, 2001,
     backToMemoryList},
    {Screen::KuangChang4, kit::scene::kNone, build<KuangChang4>, transition::kFadeRowsUp, 2002,
     backToMemoryList},
    {Screen::QinZi1, kit::scene::kQinZi1, build<QinZi_Scene1>, transition::kNone, 0, nullptr},
    {Screen::QinZiList, kit::scene::kNone, build<qinzilist>, transition::kNone, 0, nullptr},
    {Screen::ShiJieEnter, kit::scene::kNone, build<ShiJieEnter>, transition::kNone, 0, nullptr},
    {Screen::ShiJiePT, kit::scene::kNone, build<ShiJiePT>, transition::kRadialClockwise, 0,
     nullptr},
    {Screen::ShiJieRepeat, kit::scene::kNone, build<ShiJieRepeat>, transition::kPageTurnForward, 0,
     nullptr},
    {Screen::ShiJieWords, kit::scene::kNone, build<ShiJieWords>, transition::kPageTurnForward, 0,
     nullptr},
};

// The pointer refers into the static table, so it stays valid and the caller frees nothing.
const Route* routeOf(Screen screen) {
    for (const Route& r : kRoutes) {
        if (r.screen == screen) return &r;
    }
    return nullptr;
}

}  // namespace

SceneManager* SceneManager::SharedSceneManager() {
    static SceneManager* instance = new SceneManager();  // kept for the life of the process
    return instance;
}

void SceneManager::prepare(int sceneId) {
    // Zero leaves the stored id alone. Going from BigCheckPoints to ShiJieEnter, for example,
    // keeps kBigCheckPoints in GameData.
    if (sceneId) GameData::SharedGameData()->sceneId = sceneId;
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    // What the leaving screen still shows goes once it is freed, after the switch.
    SpriteFrameCache::getInstance()->retireHeldFrames();
    TextureCache::getInstance()->removeAllTextures();
}

// Accepts a null layer and then returns an empty scene. The transition plays no part here; GoLayer
// applies it when it swaps the scenes.
Scene* SceneManager::WrapLayer(Layer* layer, SceneTransition) {
    Scene* scene = Scene::create();
    if (scene && layer) scene->addChild(layer);
    return scene;
}

void SceneManager::GoLayer(Layer* layer, SceneTransition transition) {
    Director* director = Director::getInstance();
    // Done before the null check, so a paused director runs again even when there turns out to be
    // no screen to show.
    director->resume();
    if (!layer) {
        Log::line("SceneManager: no screen to show");
        return;
    }
    Scene* scene = WrapLayer(layer, transition);
    if (!scene) return;
    // With neither a running nor a waiting scene this is the first screen: it starts the director
    // directly, without its entrance, as there is nothing to change from. A scene that is only
    // waiting counts too, so a second call before the switch goes on to replaceScene.
    if (!director->getRunningScene() && !director->getNextScene()) {
        director->runWithScene(scene);
        return;
    }
    // A code above the last known one leaves the current screen in place; the new scene is not
    // shown.
    if (transition > kLastTransitionCode) return;
    Scene* shown = scene;
    // Code 0 shows the scene plainly, and so does a code for which createTransition returns null.
    if (transition > 0) {
        if (TransitionScene* t = createTransition(transition, scene)) shown = t;
    }
    director->replaceScene(shown);
}

void SceneManager::Go(Screen screen) {
    const Route* route = routeOf(screen);
    if (!route) {
        Log::line("SceneManager: no route to screen %d", static_cast<int>(screen));
        return;
    }
    // The caches are emptied before the build. The other way round, the cache would drop the
    // pictures the new screen had just loaded.
    prepare(route->sceneId);
    Layer* layer = route->build();
    // A null layer in a row without notBuilt falls through to GoLayer, which logs it and keeps the
    // old screen, although the scene id and the caches have changed by then.
    if (!layer && route->notBuilt) {
        route->notBuilt();
        return;
    }
    GoLayer(layer, route->transition);
}

bool SceneManager::GoDrill(int gameId) {
    for (const Route& r : kRoutes) {
        // Rows that are no drill carry 0, so without the first test GoDrill(0) would match the
        // first row and open the logo. For 1003 the loop passes 1001 and 1002 and goes to ShuErTe.
        if (r.gameId != 0 && r.gameId == gameId) {
            Go(r.screen);
            // True means the id was known; the player may still be looking at the drill's list if
            // the drill could not be built.
            return true;
        }
    }
    return false;
}

void SceneManager::GoMiniGame(int gameKind) {
    switch (gameKind) {
        case 0:
        case 1:
            Go(Screen::Game7);
            break;
        case 2:
            Go(Screen::Game8);
            break;
        // Returns before any Go, so the scene id and the caches stay untouched too.
        default:
            break;
    }
}
