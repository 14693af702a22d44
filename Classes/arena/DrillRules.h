#pragma once
#include <cstdint>
#include <vector>

// The rules the arena games share, free of any screen so that each can be checked alone.

// The four places around the centre of play, numbered as the centre picture's tag counts them
// (tag 100 + place).
enum class SwipePlace { None = 0, Left = 1, Bottom = 2, Right = 3, Top = 4 };

// A swipe of (dx, dy) touch units: horizontal when |dx| > |dy| (so |dx| = |dy| is vertical),
// and only beyond 30 units; a shorter one goes nowhere.
SwipePlace swipePlace(float dx, float dy);

// Whether a touch that ends at `now` lets the player swipe again after a short swipe: more
// than 599 ms since the last touch ended and more than 1500 ms since the picture came.
bool swipeAllowedAgain(int64_t now, int64_t lastTouchEnd, int64_t appearTime);

struct ScoringRules {
    int goodPts, goodMs, perfectPts, perfectMs, comboPts, comboMs;
};

// The score of one correct answer that took `ms`. The tests are strict: an answer of exactly
// perfectMs is good, not perfect.
struct Answer {
    enum Grade { Slow, Good, Perfect } grade = Slow;
    int points = 0;       // added to the score
    int shownPoints = 0;  // the "+N" popup: points of the grade and the combo, not the slow 1
    bool combo = false;   // the answer extends the combo
};
Answer scoreAnswer(const ScoringRules& rules, int64_t ms);

// The bar's fall per second, in percent: 100 / duration, or the whole-number quotient of 100
// by the whole-number duration where the member says so.
double barDrain(double duration, bool wholeNumber);
// The bar after bought extra time, in percent (whole-number arithmetic likewise).
double barAfterExtraTime(int buffSeconds, double duration, bool wholeNumber);
// One tick of the time: the bar falls by the drain; true when the time was already up before
// the tick (the bar below 1 percent).
bool barTick(float& percent, double drain);

// Four distinct picture indices 0..5 for the left, bottom, right and top places, each drawn
// again until it differs from the ones before, from `draw(low, high)`.
template <typename Draw>
std::vector<int> fourDistinct(Draw draw) {
    std::vector<int> picked;
    while (picked.size() < 4) {
        int k = draw(0, 5);
        bool used = false;
        for (int p : picked) used = used || p == k;
        if (!used) picked.push_back(k);
    }
    return picked;
}

// The Schulte shuffle: for each cell 1..n², a number 1..n² drawn again until it is unused;
// returns the number placed in each cell (index 0 is cell 1).
template <typename Draw>
std::vector<int> shulteShuffle(int n, Draw draw) {
    int cells = n * n;
    std::vector<bool> used(cells + 1, false);
    std::vector<int> numberAt;
    for (int i = 1; i <= cells; ++i) {
        int k;
        do {
            k = draw(1, cells);
        } while (k < 1 || k > cells || used[k]);
        used[k] = true;
        numberAt.push_back(k);
    }
    return numberAt;
}
