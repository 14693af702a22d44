#pragma once
#include <string>

namespace engine {

// The voices of the texts the game shows. The asset generator speaks every shown text into
// voice/<id>.ogg and writes voice/index.txt, one "text<TAB>id" a line, so that whatever shows
// a text (a message box, a tip) can find the voice that says it. The index is read when a text
// is first looked up, not at start-up.
class Voices {
  public:
    static std::string fileForId(const std::string& id) { return "voice/" + id + ".ogg"; }
    // The voice file saying `text`, or "" when it has none.
    static std::string fileForText(const std::string& text);
    // Plays the voice of `text` (stopping any voice that plays); false, with one log line,
    // when the text has no voice.
    static bool sayText(const std::string& text);
    // The seconds an Ogg Vorbis file lasts, from its first and last pages; 0 when the bytes are
    // not one.
    static double oggSeconds(const std::string& bytes);
};

}  // namespace engine
