#pragma once
#include <map>
#include <string>

#include "GameScene.h"
#include "engine/core/Ref.h"
#include "kit/ScreenLayout.h"

class GameReply;
namespace engine {
namespace ui {
class Button;
class ScrollView;
class TouchGroup;
class Widget;
}  // namespace ui
}  // namespace engine

// One entry of an arena list, as its file gives it.
struct ArenaListEntry : engine::Ref {
    bool init() { return true; }
    char name[32] = {};  // stem of the button's pictures
    int32_t gameId = 0;  // also the button's tag
    int32_t needLevel = 0;
    int32_t needChars = 0;
};
using KCFY_GameListStruct = ArenaListEntry;
using KCJY_GameListStruct = ArenaListEntry;

// An arena list: one picture button per drill of its file, locked until the role is strong
// enough. An open drill's button charges its happiness, announces the start to the server
// (request 2110) and opens the drill; a locked one explains the lock in a tip window. The two
// lists differ only in their names (ArenaListKind).
struct ArenaListKind {
    const char* screen;
    const char* file;      // the configuration file
    const char* layout;    // the layout file
    const char* folder;    // of the button pictures
    int firstGameId;       // prices are found under gameId - (firstGameId - 1)
    bool priceByPosition;  // prices are filed under the entry's position, not its id
};

class ArenaList : public GameScene {
  public:
    static constexpr int kMostDrills = 3;
    static constexpr int kStatusBarZ = 2;
    static constexpr float kButtonScale = 0.85f;

    bool init() override;
    std::string typeName() const override { return kind_.screen; }

    void Gameinit();
    void readxml();
    void initScrollView();
    void StartScene(engine::Ref* sender);
    void BlackScene(engine::Ref* sender);
    void gotozhunbei();
    // The server took the start: the drill opens.
    void ResultMessage(const GameReply& reply);
    void BackMenu(engine::Ref* sender);
    void keyBackClicked() override;
    void onEnterTransitionDidFinish() override;
    // Shown in place of a drill that could not run: tells the player so once the list is in.
    void tellDrillBroken() { tellBroken_ = true; }

    int lockReason() const { return lockReason_; }
    int price(int gameId) const;
    engine::ui::Widget* widget(const std::string& name) const;
    engine::ui::ScrollView* scrollView() const { return scroll_; }

    // The process-wide table of the list's entries, by position 1, 2, ...
    using EntryTable = std::map<int, engine::RefPtr<ArenaListEntry>>;

  protected:
    ArenaList(const ArenaListKind& kind, EntryTable& entries);

  private:
    const ArenaListKind& kind_;
    EntryTable& entries_;
    int priceTable_[kMostDrills + 1] = {};
    int lockReason_ = -1;
    bool tellBroken_ = false;
    kit::ScreenLayout layout_;
    engine::ui::ScrollView* scroll_ = nullptr;
};
