#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Action.h"
#include "engine/core/Touch.h"

namespace engine {
class Node;
class Sprite;
struct HttpResponse;
namespace ui {
class TouchGroup;
class Widget;
}  // namespace ui
}  // namespace engine

// Pieces the world's screens share: a layout whose touches the screen hands on itself, and
// animations played from numbered picture files.
namespace world {

// The world's screens and boxes take touches ahead of every menu and claim them all.
constexpr int kTouchPriority = -129;

// A layout that the owning screen feeds with touches (its own registration is off), so the
// screen sees every touch first and the layout's buttons and scroll views still react.
class ForwardedLayout {
  public:
    // Loads `file` onto `owner`; false (one log line) when the layout is missing.
    bool load(engine::Node* owner, const char* file);
    engine::ui::Widget* root() const { return root_; }
    engine::ui::Widget* widget(const std::string& name) const;
    engine::ui::TouchGroup* group() const { return group_; }

    void began(engine::Touch* touch);
    void moved(engine::Touch* touch);
    void ended(engine::Touch* touch);
    void cancelled(engine::Touch* touch);

  private:
    engine::ui::TouchGroup* group_ = nullptr;
    engine::ui::Widget* root_ = nullptr;
};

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

// Sends a request body to the game server the role signed in to; the reply comes to
// `callback` while `target` is on screen (GameHttp).
void postToGameServer(engine::Node* target, const std::string& body,
                      std::function<void(engine::Node*, engine::HttpResponse*)> callback);
// The session key and time stamp every game request carries.
std::string sessionKey();
long now();
// Stops the screen's timers and pauses the sound effects while a request is out.
void holdForRequest(engine::Node* screen);

}  // namespace world
