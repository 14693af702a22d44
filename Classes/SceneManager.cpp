#include "SceneManager.h"

#include "GameScene/GameData.h"
#include "account/GameLogins.h"
#include "account/LogoScene.h"
#include "account/Role_Sele_Scene.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Transitions.h"
#include "hub/MenuScene.h"

using namespace engine;

namespace {
constexpr int kLastTransition = 35;
}

SceneManager* SceneManager::SharedSceneManager() {
    static SceneManager* instance = new SceneManager();  // kept for the life of the process
    return instance;
}

void SceneManager::prepare(int sceneId) {
    if (sceneId) GameData::SharedGameData()->sceneId = sceneId;
    SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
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
    director->resume();
    if (!layer) {
        Log::line("SceneManager: no screen to show");
        return;
    }
    Scene* scene = WrapLayer(layer, transition);
    if (!scene) return;
    if (!director->getRunningScene() && !director->getNextScene()) {
        director->runWithScene(scene);
        return;
    }
    if (transition > kLastTransition) return;
    Scene* shown = scene;
    if (transition > 0) {
        if (TransitionScene* t = createTransition(transition, scene)) shown = t;
    }
    director->replaceScene(shown);
}

void SceneManager::GoScene() {
    GoLogo();
}

void SceneManager::GoLogo() {
    prepare(1);
    GoLayer(LogoScene::create(), 0);
}

void SceneManager::GoMenu() {
    prepare(2);
    GoLayer(MenuScene::create(), 0);
}
void SceneManager::GoBigCheckPoints() {
    prepare(10);
    notBuilt("BigCheckPoints");
}
void SceneManager::GoSmallCheckPoints() {
    prepare(11);
    notBuilt("SmallCheckPoints");
}
void SceneManager::GoGame7() {
    prepare(18);
    notBuilt("GameScene7");
}
void SceneManager::GoGame8() {
    prepare(19);
    notBuilt("GameScene8");
}
void SceneManager::GoRoleSele() {
    prepare(21);
    GoLayer(Role_Sele_Scene::create(), 0);
}
void SceneManager::GoQinZi1() {
    prepare(23);
    notBuilt("QinZi_Scene1");
}
void SceneManager::GoKuangChang() {
    prepare(0);
    notBuilt("KuangChang");
}
void SceneManager::GoKuangChang2() {
    prepare(0);
    notBuilt("KuangChang2");
}
void SceneManager::GoKuangChang3() {
    prepare(0);
    notBuilt("KuangChang3");
}
void SceneManager::GoKuangChang4() {
    prepare(0);
    notBuilt("KuangChang4");
}
void SceneManager::GoShuErTe() {
    prepare(0);
    notBuilt("ShuErTe");
}
void SceneManager::GoKuangChanglist() {
    prepare(0);
    notBuilt("KuangChangList");
}
void SceneManager::GoKuangChanglistjy() {
    prepare(0);
    notBuilt("KuangChangListjy");
}
void SceneManager::GoQinZiList() {
    prepare(0);
    notBuilt("qinzilist");
}
void SceneManager::GoShiJieEnter() {
    prepare(0);
    notBuilt("ShiJieEnter");
}
void SceneManager::GoShiJiePT() {
    prepare(0);
    notBuilt("ShiJiePT");
}
void SceneManager::GoShiJieRepeat() {
    prepare(0);
    notBuilt("ShiJieRepeat");
}
void SceneManager::GoShiJieWords() {
    prepare(0);
    notBuilt("ShiJieWords");
}
void SceneManager::Go360Login() {
    prepare(0);
    GoLayer(GameLogins::create(), 0);
}
