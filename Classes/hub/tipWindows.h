#pragma once
#include "GameScene.h"
#include "kit/ScreenLayout.h"

// The tip window: tells the player why something is locked and offers to go where the missing
// value is earned. It swallows every touch and hands them to its own buttons only.
class tipWindows : public GameScene {
  public:
    // What the window explains; its confirm button leads to where that is earned, its close
    // button (on every type) leaves the child where they were.
    enum Type {
        kPlain = 0,       // confirm closes the window
        kLevel = 1,       // role level too low: the chapter map
        kMemory = 2,      // memory too low: the memory drill list
        kReaction = 3,    // reaction too low: the reaction drill list
        kNewChapter = 4,  // a new chapter was reached: the world entry
        kCharacters = 5,  // too few learned characters: the world entry
    };

    static tipWindows* create() { return engine::createAutoreleased<tipWindows>(); }
    bool init() override;
    std::string typeName() const override { return "tipWindows"; }

    // Shows the role's head and the picture of the type.
    void setWindowsTpe(int type);
    int getWindowsType() const { return windowsType_; }

    void okCallback(engine::Ref* sender);
    void closeCallback(engine::Ref* sender);

    engine::ui::Widget* widget(const std::string& name) const { return layout_.widget(name); }

  private:
    kit::ScreenLayout layout_;
    engine::ui::Widget* speaker_ = nullptr;  // owned by the box's picture
    int windowsType_ = kPlain;
};
