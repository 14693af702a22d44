#include <gtest/gtest.h>

#include "GameScene/GameData.h"
#include "SceneManager.h"
#include "duel/QinZi_Scene1.h"
#include "engine/backend/sdl/SdlInput.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "support/GameTestEnv.h"

using namespace engine;

// Two players on one window: the window's fingers and the mouse's two pointers reach the duel
// through the SDL input and the touch dispatcher, each finger with its own picture.
class DuelInputTest : public GameTestEnv {
  protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        input = std::make_unique<SdlInput>();
        SceneManager::SharedSceneManager()->Go(Screen::QinZi1);
        step();
        for (Node* c : Director::getInstance()->getRunningScene()->getChildren())
            if (auto* d = dynamic_cast<QinZi_Scene1*>(c)) duel = d;
        ASSERT_NE(duel, nullptr);
        // A fruit (+1) on the left and a star (+3) on the right, held still.
        fruit = still(1, {80, 240});
        star = still(3, {240, 240});
        ASSERT_TRUE(fruit && star);
    }
    void TearDown() override {
        input.reset();
        GameTestEnv::TearDown();
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    Sprite* still(int type, Vec2 at) {
        size_t before = duel->pictures().size();
        duel->AddColorTo(type);
        if (duel->pictures().size() != before + 1) return nullptr;
        Sprite* s = duel->pictures().back().get();
        s->stopAllActions();
        s->setPosition(at);
        return s;
    }
    // Design point to the frame's normalised finger position (640x960 frame, 320x480 design).
    static SDL_Event finger(Uint32 type, SDL_FingerID id, Vec2 design) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 3;
        e.tfinger.fingerId = id;
        e.tfinger.x = design.x / 320;
        e.tfinger.y = 1 - design.y / 480;
        return e;
    }
    static SDL_Event button(bool down, Uint8 which, Vec2 design) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = which;
        e.button.x = static_cast<int>(design.x * 2);
        e.button.y = static_cast<int>((480 - design.y) * 2);
        return e;
    }
    static SDL_Event motion(Vec2 design) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<int>(design.x * 2);
        e.motion.y = static_cast<int>((480 - design.y) * 2);
        return e;
    }
    void feed(const std::vector<SDL_Event>& events) {
        for (const SDL_Event& e : events) input->handle(e);
    }
    bool inPlay(Sprite* s) const {
        for (const auto& p : duel->pictures())
            if (p.get() == s) return true;
        return false;
    }

    std::unique_ptr<SdlInput> input;
    QinZi_Scene1* duel = nullptr;
    Sprite* fruit = nullptr;
    Sprite* star = nullptr;
};

TEST_F(DuelInputTest, TwoFingersHoldAndFlickTheirOwnPictures) {
    // Both fingers down, each on its picture; the right one flicks up while the left one holds.
    feed({finger(SDL_FINGERDOWN, 70, {80, 240}), finger(SDL_FINGERDOWN, 71, {240, 240}),
          finger(SDL_FINGERMOTION, 70, {80, 236}), finger(SDL_FINGERMOTION, 71, {240, 270}),
          finger(SDL_FINGERUP, 71, {240, 300})});
    advance(0.15);
    EXPECT_EQ(duel->redScore(), 3);
    EXPECT_FALSE(inPlay(star));
    EXPECT_TRUE(inPlay(fruit));
    // The left finger's drag was not ended by the other one: it still flicks its fruit down.
    feed({finger(SDL_FINGERMOTION, 70, {80, 215}), finger(SDL_FINGERUP, 70, {80, 200})});
    advance(0.15);
    EXPECT_EQ(duel->blueScore(), 1);
    EXPECT_FALSE(inPlay(fruit));
}

TEST_F(DuelInputTest, MinimisingCancelsBothFingersWithoutAFlick) {
    SDL_Event minimise{};
    minimise.type = SDL_WINDOWEVENT;
    minimise.window.event = SDL_WINDOWEVENT_MINIMIZED;
    feed({finger(SDL_FINGERDOWN, 70, {80, 240}), finger(SDL_FINGERDOWN, 71, {240, 240}), minimise,
          finger(SDL_FINGERUP, 70, {80, 200}), finger(SDL_FINGERUP, 71, {240, 300})});
    advance(0.15);
    EXPECT_EQ(duel->redScore() + duel->blueScore(), 0);
    EXPECT_EQ(duel->pictures().size(), 2u);
}

TEST_F(DuelInputTest, TheMousesTwoPointersPlayBothEnds) {
    // Left button holds the fruit, the right button takes the star; motion moves the right
    // pointer (pressed last) up, and the left one stays where it is.
    feed({button(true, SDL_BUTTON_LEFT, {80, 240}), button(true, SDL_BUTTON_RIGHT, {240, 240}),
          motion({240, 280}), button(false, SDL_BUTTON_RIGHT, {240, 280})});
    advance(0.15);
    EXPECT_EQ(duel->redScore(), 3);
    EXPECT_TRUE(inPlay(fruit));
    // Now motion moves the left pointer, down to the blue end.
    feed({motion({80, 200}), button(false, SDL_BUTTON_LEFT, {80, 200})});
    advance(0.15);
    EXPECT_EQ(duel->blueScore(), 1);
    EXPECT_TRUE(duel->pictures().empty());
}
