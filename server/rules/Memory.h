// Each child's memory of each character: the FSRS state (stability, difficulty), the last
// review and the day it is due, one row per role and character in `character_memory`.
//
// Every answer about a character goes through recordAnswers(): the checkpoint settlement (the
// characters shown and learned), the world's jigsaw (each tile) and the arena's picture and
// character drills (each answer). A later activity (stroke tracing) records its answers the
// same way: turn each into an Answer and call recordAnswers() in its request.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "rules/Fsrs.h"

namespace server {
class Config;
class Transaction;
}  // namespace server

namespace server::rules {

// What the child did with one character.
struct Answer {
    enum class Kind {
        FirstTry,   // right at the first try
        AfterMiss,  // right after a wrong try
        Wrong,      // wrong
        Bought,     // not answered: bought with fruit
    };
    int charId = 0;
    Kind kind = Kind::FirstTry;
    int millis = 0;  // how long the answer took; 0 when not timed
};

// The settings in server.xml: "desiredRetention" (0.9), "reviewsPerDay" (20), "slowAnswerMs"
// (a right answer slower than this rates Hard; 5000).
struct MemorySettings {
    fsrs::Parameters fsrs;
    int reviewsPerDay = 20;
    int slowAnswerMs = 5000;
};
MemorySettings memorySettings(const Config& config);

// First-try right: Good; right after a miss or slow: Hard; wrong or bought: Again.
fsrs::Rating ratingOf(const Answer& answer, const MemorySettings& settings);

// One review per character of `answers` (several answers about one character in a request
// count as one, rated by the worst). Invalid character ids are skipped. False when the store
// refused.
bool recordAnswers(Transaction& tx, const Config& config, int64_t roleId,
                   const std::vector<Answer>& answers, int64_t now);

// The characters due today (due on or before today's day), the least likely recalled now
// first (then the longest due), at most as many as today's reviews left (reviewsPerDay less
// the due characters already reviewed today), and with ids in [first, last].
std::vector<int> dueToday(Transaction& tx, const Config& config, int64_t roleId, int64_t now,
                          int first = 1, int last = 500);

// The two statements dueToday() runs, for the test of their query plans: the due characters
// already reviewed today (?1 role, ?2 day) and those due before a time (?1 role, ?2 time).
namespace memory_sql {
extern const std::string_view kReviewedToday;
extern const std::string_view kDueBefore;
}  // namespace memory_sql

// How many reviews the child is shown today (the number dueToday lists for all characters),
// which replies that change it carry for the hub's badge.
int dueTodayCount(Transaction& tx, const Config& config, int64_t roleId, int64_t now);

// Characters the child has met whose probability of recall is below `threshold` now (the
// parent's "shaky" ones), weakest first, with the probability in percent.
struct Shaky {
    int charId = 0;
    int percent = 0;
};
std::vector<Shaky> shakyCharacters(Transaction& tx, const Config& config, int64_t roleId,
                                   int64_t now, double threshold = 0.7);

// Reviews falling due on each of the seven days from today (today counts the overdue ones).
std::array<int, 7> weekForecast(Transaction& tx, int64_t roleId, int64_t now);

}  // namespace server::rules
