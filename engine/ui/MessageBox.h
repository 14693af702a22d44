#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Layer.h"

namespace engine {

namespace ui {
class TouchGroup;
}

// The one message box of the game: a modal box over the running scene with a title, a text
// and an OK button (named "messagebox_ok") that closes it. Every box shown is also recorded,
// so tests and the script driver can list them.
class MessageBox {
  public:
    struct Entry {
        std::string title;
        std::string text;
    };
    // Ahead of every menu and box of the game, so nothing below the box reacts.
    static constexpr int kTouchPriority = -200;
    static constexpr int kZOrder = 1000000;

    // Records the message; shows the box when a scene is running. `onClose` runs when its OK
    // button closes it (at once when no scene runs, so the way on is never lost).
    static void show(const std::string& title, const std::string& text,
                     std::function<void()> onClose = nullptr);
    // A question with two buttons: `yes` (named "messagebox_yes") closes the box and runs
    // `onYes`, `no` ("messagebox_no") closes it and runs `onNo`. Recorded like a message. While
    // one question is open, asking again shows nothing more.
    static void ask(const std::string& title, const std::string& text, const std::string& yes,
                    const std::string& no, std::function<void()> onYes,
                    std::function<void()> onNo = nullptr);
    static const std::vector<Entry>& shown();
    static void clearShown();
};

// The box itself: a layer over a dimmed window that claims every touch and hands it to its
// own widgets.
class MessageBoxLayer : public Layer {
  public:
    static MessageBoxLayer* create(const std::string& title, const std::string& text,
                                   std::function<void()> onClose = nullptr);
    // With two buttons; see MessageBox::ask.
    static MessageBoxLayer* createQuestion(const std::string& title, const std::string& text,
                                           const std::string& yes, const std::string& no,
                                           std::function<void()> onYes,
                                           std::function<void()> onNo = nullptr);
    std::string typeName() const override { return "MessageBox"; }
    std::string describeText() const override { return text_; }
    const std::string& getTitle() const { return title_; }

    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;

    MessageBoxLayer() = default;

  private:
    struct Choice {
        std::string name, label;
        Color3B colour;    // the face without its picture
        const char* face;  // its picture, without ".png" (pressed: "_on.png")
        std::function<void()> then;
    };
    bool initWithMessage(const std::string& title, const std::string& text,
                         std::vector<Choice> choices);
    void close();

    std::string title_;
    std::string text_;
    ui::TouchGroup* widgets_ = nullptr;
};

}  // namespace engine
