#pragma once
#include <string>

#include "engine/core/Geometry.h"
#include "engine/platform/Device.h"

struct Options {
    bool headless = false;
    std::string script;  // "-" for standard input
    bool fakeNet = false;
    bool manualPlatform = false;
    std::string loginServer;
    std::string platformSecret;  // empty: the default file in the data directory
    std::string account;         // the desktop sign-in's name; empty: the login name
    std::string resources;
    std::string writable;
    engine::DeviceKind device = engine::DeviceKind::Android;
    engine::Size frame{640, 960};
    // When set, the run ends after this many frames, the last one drawn, and prints one line
    // then (start-up timing and smoke runs); 0 runs until the game ends.
    int frames = 0;
    bool help = false;
};

// False with a message in `error` when the command line is wrong.
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
const char* usageText();
