#pragma once
#include "GameScene.h"

// The spoken intro after sign-in: four picture pages with narration, then the hub. A touch
// from the first page on ends it.
class shuoming : public GameScene {
  public:
    static shuoming* create() { return engine::createAutoreleased<shuoming>(); }
    bool init() override;
    std::string typeName() const override { return "shuoming"; }

    void Complete(float dt);
    void shuoming1(float dt);
    void shuoming2(float dt);
    void shuoming3(float dt);
    void shuoming4(float dt);
    void toMenu(float dt);

    bool touchBegan(engine::Touch* touch) override;

    bool skipArmed() const { return skip_; }

  private:
    void showPage(int page, const char* next, void (shuoming::*nextStep)(float), float after);
    bool skip_ = false;
};
