/*
 * Sorts SDL events by type, turns pointer positions into design points and sends them as touches
 * to the director's touch dispatcher; keys go to its key dispatcher or to the text field being
 * edited. A position is first mapped to frame pixels and then passed through the director's
 * convertToGL. Mouse pointers and fingers draw touch ids from one pool, so no two held pointers
 * share an id. Text fields announce an opening or closing keyboard through a hook that lives
 * exactly as long as this object.
 */
#include "engine/backend/sdl/SdlInput.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/ui/TextField.h"

namespace engine {
namespace {

void send(TouchPhase phase, int id, Vec2 at) {
    auto* td = Director::getInstance()->getTouchDispatcher();
    std::vector<std::pair<int, Vec2>> points{{id, at}};
    switch (phase) {
        case TouchPhase::Began:
            td->touchesBegan(points);
            break;
        case TouchPhase::Moved:
            td->touchesMoved(points);
            break;
        case TouchPhase::Ended:
            td->touchesEnded(points);
            break;
        case TouchPhase::Cancelled:
            td->touchesCancelled(points);
            break;
    }
}

}  // namespace

// The hook captures this, so the object has to stay at one address until the destructor takes the
// hook away again.
SdlInput::SdlInput() {
    // SDL starts with text input on; the input method should show only for an open edit box.
    SDL_StopTextInput();
    ui::TextField::setKeyboardHook(
        [this](ui::TextField* field, bool open) { keyboard(field, open); });
}

SdlInput::~SdlInput() {
    // The hook goes first: a field that closed its keyboard later would otherwise call into a
    // destroyed object.
    ui::TextField::setKeyboardHook(nullptr);
    if (field_) SDL_StopTextInput();
}

Vec2 SdlInput::mousePoint(float x, float y) const {
    Vec2 px = mouseToFrame ? mouseToFrame(x, y) : Vec2(x, y);
    return Director::getInstance()->convertToGL(px);
}

Vec2 SdlInput::fingerPoint(float nx, float ny) const {
    Vec2 px;
    if (fingerToFrame) {
        px = fingerToFrame(nx, ny);
    } else {
        // Without a map the normalised position is scaled by the frame size: (0.5, 0.25) in a
        // 960x640 frame is pixel (480, 160).
        Size frame = Director::getInstance()->getFrameSize();
        px = {nx * frame.width, ny * frame.height};
    }
    return Director::getInstance()->convertToGL(px);
}

// Gives the preferred id when no mouse pointer or finger holds it, else the smallest unused one.
// If the mouse holds 0 and a finger holds 1, asking for 0 gives 2. Idle pointers have id -1, which
// never blocks a candidate.
int SdlInput::freeId(int preferred) const {
    auto used = [this](int id) {
        if (first_.id == id || second_.id == id) return true;
        for (const auto& [finger, p] : fingers_)
            if (p.id == id) return true;
        return false;
    };
    if (!used(preferred)) return preferred;
    int id = 0;
    while (used(id)) ++id;
    return id;
}

void SdlInput::press(Pointer& p, int preferredId, Vec2 at) {
    p.id = freeId(preferredId);
    // The counter only grows, so of two held pointers the one with the larger number was pressed
    // later; mouseMotion relies on this.
    p.pressed = ++presses_;
    p.at = at;
    send(TouchPhase::Began, p.id, at);
}

void SdlInput::release(Pointer& p, Vec2 at) {
    // The id is copied and cleared before the event goes out, so code run by the touch already
    // sees this pointer as up and its id as free.
    int id = p.id;
    p.id = -1;
    send(TouchPhase::Ended, id, at);
}

bool SdlInput::mouseButton(const SDL_MouseButtonEvent& b, bool down) {
    if (b.which == SDL_TOUCH_MOUSEID) return false;
    Vec2 at = mousePoint(static_cast<float>(b.x), static_cast<float>(b.y));
    if (down) {
        // Shift matters only at the moment of the press. The button is remembered in
        // secondButton_, so letting go of Shift during a drag changes nothing.
        bool second = b.button == SDL_BUTTON_RIGHT ||
                      (b.button == SDL_BUTTON_LEFT && (SDL_GetModState() & KMOD_SHIFT));
        if (second && second_.id < 0) {
            secondButton_ = b.button;
            press(second_, 1, at);
            return true;
        }
        if (!second && b.button == SDL_BUTTON_LEFT && first_.id < 0) {
            press(first_, 0, at);
            return true;
        }
        // Reached when the wanted pointer is already down or another button was pressed. A
        // second-pointer press never falls back to the first pointer.
        return false;
    }
    if (second_.id >= 0 && b.button == secondButton_) {
        release(second_, at);
        return true;
    }
    if (first_.id >= 0 && b.button == SDL_BUTTON_LEFT) {
        release(first_, at);
        return true;
    }
    return false;
}

bool SdlInput::mouseMotion(const SDL_MouseMotionEvent& m) {
    if (m.which == SDL_TOUCH_MOUSEID) return false;
    // With left pressed first and right second, motion moves the right button's pointer. Once that
    // is released, the next motion moves the left one again, straight to where the mouse is then.
    Pointer* p = nullptr;
    if (first_.id >= 0) p = &first_;
    if (second_.id >= 0 && (!p || second_.pressed > p->pressed)) p = &second_;
    if (!p) return false;
    p->at = mousePoint(static_cast<float>(m.x), static_cast<float>(m.y));
    send(TouchPhase::Moved, p->id, p->at);
    return true;
}

bool SdlInput::finger(const SDL_TouchFingerEvent& f) {
    if (f.touchId == SDL_MOUSE_TOUCHID) return false;
    Vec2 at = fingerPoint(f.x, f.y);
    auto it = fingers_.find(f.fingerId);
    if (f.type == SDL_FINGERDOWN) {
        // A repeated press of a held finger is ignored; overwriting its entry would lose the id
        // that its touch began with.
        if (it != fingers_.end()) return false;
        Pointer p;
        p.id = freeId(0);
        p.pressed = ++presses_;
        p.at = at;
        fingers_[f.fingerId] = p;
        send(TouchPhase::Began, p.id, at);
        return true;
    }
    // Motion or lifting of an unknown finger is dropped. This happens after goBackground has
    // cancelled the touch while the finger stayed on the screen.
    if (it == fingers_.end()) return false;
    if (f.type == SDL_FINGERMOTION) {
        it->second.at = at;
        send(TouchPhase::Moved, it->second.id, at);
        return true;
    }
    // Erasing invalidates the iterator, so the id is copied first. The entry is gone before the
    // touch ends, which makes the id free for a touch begun in response.
    int id = it->second.id;
    fingers_.erase(it);
    send(TouchPhase::Ended, id, at);
    return true;
}

bool SdlInput::key(const SDL_KeyboardEvent& k, bool down) {
    if (!down) return false;
    KeyDispatcher* keys = Director::getInstance()->getKeyDispatcher();
    switch (k.keysym.sym) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            // Repeats are swallowed without acting. Otherwise holding Escape to close an edit box
            // would go on to dispatch the back key once the box had closed.
            if (k.repeat) return true;
            if (field_) {
                field_->detachWithIME();
            } else {
                keys->dispatchBack();
            }
            return true;
        case SDLK_F1:
        case SDLK_MENU:
            if (!k.repeat) keys->dispatchMenu();
            return true;
        case SDLK_BACKSPACE:
            if (!field_) return false;
            // Repeats are not filtered here, so a held Backspace keeps deleting.
            field_->deleteBackward();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!field_) return false;
            field_->insertText("\n");
            return true;
        default:
            return false;
    }
}

void SdlInput::keyboard(ui::TextField* field, bool open) {
    if (!open) {
        // When typing moves from one box to another, the old box may report its closing after the
        // new one has opened. That late report must not stop text input for the new box.
        if (field != field_) return;
        field_ = nullptr;
        SDL_StopTextInput();
        return;
    }
    field_ = field;
    SDL_StartTextInput();
    // The input method's window goes just under the box.
    Director* d = Director::getInstance();
    Size size = field->getContentSize();
    Vec2 a = d->convertToUI(field->convertToWorldSpace({0, 0}));
    Vec2 b = d->convertToUI(field->convertToWorldSpace({size.width, size.height}));
    if (frameToWindow) {
        a = frameToWindow(a.x, a.y);
        b = frameToWindow(b.x, b.y);
    }
    // The conversions may swap which corner is on top, so the rectangle is built from minimum and
    // distance. Corners (100, 300) and (300, 260) give x 100, y 260, width 200, height 40.
    SDL_Rect r{static_cast<int>(std::lround(std::min(a.x, b.x))),
               static_cast<int>(std::lround(std::min(a.y, b.y))),
               static_cast<int>(std::lround(std::fabs(b.x - a.x))),
               static_cast<int>(std::lround(std::fabs(b.y - a.y)))};
    SDL_SetTextInputRect(&r);
}

void SdlInput::goBackground() {
    // Minimising and the system's background event can both arrive; only the first one cancels
    // touches and calls onBackground.
    if (background_) return;
    background_ = true;
    for (Pointer* p : {&first_, &second_}) {
        if (p->id < 0) continue;
        // No event position exists here, so the touch is cancelled at the last point stored for
        // it.
        send(TouchPhase::Cancelled, p->id, p->at);
        p->id = -1;
    }
    for (const auto& [finger, p] : fingers_) send(TouchPhase::Cancelled, p.id, p.at);
    fingers_.clear();
    if (onBackground) onBackground();
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            if (onQuit) onQuit();
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            return mouseButton(e.button, e.type == SDL_MOUSEBUTTONDOWN);
        case SDL_MOUSEMOTION:
            return mouseMotion(e.motion);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            return finger(e.tfinger);
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return key(e.key, e.type == SDL_KEYDOWN);
        case SDL_TEXTINPUT:
            if (!field_) return false;
            field_->insertText(e.text.text);
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            goBackground();
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            // Coming back counts only after goBackground has run, which keeps onBackground and
            // onForeground strictly alternating.
            if (!background_) return false;
            background_ = false;
            if (onForeground) onForeground();
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                goBackground();
                return true;
            }
            if (e.window.event == SDL_WINDOWEVENT_RESTORED && background_) {
                background_ = false;
                if (onForeground) onForeground();
                return true;
            }
            return false;
        default:
            return false;
    }
}

}  // namespace engine
