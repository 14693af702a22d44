/*
 * Formats each message into a fixed buffer, echoes it to standard error unless silenced, and
 * stores it in one process-wide list that the query methods read.
 */
#include "engine/platform/Log.h"

#include <cstdarg>
#include <cstdio>

namespace engine {
namespace {
constexpr size_t kKept = 256;
struct LogState {
    std::vector<std::string> lines;
    bool echo = true;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Log::line(const char* fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    LogState& s = state();
    if (s.echo) fprintf(stderr, "[sprout] %s\n", buf);
    // The oldest line makes room, so the 257th message pushes out the first and the list never
    // exceeds kKept.
    if (s.lines.size() >= kKept) s.lines.erase(s.lines.begin());
    s.lines.emplace_back(buf);
}

const std::vector<std::string>& Log::recent() {
    return state().lines;
}
void Log::clearRecent() {
    state().lines.clear();
}
bool Log::contains(const std::string& fragment) {
    for (const auto& l : state().lines)
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}
void Log::setEcho(bool echo) {
    state().echo = echo;
}

}  // namespace engine
