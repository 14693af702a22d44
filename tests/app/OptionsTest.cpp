/*
 * Runs the command-line parser over small argument lists to check which values the frame count
 * accepts, and that a refusal comes with a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// The argv entries point into the strings of args, which is taken by value so that it can be
// changed and lives until the parser returns. The program name fills slot 0, as in a real argv.
bool parse(std::vector<std::string> args, Options& out, std::string& error) {
    args.insert(args.begin(), "sprout");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(Options, FramesTakesAPositiveCount) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int frames;
    };
    // Without the option the count stays 0, which is why 0 cannot be asked for. 99999999999 does
    // not fit a 32-bit int and has to be refused, not cut down.
    const Case cases[] = {
        {{}, true, 0},
        {{"--frames", "1"}, true, 1},
        {{"--headless", "--frames", "120"}, true, 120},
        {{"--frames", "0"}, false, 0},
        {{"--frames", "-3"}, false, 0},
        {{"--frames", "2x"}, false, 0},
        {{"--frames", ""}, false, 0},
        {{"--frames", "99999999999"}, false, 0},
        {{"--frames"}, false, 0},
        // A script decides for itself when the run ends.
        {{"--frames", "1", "--script", "-"}, false, 0},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        std::string what = c.args.empty() ? "(none)" : c.args.back();
        ASSERT_EQ(parse(c.args, o, error), c.ok) << what << ": " << error;
        if (c.ok) {
            EXPECT_EQ(o.frames, c.frames) << what;
        } else {
            EXPECT_FALSE(error.empty()) << what;
        }
    }
}

}  // namespace
