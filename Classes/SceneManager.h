#pragma once
#include "engine/core/Ref.h"

namespace engine {
class Layer;
class Scene;
}  // namespace engine

using SceneTransition = int;

// The one place where the game goes from one full screen to another. Every Go operation
// records the screen's id where it has one, empties the image caches, builds the screen and
// shows it with the transition of its row.
class SceneManager : public engine::Ref {
  public:
    static SceneManager* SharedSceneManager();
    bool init() { return true; }

    virtual void GoScene();
    virtual void GoLogo();
    virtual void GoMenu();
    virtual void GoLayer(engine::Layer* layer, SceneTransition transition);
    virtual void GoGame7();
    virtual void GoGame8();
    // The mini-game of a checkpoint's game kind: 0 and 1 GameScene7, 2 GameScene8; nothing for
    // any other kind.
    void GoMiniGame(int gameKind);
    virtual void GoKuangChang();
    virtual void GoKuangChang2();
    virtual void GoKuangChang3();
    virtual void GoKuangChang4();
    virtual void GoKuangChanglist();
    virtual void GoKuangChanglistjy();
    virtual void GoBigCheckPoints();
    virtual void GoSmallCheckPoints();
    virtual void GoRoleSele();
    virtual engine::Scene* WrapLayer(engine::Layer* layer, SceneTransition transition);
    virtual void GoQinZi1();
    virtual void GoQinZiList();
    virtual void GoShiJiePT();
    virtual void GoShiJieRepeat();
    virtual void GoShiJieWords();
    virtual void GoShiJieEnter();
    virtual void GoShuErTe();
    virtual void Go360Login();

  protected:
    SceneManager() = default;

  private:
    // Steps 1 and 2 of every Go: the id (kit::scene::kNone: none) and the emptied caches.
    void prepare(int sceneId);
    void notBuilt(const char* screen);
};
