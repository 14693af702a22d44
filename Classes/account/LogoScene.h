#pragma once
#include "GameScene.h"

// The first screen: the logo for 2 s, the health notice for 1 s, then the platform sign-in.
// Touches are claimed and do nothing.
class LogoScene : public GameScene {
  public:
    static LogoScene* create() { return engine::createAutoreleased<LogoScene>(); }
    bool init() override;
    std::string typeName() const override { return "LogoScene"; }

    void jiankang(float dt);
    void Complete(float dt);

    bool touchBegan(engine::Touch* touch) override { return true; }
};
