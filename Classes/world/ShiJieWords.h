#pragma once
#include <string>

#include "GameScene.h"
#include "kit/ScreenLayout.h"
#include "world/WorldLayout.h"
#include "world/WorldRules.h"

namespace engine::ui {
class Button;
class ScrollView;
class Widget;
}  // namespace engine::ui

// The character library of a region: its hundred characters in rows of five. An owned one opens
// its card when pressed (written stroke by stroke, spoken, and traced with "写一写"); the
// others show a question mark and open the world purchase box.
class ShiJieWords : public GameScene {
  public:
    static constexpr int kBuyZ = 1000;
    static constexpr float kOwnedScale = 0.65f;
    static constexpr float kBoughtScale = 0.7f;

    static ShiJieWords* create();
    bool init() override;
    std::string typeName() const override { return "ShiJieWords"; }

    void init_Data();
    void initScrollView();
    void musicword(int item);
    void tobuy(int item);
    void Callback(engine::Ref* sender);
    void keyBackClicked() override;
    // After a purchase: the bought question mark becomes the character.
    void refreshBought();

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }
    engine::ui::ScrollView* grid() const { return grid_; }
    engine::ui::Widget* item(int i) const;

  private:
    engine::ui::Button* makeItem(int i, bool owned, float scale);

    kit::ScreenLayout layout_;
    engine::ui::ScrollView* grid_ = nullptr;
    std::string pictures_[world::kCharsPerRegion];
    engine::Size itemSize_;
};

// The purchase box's refresh of the library on screen; nothing when another screen is shown.
void ShuaXinWord();
