#pragma once
#include "engine/core/Ref.h"

namespace engine {
class Layer;
class Scene;
}  // namespace engine

using SceneTransition = int;

// The full screens of the game; each has one row in the router's table (SceneManager.cpp).
enum class Screen {
    Logo,
    Menu,
    Login360,  // the platform's sign-in
    RoleSele,
    BigCheckPoints,
    SmallCheckPoints,
    Game7,
    Game8,
    KuangChangList,    // the reaction drills
    KuangChangListjy,  // the memory drills
    KuangChang,        // drill 2001
    KuangChang2,       // drill 1001
    KuangChang3,       // drill 1002
    KuangChang4,       // drill 2002
    ShuErTe,           // drill 1003, the Schulte table
    QinZi1,
    QinZiList,
    ShiJieEnter,
    ShiJiePT,
    ShiJieRepeat,
    ShiJieWords,
};

// The one place where the game goes from one full screen to another. Go records the screen's
// id where it has one, empties the image caches, builds the screen and shows it with the
// transition of its row, or what its row shows instead when it cannot be built.
class SceneManager : public engine::Ref {
  public:
    static SceneManager* SharedSceneManager();
    bool init() { return true; }

    void Go(Screen screen);
    // The arena drill of game `gameId` (1001, 1002, 1003, 2001, 2002); false, and nothing shown,
    // for any other id.
    bool GoDrill(int gameId);
    // The mini-game of a checkpoint's game kind: 0 and 1 GameScene7, 2 GameScene8; nothing for
    // any other kind.
    void GoMiniGame(int gameKind);
    // Shows a screen built by the caller, with transition code `transition`.
    void GoLayer(engine::Layer* layer, SceneTransition transition);
    engine::Scene* WrapLayer(engine::Layer* layer, SceneTransition transition);

  protected:
    SceneManager() = default;

  private:
    // Steps 1 and 2 of every Go: the id (kit::scene::kNone: none) and the emptied caches.
    void prepare(int sceneId);
};
