/*
 * Plays the Java side within the desktop process. Each call out is matched by method name; sign-in
 * and version answers are queued on the scheduler and come back through the same entry points the
 * Java side uses. The constructor fills in a missing account and clock, so invoke() can rely on
 * both.
 */
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "GameScene/JavaBridge.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/ui/MessageBox.h"
#include "protocol/PlatformToken.h"

using namespace engine;

namespace {
constexpr size_t kAccountLimit = 31;  // what a sign-in text may carry

// Asks the user database first, then the environment; an empty result makes desktopAccountName()
// fall back to "player".
std::string loginName() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    for (const char* var : {"USER", "LOGNAME"})
        if (const char* v = getenv(var); v && *v) return v;
    return "";
}

std::string joinArgs(const std::vector<int>& args) {
    std::string out;
    for (int a : args) out += " " + std::to_string(a);
    return out;
}
}  // namespace

std::string DesktopPlatformSide::desktopAccountName() {
    std::string login = loginName();
    return accountFor(login.empty() ? "player" : login);
}

std::string DesktopPlatformSide::accountFor(const std::string& name) {
    std::string account = "desktop-";
    for (char c : name) {
        // The prefix counts towards the limit: "desktop-" takes 8 of the 31 characters, which
        // leaves 23 for the name.
        if (account.size() == kAccountLimit) break;
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '_' || c == '-';
        // The test works on bytes, so a character that takes three bytes in UTF-8 becomes three
        // underscores.
        account.push_back(plain ? c : '_');
    }
    return account;
}

DesktopPlatformSide::DesktopPlatformSide(Settings settings) : settings_(std::move(settings)) {
    if (settings_.account.empty()) settings_.account = desktopAccountName();
    if (!settings_.now) settings_.now = [] { return static_cast<int64_t>(time(nullptr)); };
}

bool DesktopPlatformSide::invoke(const std::string& method, const std::string&,
                                 const std::vector<int>& args) {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (method == "go360login") {
        if (settings_.secret.empty()) {
            Log::line("desktop sign-in: no platform secret, nothing to sign");
            // True although no answer will follow: the result says that the method exists, not
            // that the sign-in succeeded.
            return true;
        }
        // The time passed is 600 seconds ahead of the clock: with now() at 1000 it is 1600.
        std::string token = makePlatformToken(settings_.account, settings_.now() + kSignInLifetime,
                                              settings_.secret);
        if (token.empty()) {
            Log::line("desktop sign-in: cannot sign for account \"%s\"", settings_.account.c_str());
            return true;
        }
        // The token is captured by value because this call has returned by the time the task runs.
        // Queuing also keeps the shown screen from receiving its answer while it is still inside
        // go360Login().
        scheduler->performInMainThread([token] { Setlogin(token); });
    } else if (method == "getVersion") {
        std::string version = settings_.version;
        scheduler->performInMainThread([version] { getandroidVersion(version); });
    } else if (method == "quitGame") {
        // A child presses Escape easily: the game ends only once the player confirms, as with
        // the Android side's quit dialog.
        MessageBox::ask("提示", "要退出游戏吗？", "退出", "继续",
                        [] { Director::getInstance()->end(); });
    } else if (method == "fenxiang" || method == "shiziliang" || method == "guankashu") {
        Log::line("desktop share: %s%s", method.c_str(), joinArgs(args).c_str());
    } else {
        // An unknown name is the one case that returns false; callStaticArgs() has recorded the
        // call by then.
        Log::line("desktop side has no method %s", method.c_str());
        return false;
    }
    return true;
}
