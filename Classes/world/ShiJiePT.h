#pragma once
#include <string>
#include <vector>

#include "GameScene.h"
#include "kit/ScreenLayout.h"
#include "protocol/Answers.h"
#include "world/WorldLayout.h"
#include "world/WorldRules.h"

class GameReply;
namespace engine {
class Sprite;
namespace ui {
class Button;
class ScrollView;
class Widget;
}  // namespace ui
}  // namespace engine

// A region's picture puzzle. Ten spots on the region's picture each speak one of the ten
// current characters; the strip along the top holds their tiles in random order. The child
// listens at a spot, drags the matching tile down out of the strip and drops it on the spot.
// Tiles of characters not owned show a question mark and open the world purchase box. With
// every tile placed the puzzle is reported, and a completion animation (and, when the count
// of learned characters rose, the attribute growth) follows.
// What a puzzle whose tiles are all question marks says when it opens.
constexpr const char* kNothingOwnedTitle = "提示";
constexpr const char* kNothingOwnedText = "点问号去闯关，就能得到汉字和果实哦！";

class ShiJiePT : public GameScene {
  public:
    static constexpr int kDragTag = 3000;
    static constexpr int kSpotTagBase = 10;
    static constexpr int kPlacedTagBase = 30;
    static constexpr int kBuyZ = 1000;
    static constexpr int kGrowthZ = 1000;
    // Design units: the strip, its tile spacing, the drag start and the drop test.
    static constexpr float kTileSpacing = 58;
    static constexpr int kTilesInView = 4;
    static constexpr float kDragStart = 20;
    static constexpr float kDropRange = 16;
    static constexpr float kSpotCentre = 25;
    static constexpr float kSlideTime = 0.5f;
    static constexpr float kFinishFrameTime = 0.5f;
    static constexpr float kSpeakerFrameTime = 0.3f;
    static constexpr float kFadeInTime = 3;
    static constexpr uint8_t kDimmed = 125;

    static ShiJiePT* create();
    bool init() override;
    std::string typeName() const override { return "ShiJiePT"; }

    void Gamestart();
    void initScrollView();
    void inittp();
    int random(int a, int b);

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void update(float dt) override;

    void moveright(int tile);
    void movetp();
    void isright(const engine::Vec2& point);
    void moveleft();
    void finish();
    void ResultMessage(const GameReply& reply);
    void shumingst();
    void shengyinbt(int spot);
    void shengyinpt(int placed);
    void tobuy(int tile);
    void callback(engine::Ref* sender);
    void wccallback(engine::Ref* sender);
    void removeact(engine::Node* node);
    // Back to the map once the jigsaw is done, as the completion's way back.
    void keyBackClicked() override;
    // After a purchase: the bought question-mark tile becomes a character tile.
    void refreshBought();

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }
    engine::ui::ScrollView* strip() const { return strip_; }
    // The spot widget k (0..9) of the current region.
    engine::ui::Widget* spot(int k) const;
    int tileSlot(int tile) const { return tileSlot_[tile]; }
    int spotSlot(int spot) const { return spotSlot_[spot]; }
    bool isDragging() const { return dragging_; }
    int matchedSpot() const { return matchedSpot_; }
    // The centre of spot k in touch points (its corner + the spot centre).
    engine::Vec2 spotCentre(int k) const;
    // How each character's tile went so far, for the report: bought, placed after a drop on
    // another character's spot, or placed at the first try.
    std::vector<protocol::CharacterAnswer> tileAnswers() const;

  private:
    engine::ui::Button* makeTile(int tile);
    void addPlacedTile(int spot);
    void showCompletion();
    void showWayBack();
    std::string slotName(int slot) const;
    void speak(int slot);
    WorldRegion& region() const;

    kit::ScreenLayout layout_;
    engine::ui::ScrollView* strip_ = nullptr;
    int region_ = 0;
    int tileSlot_[world::kSlots] = {};
    int spotSlot_[world::kSlots] = {};
    bool used_[world::kSlots] = {};
    // By slot: a drop on a wrong spot, a tile bought.
    bool missed_[world::kSlots] = {};
    bool bought_[world::kSlots] = {};
    int dragTile_ = -1;
    int matchedSpot_ = -1;
    engine::Vec2 touchBegin_;
    engine::Vec2 touchNow_;
    bool stripTouches_ = true;
    bool tilePressed_ = false;
    bool dragAllowed_ = false;
    bool dragging_ = false;
    bool movePending_ = false;
    bool charsRose_ = false;
    bool finished_ = false;
    // The completion's sky and pictures lie in the layout's root under its way back.
    static constexpr int kSkyZ = 7;
    static constexpr int kWayBackZ = 10;
};

// The purchase box's refresh of the jigsaw on screen; nothing when another screen is shown.
void ShuaXin();
