#include "Log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace server::log {

namespace {

constexpr size_t kKept = 512;

std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::deque<std::string>& kept() {
    static std::deque<std::string> lines;
    return lines;
}
std::atomic<bool> quiet{false};

}  // namespace

void line(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock());
    if (!quiet) std::fprintf(stderr, "sprout-server: %s\n", text.c_str());
    kept().push_back(text);
    if (kept().size() > kKept) kept().pop_front();
}

bool contains(const std::string& text) {
    std::lock_guard<std::mutex> guard(lock());
    for (const std::string& l : kept()) {
        if (l.find(text) != std::string::npos) return true;
    }
    return false;
}

size_t lineCount() {
    std::lock_guard<std::mutex> guard(lock());
    return kept().size();
}

void clear() {
    std::lock_guard<std::mutex> guard(lock());
    kept().clear();
}

void setQuiet(bool q) {
    quiet = q;
}

}  // namespace server::log
