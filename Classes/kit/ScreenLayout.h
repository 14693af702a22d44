#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

namespace engine {
class Node;
class Ref;
namespace ui {
class TouchGroup;
class Widget;
}  // namespace ui
}  // namespace engine

namespace kit {

// A layout file shown by a screen or box, inside the touch group that brings touches to its
// widgets, with its widgets found by name. A screen keeps one as a member:
//
//     if (!layout_.load(this, kLayout)) return false;   // in init(): no layout, no screen
//     layout_.connect(this, {{"ok", &tipWindows::okCallback}, {"close",
//     &tipWindows::closeCallback}});
//
// Every lookup on an unloaded layout, or of a name the layout lacks, finds nothing and does
// nothing, so a screen never tests each widget before using it.
class ScreenLayout {
  public:
    enum class Touches {
        // Boxes: the group takes touches ahead of every menu (kAheadOfMenus) and claims each
        // one, so nothing under the box reacts.
        Modal,
        // Parts of a screen (a status bar, a back bar): the group takes only the touches its
        // widgets take, at the default priority.
        Shared,
    };

    // Loads `file` and adds its touch group to `owner`; false (one log line, nothing added)
    // when the file is missing or malformed.
    bool load(engine::Node* owner, const char* file, Touches touches = Touches::Modal);

    engine::ui::Widget* root() const { return root_; }
    engine::ui::TouchGroup* group() const { return group_; }
    // Depth-first from the root: the first widget with this name.
    engine::ui::Widget* widget(const std::string& name) const;
    template <typename T>
    T* widgetAs(const std::string& name) const {
        return dynamic_cast<T*>(widget(name));
    }

    // Makes the widget take touches and calls `handler` when a press is released on it. A
    // widget the layout lacks is a fault of the layout or the screen (a renamed button would
    // ship a box nobody can close): one log line, the check below, and false.
    bool onRelease(const std::string& name, std::function<void(engine::Ref*)> handler) const;
    // onRelease for several buttons at once, each calling a handler of `owner` (which must
    // outlive its layout, as a screen outlives its own members).
    template <typename Owner>
    void connect(Owner* owner,
                 std::initializer_list<std::pair<const char*, void (Owner::*)(engine::Ref*)>>
                     buttons) const {
        for (const auto& button : buttons) {
            auto handler = button.second;
            onRelease(button.first,
                      [owner, handler](engine::Ref* sender) { (owner->*handler)(sender); });
        }
    }
    // Called after that log line with the layout's file and the widget's name; tests make it
    // a failure. Nothing by default.
    using MissingWidgetCheck =
        std::function<void(const std::string& file, const std::string& name)>;
    static void setMissingWidgetCheck(MissingWidgetCheck check);

    // The text of a label (Text) widget; nothing for another kind.
    void setText(const std::string& name, const std::string& text) const;
    void show(std::initializer_list<const char*> names, bool visible) const;

  private:
    static MissingWidgetCheck& missingWidgetCheck();

    std::string file_;
    engine::ui::TouchGroup* group_ = nullptr;
    engine::ui::Widget* root_ = nullptr;
};

}  // namespace kit
