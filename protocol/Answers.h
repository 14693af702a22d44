#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Answers about characters, as the game sends them for spaced review: each "id-kind-millis"
// followed by a comma, e.g. "12-1-900,13-3-2400,". The world's jigsaw sends them as "p4" of
// 2121 (one per tile), the picture and character drills as "p4" of 2111 (one per answer).
namespace protocol {

enum class AnswerKind {
    FirstTry = 1,   // right at the first try
    AfterMiss = 2,  // right after a wrong try
    Wrong = 3,
    Bought = 4,  // bought with fruit instead of answered
};

struct CharacterAnswer {
    int charId = 0;
    AnswerKind kind = AnswerKind::FirstTry;
    int millis = 0;  // 0 when not timed

    bool operator==(const CharacterAnswer& o) const {
        return charId == o.charId && kind == o.kind && millis == o.millis;
    }
};

// A request carries at most this many answers; a longer list is refused whole.
constexpr size_t kMostAnswers = 200;
// Times are cut to this (ten minutes): nobody needs more to tell slow from quick.
constexpr int kMostAnswerMillis = 600000;

std::string writeAnswers(const std::vector<CharacterAnswer>& answers);
// Nothing for anything but a list as writeAnswers makes it: plain decimal digits, a known kind,
// ids 1..99999, times 0..kMostAnswerMillis, at most kMostAnswers items. "" reads as no answers.
std::optional<std::vector<CharacterAnswer>> readAnswers(std::string_view text);

}  // namespace protocol
