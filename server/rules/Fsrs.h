// FSRS, the Free Spaced Repetition Scheduler: Jarrett Ye's stability-difficulty-retrievability
// memory model ("A Stochastic Shortest Path Algorithm for Optimizing Spaced Repetition
// Scheduling", KDD 2022; "Optimizing Spaced Repetition Schedule by Capturing the Dynamics of
// Memory", IEEE TKDE 2023), in its version 6 formulas with the 21 published default parameters
// of FSRS-6 (the ones ts-fsrs 5 and py-fsrs 6 ship).
//
// Reviews are scheduled in whole days with no same-day learning steps (the reference's
// "long-term" scheduler): a child plays a few minutes a day, not a session of flash cards, so
// every rating sets the next day it is due. Intervals are not fuzzed, so a schedule can be
// checked against the reference exactly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace server::rules::fsrs {

enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// FSRS-6 default parameters w0..w20.
constexpr std::array<double, 21> kDefaultWeights = {
    0.212,  1.2931, 2.3065, 8.2956, 6.4133, 0.8334, 3.0194, 0.001,  1.8722, 0.1666, 0.796,
    1.4835, 0.0614, 0.2629, 1.6483, 0.6014, 1.8729, 0.5425, 0.0912, 0.0658, 0.1542};

constexpr double kDefaultRetention = 0.9;
constexpr int kMaximumInterval = 36500;
// Stability is kept within these days.
constexpr double kLeastStability = 0.001;
constexpr double kMostStability = 36500;

struct Parameters {
    std::array<double, 21> w = kDefaultWeights;
    // The probability of recall at which a review falls due.
    double desiredRetention = kDefaultRetention;
};

// What the model knows of one character for one child.
struct Memory {
    double stability = 0;   // days until recall falls to 90 %
    double difficulty = 0;  // 1 (easy) .. 10 (hard)
};

// The probability of recall `elapsedDays` after the last review.
double retrievability(const Parameters& p, double elapsedDays, double stability);

// The memory after a review with `rating`, `elapsedDays` whole days after the previous one
// (nothing for the first review of the character).
Memory nextMemory(const Parameters& p, const std::optional<Memory>& before, int elapsedDays,
                  Rating rating);

struct Review {
    Memory memory;
    int intervalDays = 1;  // due this many days after the review
};

// A review as the scheduler answers it: the new memory and its interval. The four ratings'
// intervals are kept in order (again <= hard < good < easy), so a better answer never comes
// back sooner.
Review review(const Parameters& p, const std::optional<Memory>& before, int elapsedDays,
              Rating rating);

// The calendar day (UTC) of a time in Unix seconds; elapsed days are differences of these.
int64_t dayOf(int64_t unixSeconds);

}  // namespace server::rules::fsrs
