/*
 * Turns answer lists into their comma-ended text form and back. The writer clamps each time into
 * range and has no failure result. The reader takes items off the front one by one and gives up on
 * the whole text at the first bad one, so a caller gets a complete list or nothing.
 */
#include "protocol/Answers.h"

#include <algorithm>

namespace protocol {

namespace {

// Plain digits only, at most `most`.
std::optional<long> digits(std::string_view text, long most) {
    // Nine digits at most keep n below 1000000000, so the sum cannot overflow even where long has
    // 32 bits.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > most) return std::nullopt;
    return n;
}

}  // namespace

std::string writeAnswers(const std::vector<CharacterAnswer>& answers) {
    std::string out;
    for (const CharacterAnswer& a : answers) {
        out += std::to_string(a.charId) + '-' + std::to_string(static_cast<int>(a.kind)) + '-' +
               std::to_string(std::clamp(a.millis, 0, kMostAnswerMillis)) + ',';
    }
    return out;
}

std::optional<std::vector<CharacterAnswer>> readAnswers(std::string_view text) {
    std::vector<CharacterAnswer> out;
    while (!text.empty()) {
        size_t comma = text.find(',');
        if (comma == std::string_view::npos || out.size() == kMostAnswers) return std::nullopt;
        std::string_view item = text.substr(0, comma);
        text.remove_prefix(comma + 1);
        size_t a = item.find('-');
        // Without a first dash b becomes npos as well, so one test catches either dash missing. A
        // third dash stays in the last part, where digits refuses it.
        size_t b = a == std::string_view::npos ? a : item.find('-', a + 1);
        if (b == std::string_view::npos) return std::nullopt;
        std::optional<long> id = digits(item.substr(0, a), 99999);
        std::optional<long> kind = digits(item.substr(a + 1, b - a - 1), 4);
        std::optional<long> millis = digits(item.substr(b + 1), kMostAnswerMillis);
        if (!id || *id < 1 || !kind || *kind < 1 || !millis) return std::nullopt;
        out.push_back(
            {static_cast<int>(*id), static_cast<AnswerKind>(*kind), static_cast<int>(*millis)});
    }
    return out;
}

}  // namespace protocol
