/*
 * Registers the script command that looks a box up by name, builds it and hangs it on the shown
 * screen. Attaching comes after every check, so a failed command adds nothing to the screen.
 */
#include "BoxCommands.h"

#include "ScriptDriver.h"
#include "engine/core/Layer.h"
#include "kit/BoxRegistry.h"
#include "kit/ShownScreen.h"

using namespace engine;

namespace {
std::string boxNames() {
    std::string names;
    for (const kit::BoxEntry& entry : kit::boxRegistry())
        names += std::string(names.empty() ? "" : ", ") + entry.name;
    return names;
}
}  // namespace

void addBoxCommands(ScriptDriver& driver) {
    driver.addCommand("open", [&driver](const ScriptDriver::Args& a) {
        if (!driver.wantArgs(a, 1, 2)) return false;
        double value = 0;
        if (a.size() > 1 && !driver.number(a[1], value)) return false;
        const kit::BoxEntry* entry = kit::findBox(a[0]);
        if (!entry) return driver.fail("no box called \"" + a[0] + "\" (" + boxNames() + ")");
        Node* screen = kit::shownScreen();
        if (!screen) return driver.fail("no screen is running");
        // Without a second argument the value is 0; a fraction is cut toward zero, so 2.9 builds
        // with 2.
        Node* box = entry->build(static_cast<int>(value));
        if (!box) return driver.fail("the " + a[0] + " box could not be built");
        screen->addChild(box, entry->z);
        Json::Value v;
        v["box"] = a[0];
        driver.reply(v);
        return true;
    });
}
