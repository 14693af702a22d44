/*
 * Drives a TouchDispatcher with made-up touches and checks who hears about them, in what order.
 * Two kinds of recording delegate share one journal of strings, so a single comparison covers the
 * delivery order across delegates as well as the calls themselves. Each test builds its own
 * dispatcher and journal, registers delegates with a priority (and a swallow flag for targeted
 * ones), feeds in touches as id and position, and compares the whole journal. A missing, extra or
 * misplaced call therefore fails the test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/TouchDispatcher.h"

namespace {
using namespace engine;

using Points = std::vector<std::pair<int, Vec2>>;

// Writes what it hears into a shared journal as "<name>:<phase><touch id>".
class Targeted : public TargetedTouchDelegate {
  public:
    // The journal is held by reference and must outlive the delegate. With claims left at true,
    // the delegate claims each touch it is offered.
    Targeted(std::string name, std::vector<std::string>& journal, bool claims = true)
        : name_(std::move(name)), journal_(journal), claims_(claims) {}
    bool touchBegan(Touch* t) override {
        note("b", t);
        // Runs after the journal entry and before the claim is returned, so a test can change the
        // dispatcher in the middle of a dispatch.
        if (onBegan) onBegan();
        return claims_;
    }
    void touchMoved(Touch* t) override { note("m", t); }
    void touchEnded(Touch* t) override { note("e", t); }
    void touchCancelled(Touch* t) override { note("c", t); }
    std::function<void()> onBegan;

  private:
    void note(const char* phase, Touch* t) {
        journal_.push_back(name_ + ":" + phase + std::to_string(t->getID()));
    }
    std::string name_;
    std::vector<std::string>& journal_;
    bool claims_;
};

class Standard : public StandardTouchDelegate {
  public:
    Standard(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    void touchesBegan(const std::vector<Touch*>& ts) override { note("B", ts); }
    void touchesMoved(const std::vector<Touch*>& ts) override { note("M", ts); }
    void touchesEnded(const std::vector<Touch*>& ts) override { note("E", ts); }

  private:
    // Joins the ids of one call into one entry: touches 1 and 2 delivered together would read
    // "std:B12", delivered separately "std:B1" and "std:B2".
    void note(const char* phase, const std::vector<Touch*>& ts) {
        std::string s = name_ + ":" + phase;
        for (Touch* t : ts) s += std::to_string(t->getID());
        journal_.push_back(s);
    }
    std::string name_;
    std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

TEST(TouchDispatcher, TargetedGoByPriorityAndNewestFirstAmongEquals) {
    TouchDispatcher td;
    Journal j;
    // None of them claims, so the touch travels the whole list even though each is registered as
    // swallowing.
    Targeted screen("screen", j, false), box("box", j, false), over("over", j, false),
        older("older", j, false), newer("newer", j, false);
    td.addTargetedDelegate(&screen, 0, true);
    td.addTargetedDelegate(&box, -128, true);
    td.addTargetedDelegate(&older, 5, true);
    td.addTargetedDelegate(&over, -129, true);
    td.addTargetedDelegate(&newer, 5, true);
    td.touchesBegan({{1, {10, 10}}});
    // Lower numbers come first: -129, -128, 0, then the two at 5, where the one added last goes
    // ahead.
    EXPECT_EQ(j, (Journal{"over:b1", "box:b1", "screen:b1", "newer:b1", "older:b1"}));
}

TEST(TouchDispatcher, SwallowingClaimerHidesTheTouchAndAloneGetsMovesAndEnds) {
    TouchDispatcher td;
    Journal j;
    Targeted box("box", j), screen("screen", j);
    Standard all("std", j);
    td.addTargetedDelegate(&screen, 0, true);
    // box sits ahead of screen and claims with swallow on, so neither screen nor the standard
    // delegate sees any phase of touch 1.
    td.addTargetedDelegate(&box, -129, true);
    td.addStandardDelegate(&all, 0);
    td.touchesBegan({{1, {0, 0}}});
    td.touchesMoved({{1, {5, 0}}});
    td.touchesEnded({{1, {6, 0}}});
    EXPECT_EQ(j, (Journal{"box:b1", "box:m1", "box:e1"}));
    EXPECT_EQ(td.activeTouches(), 0u);
}

TEST(TouchDispatcher, ClaimWithoutSwallowLetsOthersSeeTheTouch) {
    TouchDispatcher td;
    Journal j;
    Targeted first("first", j), second("second", j, false);
    Standard all("std", j);
    td.addTargetedDelegate(&first, -1, false);
    // second declines the touch, so its swallow flag has no effect and the standard delegate still
    // hears it. Having declined, second gets no move either.
    td.addTargetedDelegate(&second, 0, true);
    td.addStandardDelegate(&all, 0);
    td.touchesBegan({{1, {0, 0}}});
    td.touchesMoved({{1, {1, 1}}});
    EXPECT_EQ(j, (Journal{"first:b1", "second:b1", "std:B1", "first:m1", "std:M1"}));
}

TEST(TouchDispatcher, StandardDelegatesGetWhatWasNotSwallowed) {
    TouchDispatcher td;
    Journal j;
    // Claims only the first touch of each event.
    struct FirstOnly : Targeted {
        using Targeted::Targeted;
        bool touchBegan(Touch* t) override {
            // Called only for its journal entry. Its result is dropped, because it would claim
            // touch 2 as well.
            Targeted::touchBegan(t);
            return t->getID() == 1;
        }
    } firstOnly("t", j);
    Standard all("std", j);
    td.addTargetedDelegate(&firstOnly, 0, true);
    td.addStandardDelegate(&all, 0);
    td.touchesBegan({{1, {0, 0}}, {2, {5, 5}}});
    td.touchesEnded({{1, {0, 0}}, {2, {5, 5}}});
    // Touch 1 is swallowed, so the standard delegate's list holds touch 2 alone, at the start and
    // at the end. Both targeted calls come before the standard one.
    EXPECT_EQ(j, (Journal{"t:b1", "t:b2", "std:B2", "t:e1", "std:E2"}));
}

TEST(TouchDispatcher, DelegateRemovedDuringDispatchIsNotCalled) {
    TouchDispatcher td;
    Journal j;
    Targeted first("first", j, false), second("second", j, false);
    Standard all("std", j);
    // Runs inside touchesBegan, while second and all are still waiting for their turn.
    first.onBegan = [&] {
        td.removeDelegate(&second);
        td.removeDelegate(&all);
    };
    td.addTargetedDelegate(&first, -129, true);
    td.addTargetedDelegate(&second, 0, true);
    td.addStandardDelegate(&all, 0);
    td.touchesBegan({{1, {0, 0}}});
    EXPECT_EQ(j, (Journal{"first:b1"}));
    EXPECT_FALSE(td.isRegistered(&second));
}

TEST(TouchDispatcher, UnknownAndRepeatedTouchesAreIgnored) {
    TouchDispatcher td;
    Journal j;
    Targeted t("t", j);
    td.addTargetedDelegate(&t, 0, true);
    // Touch 7 never began, so its move and end leave no entry.
    td.touchesMoved({{7, {0, 0}}});
    td.touchesEnded({{7, {0, 0}}});
    td.touchesBegan({{1, {0, 0}}});
    // Touch 1 is still down, so a second start adds neither a journal entry nor an active touch.
    td.touchesBegan({{1, {3, 3}}});
    EXPECT_EQ(j, (Journal{"t:b1"}));
    EXPECT_EQ(td.activeTouches(), 1u);
}

TEST(TouchDispatcher, TouchCarriesStartPreviousAndCurrentLocation) {
    TouchDispatcher td;
    Journal j;
    struct Watch : Targeted {
        using Targeted::Targeted;
        void touchMoved(Touch* t) override {
            // Overwritten on each move, so the check sees the last one. Two moves are needed:
            // after the first, start and previous are both {1, 1}; after the second, previous has
            // moved on to {2, 2}.
            seen = {t->getStartLocation(), t->getPreviousLocation(), t->getLocation()};
        }
        std::vector<Vec2> seen;
    } w("w", j);
    td.addTargetedDelegate(&w, 0, true);
    td.touchesBegan({{1, {1, 1}}});
    td.touchesMoved({{1, {2, 2}}});
    td.touchesMoved({{1, {4, 3}}});
    EXPECT_EQ(w.seen, (std::vector<Vec2>{{1, 1}, {2, 2}, {4, 3}}));
}

TEST(TouchDispatcher, SwitchedOffDispatchDeliversNothing) {
    TouchDispatcher td;
    Journal j;
    Targeted t("t", j);
    td.addTargetedDelegate(&t, 0, true);
    td.setDispatchEvents(false);
    td.touchesBegan({{1, {0, 0}}});
    td.touchesEnded({{1, {0, 0}}});
    td.setDispatchEvents(true);
    // A new id shows that dispatch works again and that nothing of touch 1 was held back for
    // later.
    td.touchesBegan({{2, {0, 0}}});
    EXPECT_EQ(j, (Journal{"t:b2"}));
}

TEST(TouchDispatcher, ChangedPriorityTakesEffect) {
    TouchDispatcher td;
    Journal j;
    Targeted a("a", j, false), b("b", j, false);
    td.addTargetedDelegate(&a, 0, true);
    td.addTargetedDelegate(&b, 10, true);
    // Moves b from behind a (10 against 0) to in front of it (-10) without registering it again.
    td.setPriority(&b, -10);
    td.touchesBegan({{1, {0, 0}}});
    EXPECT_EQ(j, (Journal{"b:b1", "a:b1"}));
}

}  // namespace
