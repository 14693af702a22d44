#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/ProgressTimer.h"
#include "kit/ShownScreen.h"

namespace engine {
class Label;
class Layer;
class Node;
class ProgressTimer;
class Ref;
class Sprite;
class SpriteFrame;
struct HttpResponse;
}  // namespace engine

// What the arena's screens share: the way to each game and list, and pictures that may live in a
// sheet or in a file of their own. The start and the result requests are in
// GameScene/PlayRequests.h, shared with the duel.

// Opens arena game `gameId` through the router (1001 KuangChang2, 1002 KuangChang3, 1003
// ShuErTe, 2001 KuangChang, 2002 KuangChang4); false for any other id.
bool goArenaGame(int gameId);
// The list a game belongs to: the memory list for 2001 and 2002, the reaction list otherwise.
void goArenaList(int gameId);

// The frames of `names` that the frame cache holds, kept for a screen that shows them later:
// the cache drops every frame nothing holds whenever a screen or box has come in.
std::vector<engine::RefPtr<engine::SpriteFrame>> holdFrames(const std::vector<std::string>& names);

// The sprite of a sheet frame, or else of a picture file of that name; nothing when neither
// exists.
engine::Sprite* arenaSprite(const std::string& name);

// The head-up display of an arena game: the background, the time bar in its frame, the clock
// icon, the child's head, the pause button, the score and the three hidden pieces that light up
// on an answer. Places are in design units from the top right where they hang from it.
struct ArenaHud {
    engine::ProgressTimer* bar = nullptr;
    engine::Label* score = nullptr;
    engine::Sprite* indicator = nullptr;
    engine::Label* combo = nullptr;
    engine::Label* popup = nullptr;
};
struct ArenaHudPlaces {
    const char* background;
    int barTag;
    float indicatorFromTop;  // x is W - 60
    float comboFromTop;      // x is W - 70; clear above the indicator's badge, never on it
    float popupAboveMiddle;  // x is 70
};
ArenaHud buildArenaHud(engine::Layer* screen, const ArenaHudPlaces& places,
                       std::function<void(engine::Ref*)> onPause);
// Shows `frame` in the indicator at scale 1.6; the caller hides it again.
void showIndicator(engine::Sprite* indicator, const char* frame);
// Writes the score, and "+points" in the popup, shown, when the last answer earned any.
void showScore(engine::Label* score, engine::Label* popup, int total, int points);

// The instructions picture at the centre of `screen` (scale 0.6, depth 20) with its GO button
// ("game_go01"), which calls `onGo`. Without the picture the GO button still stands there.
engine::Sprite* showInstructions(engine::Layer* screen, const std::string& frame,
                                 std::function<void(engine::Ref*)> onGo);
// The countdown at the centre of `screen`: frames "1.png" .. "4.png" of "game1.plist" at 0.8 s
// each on a sprite tagged `tag` that grows from 1 to 1.5 three times; then `done`. Without the
// frames it takes the same time.
void playCountdown(engine::Layer* screen, int tag, std::function<void()> done);

// The time of a drill is up: with the extra time bought already its result goes at once
// (`sendResult`); else the offer of extra time opens over `screen` at depth `z`, the clock
// stopped.
void offerExtraTime(engine::Layer* screen, int z, const std::function<void()>& sendResult);

// Tells the player that the game cannot be played (one message box, one log line with the
// reason).
void showBrokenGame(int gameId, const std::string& problem);
