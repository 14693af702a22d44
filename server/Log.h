// One line per event on standard error. The last lines are also kept so that tests can check
// what was said. Session keys and secrets are never passed here. A line is written escaped
// (control characters and bytes that are not UTF-8 as \xNN) and cut to kMostLineBytes, so a
// request can neither forge a line nor flood the log.
#pragma once

#include <cstddef>
#include <string>

namespace server::log {

constexpr size_t kMostLineBytes = 400;
constexpr size_t kMostFieldBytes = 40;

void line(const std::string& text);
// A text that came from a client, for a line: escaped and cut to `most` bytes ("..." marks a
// cut), so it stays short and on its one line.
std::string field(const std::string& text, size_t most = kMostFieldBytes);
bool contains(const std::string& text);
// How many kept lines hold `text`.
size_t count(const std::string& text);
// Lines kept since the last clear() (at most the last 512).
size_t lineCount();
void clear();
// Silences standard error (tests and benchmarks); lines are still kept.
void setQuiet(bool quiet);

}  // namespace server::log
