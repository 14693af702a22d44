#include "rules/Fsrs.h"

#include <algorithm>
#include <cmath>

namespace server::rules::fsrs {

namespace {

double clamp(double v, double lo, double hi) {
    return std::min(std::max(v, lo), hi);
}

// The forgetting curve R(t, S) = (1 + factor * t / S) ^ -decay, with factor chosen so that
// R(S, S) = 0.9.
double decayOf(const Parameters& p) {
    return -p.w[20];
}

double factorOf(const Parameters& p) {
    return std::exp(std::log(0.9) / decayOf(p)) - 1;
}

double initialStability(const Parameters& p, Rating g) {
    return std::max(p.w[static_cast<size_t>(g) - 1], 0.1);
}

double initialDifficulty(const Parameters& p, Rating g) {
    return p.w[4] - std::exp((static_cast<int>(g) - 1) * p.w[5]) + 1;
}

double nextDifficulty(const Parameters& p, double d, Rating g) {
    double delta = -p.w[6] * (static_cast<int>(g) - 3);
    // Linear damping: the step shrinks as difficulty nears its ceiling.
    double next = d + delta * (10 - d) / 9;
    // Mean reversion towards the difficulty of a first "easy".
    double reverted = p.w[7] * initialDifficulty(p, Rating::Easy) + (1 - p.w[7]) * next;
    return clamp(reverted, 1, 10);
}

double recallStability(const Parameters& p, double d, double s, double r, Rating g) {
    double hardPenalty = g == Rating::Hard ? p.w[15] : 1;
    double easyBonus = g == Rating::Easy ? p.w[16] : 1;
    double grown = s * (1 + std::exp(p.w[8]) * (11 - d) * std::pow(s, -p.w[9]) *
                                (std::exp((1 - r) * p.w[10]) - 1) * hardPenalty * easyBonus);
    return clamp(grown, kLeastStability, kMostStability);
}

double forgetStability(const Parameters& p, double d, double s, double r) {
    double after = p.w[11] * std::pow(d, -p.w[12]) * (std::pow(s + 1, p.w[13]) - 1) *
                   std::exp((1 - r) * p.w[14]);
    after = clamp(after, kLeastStability, kMostStability);
    // A lapse never raises stability.
    return std::min(std::max(s, kLeastStability), after);
}

int intervalFor(const Parameters& p, double stability) {
    double modifier = (std::pow(p.desiredRetention, 1 / decayOf(p)) - 1) / factorOf(p);
    double days = std::round(stability * modifier);
    return static_cast<int>(clamp(days, 1, kMaximumInterval));
}

}  // namespace

double retrievability(const Parameters& p, double elapsedDays, double stability) {
    if (stability <= 0) return 0;
    return std::pow(1 + factorOf(p) * std::max(elapsedDays, 0.0) / stability, decayOf(p));
}

Memory nextMemory(const Parameters& p, const std::optional<Memory>& before, int elapsedDays,
                  Rating g) {
    if (!before || before->stability <= 0) {
        return Memory{initialStability(p, g), clamp(initialDifficulty(p, g), 1, 10)};
    }
    double d = clamp(before->difficulty, 1, 10);
    double s = std::max(before->stability, kLeastStability);
    double r = retrievability(p, std::max(elapsedDays, 0), s);
    double next = g == Rating::Again ? forgetStability(p, d, s, r) : recallStability(p, d, s, r, g);
    return Memory{next, nextDifficulty(p, d, g)};
}

Review review(const Parameters& p, const std::optional<Memory>& before, int elapsedDays,
              Rating rating) {
    int again = intervalFor(p, nextMemory(p, before, elapsedDays, Rating::Again).stability);
    int hard = intervalFor(p, nextMemory(p, before, elapsedDays, Rating::Hard).stability);
    int good = intervalFor(p, nextMemory(p, before, elapsedDays, Rating::Good).stability);
    int easy = intervalFor(p, nextMemory(p, before, elapsedDays, Rating::Easy).stability);
    again = std::min(again, hard);
    hard = std::max(hard, again + 1);
    good = std::max(good, hard + 1);
    easy = std::max(easy, good + 1);
    int interval = rating == Rating::Again  ? again
                   : rating == Rating::Hard ? hard
                   : rating == Rating::Good ? good
                                            : easy;
    return Review{nextMemory(p, before, elapsedDays, rating), interval};
}

int64_t dayOf(int64_t unixSeconds) {
    // Floor division, so times before 1970 still fall on their own day.
    return unixSeconds >= 0 ? unixSeconds / 86400 : -((-unixSeconds + 86399) / 86400);
}

}  // namespace server::rules::fsrs
