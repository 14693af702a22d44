#pragma once
#include <set>
#include <string>

#include "GameScene.h"

class GameReply;

namespace engine {
class MenuItemSprite;
class Sprite;
namespace ui {
class TextField;
}
}  // namespace engine

class GameMenu;

// Role creation, shown once for an account without a role: the player picks a boy or a girl,
// watches the figure, types a nickname and presses create. The game server answers 2001 with
// the role list, and the hub opens.
class Role_Sele_Scene : public GameScene {
  public:
    static constexpr int kNicknameTag = 505;
    static constexpr int kNicknameZ = 100;
    static constexpr int kFigureTag = 10;
    static constexpr int kNicknameLength = 10;  // characters, not bytes

    static Role_Sele_Scene* create() { return engine::createAutoreleased<Role_Sele_Scene>(); }
    bool init() override;
    std::string typeName() const override { return "Role_Sele_Scene"; }

    bool GameInit();
    void Game_select1(engine::Ref* sender);
    void Game_select2(engine::Ref* sender);
    void Game_select4(engine::Ref* sender);
    // The accepted 2001 reply.
    void ResultRoleSele(const GameReply& reply);

    void keyBackClicked() override;
    // Touches the menu leaves go to the nickname box: a tap on it opens the keyboard, a tap
    // elsewhere closes it.
    void touchesBegan(const std::vector<engine::Touch*>& touches) override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void touchesEnded(const std::vector<engine::Touch*>& touches) override;
    void touchesCancelled(const std::vector<engine::Touch*>& touches) override;

    int sex() const { return sex_; }
    engine::ui::TextField* nicknameBox() const { return nickname_; }
    engine::Sprite* figure() const { return figure_; }

  private:
    void showFigure(engine::Action* animation, int sex);
    void showChosen();

    int sex_ = 1;
    engine::ui::TextField* nickname_ = nullptr;
    engine::Sprite* figure_ = nullptr;
    engine::MenuItemSprite* boy_ = nullptr;
    engine::MenuItemSprite* girl_ = nullptr;
    engine::Sprite* boyHalo_ = nullptr;
    engine::Sprite* girlHalo_ = nullptr;
    engine::RefPtr<engine::Action> boyAnimation_;
    engine::RefPtr<engine::Action> girlAnimation_;
    // Touch ids the nickname box took when they began.
    std::set<int> boxTouches_;
};
