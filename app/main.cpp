/*
 * Parses the options, starts the application and hands it to one of three ways of running: a
 * script, a headless loop or a window. A script wins over --headless. The exit status is 2 for a
 * bad command line or an unreadable script file, and 1 for a failed start or script command.
 */
#include <cstdio>
#include <fstream>
#include <iostream>

#include "Application.h"
#include "DesktopWindow.h"
#include "Options.h"
#include "ScriptDriver.h"
#include "engine/core/Director.h"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) {
        fprintf(stderr, "sprout: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options.help) {
        fputs(usageText(), stdout);
        return 0;
    }
    Application app(options);
    if (!app.start()) return 1;
    if (!options.script.empty()) {
        ScriptDriver driver(app, std::cout);
        if (options.script == "-") return driver.run(std::cin);
        std::ifstream in(options.script);
        if (!in) {
            fprintf(stderr, "sprout: cannot read script \"%s\"\n", options.script.c_str());
            return 2;
        }
        return driver.run(in);
    }
    if (options.headless) {
        // Without a script a headless game just runs until it ends, or for its frames.
        engine::Director* director = engine::Director::getInstance();
        // A frame count of 0 lifts the limit; with 3 the loop steps for i = 0, 1 and 2, unless the
        // game ends sooner.
        for (int i = 0; !director->hasEnded() && (options.frames == 0 || i < options.frames); ++i)
            app.step();
        if (options.frames > 0) {
            app.drawFrame();
            printf("{\"frames\":%d}\n", options.frames);
            fflush(stdout);
        }
        return 0;
    }
    return runWindow(app);
}
