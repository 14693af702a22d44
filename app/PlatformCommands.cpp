/*
 * Gives scripts their commands for the Java side and chooses which implementation of that side the
 * run uses. installPlatformSide installs exactly one PlatformSide, and the `platform` command
 * later reports from whichever is current, so one has to be in place before that command runs. The
 * handlers hold the driver by reference and live in its own command table.
 */
#include "PlatformCommands.h"

#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "Options.h"
#include "ScriptDriver.h"
#include "engine/platform/Log.h"
#include "protocol/PlatformToken.h"

void addPlatformCommands(ScriptDriver& d) {
    d.addCommand("java-login", [&d](const ScriptDriver::Args&) {
        Json::Value v;
        v["delivered"] = Setlogin(d.rest());
        d.reply(v);
        return true;
    });
    d.addCommand("java-version", [&d](const ScriptDriver::Args&) {
        getandroidVersion(d.rest());
        Json::Value v;
        // Read back from GameData after the call, so the answer shows what the game now holds and
        // not an echo of the input.
        v["appVersion"] = GameData::SharedGameData()->appVersion;
        d.reply(v);
        return true;
    });
    d.addCommand("platform", [&d](const ScriptDriver::Args& a) {
        if (!d.wantArgs(a, 0, 0)) return false;
        PlatformSide* side = PlatformSide::current();
        Json::Value v;
        v["side"] = side->kind();
        // Set up front so that a run with no calls answers [] and not null.
        v["calls"] = Json::arrayValue;
        for (const PlatformCall& c : side->calls()) {
            Json::Value call;
            call["method"] = c.method;
            call["args"] = Json::arrayValue;
            for (int arg : c.args) call["args"].append(arg);
            v["calls"].append(call);
        }
        d.reply(v);
        return true;
    });
}

void installPlatformSide(const Options& options) {
    // A JNI side comes first, even when --manual-platform was given.
    if (auto jni = makeJniPlatformSide()) {
        PlatformSide::install(std::move(jni));
        return;
    }
    if (options.manualPlatform) {
        PlatformSide::install(std::make_unique<ManualPlatformSide>());
        return;
    }
    DesktopPlatformSide::Settings settings;
    settings.version = SPROUT_VERSION;
    if (!options.account.empty())
        settings.account = DesktopPlatformSide::accountFor(options.account);
    std::string path =
        options.platformSecret.empty() ? defaultPlatformSecretPath() : options.platformSecret;
    // A secret that cannot be loaded is only logged; the desktop side is installed all the same
    // and the run goes on.
    std::string error;
    if (!loadPlatformSecret(path, settings.secret, error))
        engine::Log::line("platform secret: %s", error.c_str());
    PlatformSide::install(std::make_unique<DesktopPlatformSide>(std::move(settings)));
}
