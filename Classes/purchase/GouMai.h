#pragma once
#include <string>

#include "engine/core/Layer.h"
#include "kit/ScreenLayout.h"
#include "kit/Tags.h"
#include "protocol/Contract.h"

class GameReply;

// What a purchase that did not go through says (a failure says the play start's words).
constexpr const char* kPurchaseTitle = "提示";
constexpr const char* kPurchaseRefusedText = "没有买成，等一下再试一次吧！";

// Says why a purchase did not go through: refused by the server, or not delivered.
void tellPurchaseRefused();
void tellPurchaseFailed();

// The purchase dialog, opened when the player cannot afford something. RoleData.purchaseKind,
// set by the opener just before, picks the form: 1 fruit is short (OK only closes), 2 a world
// character, 3 a happiness refill for 10 fruit (request 3000, item 3001). It claims every touch
// and hands them to its own buttons, so nothing under it reacts.
class GouMai : public engine::Layer {
  public:
    enum Kind { kFruitShort = 1, kWorld = 2, kHappiness = 3 };
    static constexpr int kRefillPrice = protocol::kRefillPrice;
    // Where the fruit form goes when it replaces the happiness form.
    static constexpr int kReplacementZ = kit::z::kReplacementBox;
    static constexpr int kReplacementTag = kit::tag::kReplacementBox;
    // The status bar, refreshed after a refill.
    static constexpr int kStatusBarTag = kit::tag::kStatusBar;

    static GouMai* create() { return engine::createAutoreleased<GouMai>(); }
    bool init() override;
    std::string typeName() const override { return "GouMai"; }

    void okCallback(engine::Ref* sender);
    void btcloseCallback(engine::Ref* sender);
    // The accepted refill.
    void ResultGamekaixin(const GameReply& reply);

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }

  private:
    kit::ScreenLayout layout_;
};
