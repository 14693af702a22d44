#pragma once
#include <string>
#include <vector>

namespace engine {

// The platform log: one line per call, to standard error. The last lines are kept so that
// tests can check that a failure was reported.
class Log {
  public:
    static void line(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
    static const std::vector<std::string>& recent();
    static void clearRecent();
    static bool contains(const std::string& fragment);
    // Tests silence the echo to standard error; the lines are still kept.
    static void setEcho(bool echo);
};

}  // namespace engine
