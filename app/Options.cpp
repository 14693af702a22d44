/*
 * Turns the command line into an Options struct. parseOptions walks argv once from left to right,
 * writes each recognised flag straight into the struct and stops at the first bad one with a
 * message in `error`. Helpers turn text into checked values, and the one rule that spans two
 * options is tested after the loop, so the order of flags does not matter to it.
 */
#include "Options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// The trailing %c catches leftovers: "640x960" converts two items, "640x960x" three and "640x"
// one, so only a count of exactly 2 passes. `out` is written after every check, so a refused text
// leaves the old size in place.
bool parseFrame(const std::string& text, engine::Size& out) {
    int w = 0, h = 0;
    char tail = 0;
    if (sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w <= 0 || h <= 0 || w > 8192 ||
        h > 8192)
        return false;
    out = {static_cast<float>(w), static_cast<float>(h)};
    return true;
}
}  // namespace

const char* usageText() {
    return "usage: sprout [--headless] [--script FILE|-] [--fake-net] [--manual-platform]\n"
           "              [--login-server HOST:PORT] [--platform-secret FILE] [--account NAME]\n"
           "              [--resources DIR] [--writable DIR]\n"
           "              [--device android|small-phone|large-tablet] [--frame WxH]\n"
           "              [--frames N]\n";
}

// A repeated option overwrites the earlier value. On failure `o` keeps what was parsed before the
// bad flag, so callers must not use it then.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Captures `i` by reference: taking a value also moves the loop past it. The next word is
        // taken whatever it looks like, so `--script --headless` names a script "--headless".
        auto value = [&](std::string& dst) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            dst = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fake-net") {
            o.fakeNet = true;
        } else if (a == "--manual-platform") {
            o.manualPlatform = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still wins over the
            // help text.
            o.help = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--login-server") {
            if (!value(o.loginServer)) return false;
        } else if (a == "--platform-secret") {
            if (!value(o.platformSecret)) return false;
        } else if (a == "--account") {
            if (!value(o.account)) return false;
            // An empty name is refused because an empty `account` already stands for "not given".
            if (o.account.empty()) {
                error = "--account needs a name";
                return false;
            }
        } else if (a == "--resources") {
            if (!value(o.resources)) return false;
        } else if (a == "--writable") {
            if (!value(o.writable)) return false;
        } else if (a == "--device") {
            if (!value(v)) return false;
            auto kind = engine::parseDeviceKind(v);
            if (!kind) {
                error = "unknown device kind \"" + v + "\"";
                return false;
            }
            o.device = *kind;
        } else if (a == "--frame") {
            if (!value(v)) return false;
            if (!parseFrame(v, o.frame)) {
                error = "bad frame size \"" + v + "\" (expected WxH)";
                return false;
            }
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            long n = strtol(v.c_str(), &end, 10);
            // `end` must reach the terminator, so "12a" fails. A number too big for long comes
            // back clamped and fails the upper limit, which also keeps the cast to int below in
            // range.
            if (v.empty() || *end != 0 || n <= 0 || n > 1000000) {
                error = "bad frame count \"" + v + "\" (expected a positive number)";
                return false;
            }
            o.frames = static_cast<int>(n);
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    // `frames` above 0 means the option was given, since 0 itself is refused.
    if (o.frames > 0 && !o.script.empty()) {
        error = "--frames and --script do not go together";
        return false;
    }
    return true;
}
