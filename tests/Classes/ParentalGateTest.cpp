// The grown-ups' gate: held for its two seconds it lets the purchase or the share through; let
// go early it empties and lets nothing through; its cross goes back; nothing under it reacts.
#include <gtest/gtest.h>

#include "kit/ParentalGate.h"
#include "support/ScreenTestEnv.h"

using namespace engine;
using kit::ParentalGate;

class ParentalGateTest : public ScreenTestEnv {
  protected:
    ParentalGate* openGate() {
        host_ = openHost();
        ParentalGate* gate = ParentalGate::open([this] { ++passed_; }, [this] { ++cancelled_; });
        step();
        return gate;
    }
    Vec2 centreOf(const char* name) {
        Node* n = named(name);
        const Size& s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    TouchDispatcher* touches() { return Director::getInstance()->getTouchDispatcher(); }
    HostScreen* host_ = nullptr;
    int passed_ = 0, cancelled_ = 0;
};

TEST_F(ParentalGateTest, HeldForTwoSecondsItLetsThroughOnceAndCloses) {
    ASSERT_NE(openGate(), nullptr);
    // It often opens over a box that holds the game: the hold counts all the same.
    Director::getInstance()->pause();
    Vec2 p = centreOf(ParentalGate::kHoldName);
    touches()->touchesBegan({{1, p}});
    advance(1.0);
    ASSERT_NE(ParentalGate::current(), nullptr);
    EXPECT_NEAR(ParentalGate::current()->progress(), 0.5f, 0.02f);
    EXPECT_EQ(passed_, 0);
    advance(1.05);
    EXPECT_EQ(passed_, 1);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    touches()->touchesEnded({{1, p}});
    advance(3);
    EXPECT_EQ(passed_, 1);
    EXPECT_EQ(cancelled_, 0);
    EXPECT_EQ(host_->presses, 0);
}

TEST_F(ParentalGateTest, LetGoEarlyTheRingEmptiesAndTheHoldStartsAgain) {
    ASSERT_NE(openGate(), nullptr);
    Vec2 p = centreOf(ParentalGate::kHoldName);
    touches()->touchesBegan({{1, p}});
    advance(1.9);
    touches()->touchesEnded({{1, p}});
    step();
    ASSERT_NE(ParentalGate::current(), nullptr);
    EXPECT_EQ(ParentalGate::current()->progress(), 0.0f);
    // Taps, however many, add nothing up.
    for (int i = 0; i < 5; ++i) tap(p.x, p.y);
    advance(3);
    EXPECT_EQ(passed_, 0);
    ASSERT_NE(ParentalGate::current(), nullptr);
    holdParentalGate();
    EXPECT_EQ(passed_, 1);
}

TEST_F(ParentalGateTest, TheCrossGoesBackAndNothingUnderTheGateReacts) {
    ASSERT_NE(openGate(), nullptr);
    // A tap beside the card, on the host's button: the gate claims it.
    tap(5, 5);
    EXPECT_EQ(host_->presses, 0);
    tapNode(named(ParentalGate::kCancelName));
    EXPECT_EQ(cancelled_, 1);
    EXPECT_EQ(passed_, 0);
    EXPECT_EQ(ParentalGate::current(), nullptr);
    tap(5, 5);
    EXPECT_EQ(host_->presses, 1);
}

TEST_F(ParentalGateTest, ItAsksForAGrownUpAloudAndOnlyOneOpensAtATime) {
    ParentalGate* gate = openGate();
    ASSERT_NE(gate, nullptr);
    bool said = false;
    for (const auto& r : AudioEngine::getInstance()->requests())
        said |= r.kind == "voice" && r.name == "voice/parental_gate.ogg";
    EXPECT_TRUE(said);
    EXPECT_EQ(ParentalGate::open([this] { passed_ += 10; }), gate);
    holdParentalGate();
    EXPECT_EQ(passed_, 1);
}
