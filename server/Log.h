// One line per event on standard error. The last lines are also kept so that tests can check
// what was said. Session keys and secrets are never passed here.
#pragma once

#include <cstddef>
#include <string>

namespace server::log {

void line(const std::string& text);
bool contains(const std::string& text);
// Lines kept since the last clear() (at most the last 512).
size_t lineCount();
void clear();
// Silences standard error (tests and benchmarks); lines are still kept.
void setQuiet(bool quiet);

}  // namespace server::log
