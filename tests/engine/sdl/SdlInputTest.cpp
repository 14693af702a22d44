/*
 * Hand-made SDL events go into SdlInput, and the touches, keys, typing and background changes that
 * come out are checked. The small builder functions fill in the events, feed() passes them to
 * SdlInput::handle, and the Director's dispatchers deliver the results to a Recorder, which writes
 * each as a line of text. No window is opened. Input state lasts for a whole test, so a touch
 * begun in one feed() is still held in the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/backend/sdl/SdlInput.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/ui/TextField.h"

using namespace engine;

namespace {

// What reached the game: "began 0 50,380" per touch, "back", "menu".
class Recorder : public StandardTouchDelegate, public KeyDelegate {
  public:
    void touchesBegan(const std::vector<Touch*>& t) override { note("began", t); }
    void touchesMoved(const std::vector<Touch*>& t) override { note("moved", t); }
    void touchesEnded(const std::vector<Touch*>& t) override { note("ended", t); }
    void touchesCancelled(const std::vector<Touch*>& t) override { note("cancelled", t); }
    void keyBackClicked() override { heard.push_back("back"); }
    void keyMenuClicked() override { heard.push_back("menu"); }
    // Hands over the lines and leaves the list empty, so each feed() reports only its own events.
    std::vector<std::string> take() { return std::exchange(heard, {}); }

  private:
    // Coordinates are cut to whole numbers, so the expected lines need no rounding rules.
    void note(const char* phase, const std::vector<Touch*>& touches) {
        for (Touch* t : touches)
            heard.push_back(std::string(phase) + " " + std::to_string(t->getID()) + " " +
                            std::to_string(static_cast<int>(t->getLocation().x)) + "," +
                            std::to_string(static_cast<int>(t->getLocation().y)));
    }
    std::vector<std::string> heard;
};

// SDL marks mouse events that it makes up from fingers with SDL_TOUCH_MOUSEID in `which`; the
// default 0 passes for a real mouse.
SDL_Event button(bool down, Uint8 which, int x, int y, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = which;
    e.button.which = mouse;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(int x, int y, Uint32 mouse = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = mouse;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, not pixels. With the 640x960 frame,
// (0.25, 0.5) is pixel (160, 480) and so design point (80, 240).
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a fixed array, so longer text would be cut to fit; the copy is always
    // terminated.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    return e;
}

SDL_Event window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// The phone row: a 640x960 frame showing the 320x480 design area, so frame pixel (x, y) is
// design point (x / 2, 480 - y / 2).
class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        Director* d = Director::getInstance();
        d->reset();
        d->setFrameSize({640, 960});
        d->setDesignResolutionSize(320, 480, ResolutionPolicy::ShowAll);
        d->getTouchDispatcher()->addStandardDelegate(&recorder, 0);
        d->getKeyDispatcher()->addDelegate(&recorder);
        Log::clearRecent();
    }
    void TearDown() override {
        // Modifier keys are global SDL state and one test sets Shift, so they are cleared for the
        // tests that follow.
        SDL_SetModState(KMOD_NONE);
        Director::getInstance()->reset();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    std::vector<std::string> feed(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) input.handle(e);
        return recorder.take();
    }
    using Lines = std::vector<std::string>;

    Recorder recorder;
    SdlInput input;
};

TEST_F(SdlInputTest, MouseIsTouchZeroAndTheSecondPointerIsTouchOne) {
    struct Case {
        const char* name;
        SDL_Keymod mods;
        std::vector<SDL_Event> events;
        Lines expected;
    };
    // The first press shows the mapping: pixel (100, 200) becomes (100 / 2, 480 - 200 / 2) = (50,
    // 380). Motion with no button held gives no line. In the second case, motion goes back to
    // touch 0 once the right button is up.
    const Case cases[] = {
        {"left button",
         KMOD_NONE,
         {motion(10, 10), button(true, SDL_BUTTON_LEFT, 100, 200), motion(120, 260),
          button(false, SDL_BUTTON_LEFT, 140, 300), motion(0, 0)},
         {"began 0 50,380", "moved 0 60,350", "ended 0 70,330"}},
        {"right button while the left is held: motion moves the one pressed last",
         KMOD_NONE,
         {button(true, SDL_BUTTON_LEFT, 100, 100), button(true, SDL_BUTTON_RIGHT, 100, 100),
          motion(300, 500), button(false, SDL_BUTTON_RIGHT, 300, 500), motion(200, 100),
          button(false, SDL_BUTTON_LEFT, 200, 100)},
         {"began 0 50,430", "began 1 50,430", "moved 1 150,230", "ended 1 150,230",
          "moved 0 100,430", "ended 0 100,430"}},
        {"left button with Shift held",
         KMOD_LSHIFT,
         {button(true, SDL_BUTTON_LEFT, 40, 40), button(false, SDL_BUTTON_LEFT, 40, 40)},
         {"began 1 20,460", "ended 1 20,460"}},
        {"mouse events made up from fingers are dropped",
         KMOD_NONE,
         {button(true, SDL_BUTTON_LEFT, 40, 40, SDL_TOUCH_MOUSEID),
          motion(50, 50, SDL_TOUCH_MOUSEID),
          button(false, SDL_BUTTON_LEFT, 40, 40, SDL_TOUCH_MOUSEID)},
         {}},
        {"a button released that was never pressed",
         KMOD_NONE,
         {button(false, SDL_BUTTON_LEFT, 40, 40), button(false, SDL_BUTTON_RIGHT, 40, 40)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Button events carry no modifiers, so Shift is set in SDL's own state before the events
        // are handled.
        SDL_SetModState(c.mods);
        EXPECT_EQ(feed(c.events), c.expected);
        // A touch left over here would take an id and shift the numbers expected by the next case.
        EXPECT_EQ(Director::getInstance()->getTouchDispatcher()->activeTouches(), 0u);
    }
}

TEST_F(SdlInputTest, FingersTakeTheSmallestFreeIds) {
    EXPECT_EQ(
        feed({finger(SDL_FINGERDOWN, 70, 0.25f, 0.5f), finger(SDL_FINGERDOWN, 71, 0.75f, 0.5f),
              finger(SDL_FINGERMOTION, 71, 0.75f, 0.25f), finger(SDL_FINGERUP, 70, 0.25f, 0.5f),
              finger(SDL_FINGERDOWN, 72, 0.5f, 1.0f)}),
        (Lines{"began 0 80,240", "began 1 240,240", "moved 1 240,360", "ended 0 80,240",
               "began 0 160,0"}));
    // The mouse gives way to fingers that hold its ids.
    EXPECT_EQ(feed({button(true, SDL_BUTTON_LEFT, 0, 0)}), Lines{"began 2 0,480"});
    // Fingers 72 and 71 still hold ids 0 and 1, so the left button got 2 instead of its usual 0.
    EXPECT_EQ(input.mouseTouch(false), 2);
    // Unknown fingers, and fingers made up from the mouse, are dropped.
    EXPECT_EQ(feed({finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f), finger(SDL_FINGERUP, 99, 0.1f, 0.1f),
                    finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)}),
              Lines{});
}

TEST_F(SdlInputTest, EscapeIsBackAndF1IsMenuOncePerPress) {
    // Nine presses give four lines. The two repeats are dropped, and the letter, Backspace and
    // Return mean nothing while no edit box is open.
    EXPECT_EQ(feed({key(SDLK_ESCAPE), key(SDLK_ESCAPE, true), key(SDLK_AC_BACK), key(SDLK_F1),
                    key(SDLK_F1, true), key(SDLK_MENU), key(SDLK_a), key(SDLK_BACKSPACE),
                    key(SDLK_RETURN)}),
              (Lines{"back", "back", "menu", "menu"}));
}

TEST_F(SdlInputTest, AnOpenEditBoxTakesTheTyping) {
    RefPtr<ui::TextField> field(ui::TextField::create("名字", "", 12));
    ASSERT_TRUE(field);
    EXPECT_FALSE(SDL_IsTextInputActive());
    // Typed with no box open, this must vanish and not be kept for the box that opens next; the
    // text checked below would show it.
    feed({text("lost")});
    field->attachWithIME();
    EXPECT_EQ(input.typingInto(), field.get());
    EXPECT_TRUE(SDL_IsTextInputActive());
    // Key repeats count here, unlike for Escape and F1: the press and its repeat each remove one
    // character, which takes away "ab".
    feed({text("你好"), text("ab"), key(SDLK_BACKSPACE), key(SDLK_BACKSPACE, true)});
    EXPECT_EQ(field->getText(), "你好");
    feed({key(SDLK_BACKSPACE)});
    // The character removed takes three bytes in UTF-8, so Backspace must drop a whole character
    // and not a byte.
    EXPECT_EQ(field->getText(), "你");
    // Return closes the keyboard; later typing goes nowhere.
    feed({key(SDLK_RETURN), text("x")});
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(input.typingInto(), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(field->getText(), "你");
    // Escape closes an open keyboard instead of going back.
    field->attachWithIME();
    EXPECT_EQ(feed({key(SDLK_ESCAPE)}), Lines{});
    EXPECT_FALSE(field->isAttachedWithIME());
    EXPECT_EQ(feed({key(SDLK_ESCAPE)}), Lines{"back"});
    // A box that goes away while open closes its keyboard.
    field->attachWithIME();
    field = nullptr;
    // Clearing the RefPtr gives up only the test's own reference. Draining the pool lets go of the
    // one held since create(), and then the box is destroyed.
    AutoreleasePool::instance().drain();
    EXPECT_EQ(input.typingInto(), nullptr);
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlInputTest, MinimisingIsTheBackgroundAndCancelsHeldTouches) {
    int background = 0, foreground = 0, quit = 0;
    input.onBackground = [&] { ++background; };
    input.onForeground = [&] { ++foreground; };
    input.onQuit = [&] { ++quit; };
    EXPECT_EQ(feed({window(SDL_WINDOWEVENT_RESTORED)}), Lines{});
    // Coming to the front counts only after having been in the background, so a lone restore calls
    // nothing.
    EXPECT_EQ(foreground, 0);
    EXPECT_EQ(
        feed({button(true, SDL_BUTTON_LEFT, 100, 200), finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f),
              window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_MINIMIZED)}),
        (Lines{"began 0 50,380", "began 1 160,240", "cancelled 0 50,380", "cancelled 1 160,240"}));
    // Minimising twice calls back once, and the repeated restore below likewise. The touches are
    // cancelled in the order of their ids, mouse and finger alike.
    EXPECT_EQ(background, 1);
    EXPECT_TRUE(input.inBackground());
    EXPECT_EQ(Director::getInstance()->getTouchDispatcher()->activeTouches(), 0u);
    // The held button's release after coming back is not a touch any more.
    feed({window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_RESTORED)});
    EXPECT_EQ(foreground, 1);
    EXPECT_EQ(feed({button(false, SDL_BUTTON_LEFT, 100, 200)}), Lines{});
    SDL_Event q{};
    q.type = SDL_QUIT;
    input.handle(q);
    EXPECT_EQ(quit, 1);
}

}  // namespace
