#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Action.h"
#include "kit/Tags.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

// Pieces the world's screens share: animations played from numbered picture files, character
// tiles, and what every request of theirs carries.
namespace world {

// The world's screens and boxes take touches ahead of every menu and claim them all.
constexpr int kTouchPriority = kit::kAheadOfMenus;

// Frames "<stem>NN.png" (pictures, not sheet frames) from `first` to `last`, `delay` seconds
// each; nothing when no picture exists.
engine::FiniteTimeAction* pictureAnimation(const std::string& stem, int first, int last,
                                           float delay);
// A sprite of picture "<stem>NN.png".
engine::Sprite* numberedPicture(const std::string& stem, int n);
// A tile picture carrying a character picture at `scale` in its middle; nothing when the tile
// picture is missing.
engine::Sprite* characterTile(const std::string& tilePicture, const std::string& character,
                              float scale);
// Opacity of a tile and the character it carries.
void setTileOpacity(engine::Node* tile, uint8_t opacity);

// The session key and time stamp every game request carries.
std::string sessionKey();
long now();
// Stops the screen's timers and pauses the sound effects while a request is out.
void holdForRequest(engine::Node* screen);

}  // namespace world
