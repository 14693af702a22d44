#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The calls between the game and the Java side of the application. Calls out go to static
// methods of the Java class "valmora/kestrin/pirovel360/SmS" and return at once; any answer comes
// back later, on the main thread, through the entry points below.

// One call the game made out to the Java side.
struct PlatformCall {
    std::string method;
    std::vector<int> args;
};

// The Java side as the game sees it. Every call out is recorded, whether or not the other side
// could take it, so that scripts can see what the game asked for.
class PlatformSide {
  public:
    virtual ~PlatformSide() = default;
    // "jni", "desktop" or "manual".
    virtual const char* kind() const = 0;

    // Calls the static method `method` whose signature takes exactly these int arguments and
    // returns nothing ("(II)V" for two). False, with one log line and nothing called or
    // recorded, when the signature does not fit; false too when the method cannot be reached.
    template <typename... Ints>
    bool callStatic(const std::string& method, const std::string& signature, Ints... args) {
        return callStaticArgs(method, signature, {static_cast<int>(args)...});
    }
    bool callStaticArgs(const std::string& method, const std::string& signature,
                        const std::vector<int>& args);
    const std::vector<PlatformCall>& calls() const { return calls_; }

    // The side in use; a manual one until another is installed.
    static PlatformSide* current();
    static void install(std::unique_ptr<PlatformSide> side);

  protected:
    virtual bool invoke(const std::string& method, const std::string& signature,
                        const std::vector<int>& args) = 0;

  private:
    std::vector<PlatformCall> calls_;
};

// Answers nothing: a script or a person plays the Java side through the entry points.
class ManualPlatformSide : public PlatformSide {
  public:
    const char* kind() const override { return "manual"; }

  protected:
    bool invoke(const std::string&, const std::string&, const std::vector<int>&) override {
        return true;
    }
};

// Stands in for the Java side on the desktop: the sign-in answers with a signed sign-in text
// that the reference login server verifies, the version with the build's version, quitting asks
// "要退出游戏吗？" (退出 ends the game, 继续 goes on) and sharing writes a log line. Answers arrive
// on the next frame, as they would from the Java side.
class DesktopPlatformSide : public PlatformSide {
  public:
    static constexpr int64_t kSignInLifetime = 600;  // seconds

    struct Settings {
        std::string secret;  // empty: the sign-in is not answered
        std::string version;
        std::string account;           // empty: desktopAccountName()
        std::function<int64_t()> now;  // Unix seconds; empty: the system clock
    };
    explicit DesktopPlatformSide(Settings settings);
    const char* kind() const override { return "desktop"; }
    const std::string& account() const { return settings_.account; }

    // "desktop-" and the login name, cut to what a sign-in text may carry.
    static std::string desktopAccountName();
    // "desktop-" and `name`, each character outside A-Z, a-z, 0-9, '_' and '-' made '_', cut
    // likewise: another child's account on the same desktop ("--account lele").
    static std::string accountFor(const std::string& name);

  protected:
    bool invoke(const std::string& method, const std::string& signature,
                const std::vector<int>& args) override;

  private:
    Settings settings_;
};

// The side that calls into the JVM the game was loaded into; nothing when there is none (the
// desktop game, or a build without JNI).
std::unique_ptr<PlatformSide> makeJniPlatformSide();

// Calls out.
void go360Login();
void quitgame();
void fenxiang();
void shiziliang(int n);
void guankashu(int chapter, int checkpoint);
void getVersion();

// What a checkpoint id shares: chapter (c - 1001) / 10 + 1, checkpoint (c - 1000) mod 10, or 10
// when that is 0.
struct GuankaShare {
    int chapter;
    int checkpoint;
};
GuankaShare guankashuFromCheckPoint(int checkPointId);

// Entry points, called on the main thread.
// Hands the sign-in text to the screen being shown when it waits for one (it is hidden and shown
// again first); otherwise the text is ignored with a log line. True when it was handed over.
bool Setlogin(const std::string& text);
// Stores the version text in GameData::appVersion.
void getandroidVersion(const std::string& text);
// Ends the director, which ends the application.
void exitApp();
