#pragma once
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <map>

#include "engine/core/Geometry.h"

namespace engine {

namespace ui {
class TextField;
}

// Turns SDL events into the director's touches, device keys and edit-box typing.
//
// Pointers: the left mouse button is touch 0. The right button, or the left one pressed while
// Shift is held, is a second pointer, touch 1, so that two-player and two-finger play can be
// tried with one mouse: mouse motion moves the pointer pressed last, and the other one stays
// where it is. Fingers of a touch screen are touches of their own, each taking the smallest id
// not in use. Mouse events that SDL makes up from fingers (and the reverse) are dropped.
//
// Keys: Escape (or the Android back key) is the back key, F1 (or the menu key) the menu key.
// While an edit box has its keyboard open, typed text (an input method's included) goes into
// it, Backspace deletes, Return closes the keyboard and Escape closes it too.
//
// Window: minimising sends the game to the background (touches still down are cancelled),
// restoring brings it back; closing the window asks to quit.
class SdlInput {
  public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Mouse positions arrive in frame pixels (the window sets a logical size of the frame) and
    // fingers normalised to it; these maps say otherwise when a window does not.
    std::function<Vec2(float x, float y)> mouseToFrame;
    std::function<Vec2(float nx, float ny)> fingerToFrame;
    // Frame pixels to window pixels, for placing the input method's window by the edit box.
    std::function<Vec2(float x, float y)> frameToWindow;

    std::function<void()> onBackground;
    std::function<void()> onForeground;
    std::function<void()> onQuit;

    // True when the event was used.
    bool handle(const SDL_Event& e);

    ui::TextField* typingInto() const { return field_; }
    bool inBackground() const { return background_; }
    // The touch id a pointer has while it is down, -1 otherwise.
    int mouseTouch(bool second) const { return second ? second_.id : first_.id; }

  private:
    struct Pointer {
        int id = -1;
        uint64_t pressed = 0;  // order of the press, to find the one pressed last
        Vec2 at;               // design point
    };
    void keyboard(ui::TextField* field, bool open);
    bool key(const SDL_KeyboardEvent& k, bool down);
    bool mouseButton(const SDL_MouseButtonEvent& b, bool down);
    bool mouseMotion(const SDL_MouseMotionEvent& m);
    bool finger(const SDL_TouchFingerEvent& f);
    void goBackground();
    int freeId(int preferred) const;
    Vec2 mousePoint(float x, float y) const;
    Vec2 fingerPoint(float nx, float ny) const;
    void press(Pointer& p, int preferredId, Vec2 at);
    void release(Pointer& p, Vec2 at);

    Pointer first_, second_;
    uint8_t secondButton_ = 0;  // the SDL button that holds the second pointer down
    uint64_t presses_ = 0;
    std::map<SDL_FingerID, Pointer> fingers_;
    ui::TextField* field_ = nullptr;
    bool background_ = false;
};

}  // namespace engine
