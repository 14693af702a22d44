/*
 * Turns touch distances, clock readings and the bar's state into decisions for the drills. The
 * functions keep no state: the caller passes every value in and, for barTick, owns the percentage
 * that is changed.
 */
#include "arena/DrillRules.h"

#include <cmath>

namespace {
constexpr float kLeastSwipe = 30;
constexpr int64_t kTouchGap = 599;
constexpr int64_t kSincePicture = 1500;
}  // namespace

SwipePlace swipePlace(float dx, float dy) {
    if (std::fabs(dx) > std::fabs(dy)) {
        if (dx < -kLeastSwipe) return SwipePlace::Left;
        if (dx > kLeastSwipe) return SwipePlace::Right;
        return SwipePlace::None;
    }
    if (dy < -kLeastSwipe) return SwipePlace::Bottom;
    if (dy > kLeastSwipe) return SwipePlace::Top;
    return SwipePlace::None;
}

bool swipeAllowedAgain(int64_t now, int64_t lastTouchEnd, int64_t appearTime) {
    return now - lastTouchEnd > kTouchGap && now - appearTime > kSincePicture;
}

Answer scoreAnswer(const ScoringRules& r, int64_t ms) {
    Answer a;
    if (ms < r.perfectMs) {
        a.grade = Answer::Perfect;
        a.points = a.shownPoints = r.perfectPts;
    } else if (ms < r.goodMs) {
        a.grade = Answer::Good;
        a.points = a.shownPoints = r.goodPts;
    } else {
        // A slow answer scores 1, which the popup leaves out; with a combo worth 5 it adds 6 and
        // shows 5.
        a.points = 1;
    }
    if (ms < r.comboMs) {
        a.combo = true;
        a.points += r.comboPts;
        a.shownPoints += r.comboPts;
    }
    return a;
}

double barDrain(double duration, bool wholeNumber) {
    if (wholeNumber) {
        int d = static_cast<int>(duration);
        return d > 0 ? 100 / d : 0;
    }
    return duration > 0 ? 100.0 / duration : 0;
}

double barAfterExtraTime(int buffSeconds, double duration, bool wholeNumber) {
    if (wholeNumber) {
        int d = static_cast<int>(duration);
        // Multiplying first keeps the fraction: 10 s of 30 give 1000 / 30 = 33, not 10 * 3 = 30.
        return d > 0 ? buffSeconds * 100 / d : 0;
    }
    return duration > 0 ? buffSeconds * 100.0 / duration : 0;
}

bool barTick(float& percent, double drain) {
    // Read before the fall, so the end comes a tick after the bar empties: 1 with a drain of 3
    // goes to 0 and returns false, the next tick returns true.
    bool up = percent < 1;
    double next = percent - drain;
    percent = static_cast<float>(next < 0 ? 0 : next);
    return up;
}
