#pragma once
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

class GameMenu;
namespace engine {
class MenuItem;
}
namespace engine::ui {
class Button;
class Widget;
}  // namespace engine::ui

namespace kit {

// What a child hears of a screen: the voices of its shown texts, by their ids in the texts
// table (tools/assets/data/texts.json and messages.json; each id's voice is voice/<id>.ogg).
// A screen says its texts when it appears and carries a speaker button to say them again.
namespace speech {

// The speaker's name, by which scripts tap it.
constexpr const char* kSpeakerName = "speaker";
// Its side in design points of the phone (doubled on the large tablet).
constexpr float kSpeakerSide = 44.0f;

// Says the voices one after another, stopping any voice that plays.
void say(const std::vector<std::string>& ids);
// The voices of a text shown from a template with the number `n` in it (world.number,
// "第{n}关", shown as 第3关): the fixed part before the number, the number's own voice
// (numbers.<n>, 1 to 20) and the part after it. Numbers past 20 are not said.
std::vector<std::string> withNumber(const std::string& id, int n);
// Says `ids` now, and adds a speaker button to `parent` centred at `at` (in the parent's
// units) that says them again. Null when the parent is.
engine::ui::Button* sayWithSpeaker(engine::ui::Widget* parent, const engine::Vec2& at,
                                   std::vector<std::string> ids);

// sayWithSpeaker on a full-window layout root, the speaker in its lower left corner: the one
// place a box without a place of its own keeps it.
engine::ui::Button* sayInCorner(engine::ui::Widget* root, std::vector<std::string> ids);
// The same for a screen built of sprites and menus: the speaker is an item of `menu`.
engine::MenuItem* sayWithMenuSpeaker(GameMenu* menu, const engine::Vec2& at,
                                     std::vector<std::string> ids);

}  // namespace speech
}  // namespace kit
