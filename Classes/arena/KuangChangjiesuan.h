#pragma once
#include <functional>

#include "GameScene.h"
#include "kit/ScreenLayout.h"

class GameReply;
namespace engine::ui {
class Widget;
}

// The result box of every arena game, over the game once the server has taken its result: the
// best score, the longest combo, the plays so far and this play's score. When the server raised
// an attribute, the attribute-growth box follows it: either button opens that box first, and
// its close goes on to what the button does. Play again starts the same game anew
// (request 2110, charged by the server); continue goes back to the game's list.
class KuangChangjiesuan : public GameScene {
  public:
    static constexpr int kAttributeZ = 1001;
    static constexpr int kZuigaoTag = 401;
    static constexpr int kComboTag = 402;
    static constexpr int kCishuTag = 403;
    static constexpr int kChengjiTag = 404;

    static KuangChangjiesuan* create();
    bool init() override;
    std::string typeName() const override { return "KuangChangjiesuan"; }
    void init_Data();

    void okMenuItemCallback(engine::Ref* sender);
    void cancelMenuItemCallback(engine::Ref* sender);
    // The server took the new start: the same game opens anew.
    void ResultMessage(const GameReply& reply);

    engine::ui::Widget* widget(const std::string& name) const;

  private:
    // Opens the growth box, with `then` for its close, when it is due and not yet seen.
    bool growthFirst(std::function<void()> then);
    kit::ScreenLayout layout_;
    bool growthShown_ = false;
};
