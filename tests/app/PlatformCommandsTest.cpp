/*
 * Runs the application headless under a script driver and checks both directions of the platform
 * bridge: calls from the game going out, and replies coming back in. With the manual side the
 * script plays the platform and lists the calls it received; with the desktop side the application
 * answers by itself, using a secret file. Each test adjusts the options first and then calls
 * start(), which builds the application and the driver on top of it. Results are read from the
 * last JSON line the driver printed.
 */
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "GameScene/JavaBridge.h"
#include "app/Application.h"
#include "app/Options.h"
#include "app/PlatformCommands.h"
#include "app/ScriptDriver.h"
#include "engine/platform/Log.h"
#include "protocol/PlatformToken.h"
#include "support/GameTestEnv.h"

namespace {
// Drops the closing newline, then parses what follows the one before it. With a single line rfind
// finds nothing, and npos + 1 wraps to 0, so the whole text is taken.
Json::Value lastLine(const std::string& out) {
    std::string text = out.substr(0, out.size() - 1);
    Json::Value v;
    std::istringstream(text.substr(text.rfind('\n') + 1)) >> v;
    return v;
}
}  // namespace

class PlatformCommandsTest : public GameTestEnv {
  protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("sprout-platform-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        options.headless = true;
        options.resources = SPROUT_RESOURCES;
        options.writable = (dir / "w").string();
        options.platformSecret = (dir / "secret").string();
    }
    void TearDown() override {
        // The driver was built on a reference to the application, so it has to go first.
        driver.reset();
        app.reset();
        PlatformSide::install(nullptr);
        std::filesystem::remove_all(dir);
        GameTestEnv::TearDown();
    }
    void start() {
        app = std::make_unique<Application>(options);
        ASSERT_TRUE(app->start());
        driver = std::make_unique<ScriptDriver>(*app, out);
    }
    // The output stream is never emptied between commands, so the answer to this one is its last
    // line.
    Json::Value run(const std::string& line) {
        EXPECT_TRUE(driver->runLine(line)) << out.str();
        return lastLine(out.str());
    }

    std::filesystem::path dir;
    Options options;
    std::ostringstream out;
    std::unique_ptr<Application> app;
    std::unique_ptr<ScriptDriver> driver;
};

TEST_F(PlatformCommandsTest, ScriptPlaysTheJavaSideAndSeesTheCallsOut) {
    options.manualPlatform = true;
    start();
    Json::Value v = run("platform");
    EXPECT_EQ(v["side"], "manual");
    EXPECT_EQ(v["calls"].size(), 0u);

    // The blanks after the command are skipped, while the one inside the version text is kept.
    v = run("java-version   测试版 1.0");
    EXPECT_EQ(v["appVersion"], "测试版 1.0");
    v = run("java-login v1.someone.1.abc");  // the logo screen waits for no sign-in
    EXPECT_FALSE(v["delivered"].asBool());

    go360Login();
    guankashu(3, 5);
    v = run("platform");
    ASSERT_EQ(v["calls"].size(), 2u);
    EXPECT_EQ(v["calls"][0]["method"], "go360login");
    EXPECT_EQ(v["calls"][0]["args"].size(), 0u);
    EXPECT_EQ(v["calls"][1]["method"], "guankashu");
    EXPECT_EQ(v["calls"][1]["args"][0], 3);
    EXPECT_EQ(v["calls"][1]["args"][1], 5);
    // Calls the driver directly, because run() would count the refusal as a failure.
    EXPECT_FALSE(driver->runLine("platform extra"));
}

TEST_F(PlatformCommandsTest, DesktopSideSignsWithTheSecretFileItCreates) {
    start();
    EXPECT_EQ(run("platform")["side"], "desktop");
    struct stat st;
    ASSERT_EQ(stat(options.platformSecret.c_str(), &st), 0);
    // The mask leaves the permission bits, without the file type: only the owner may read and
    // write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(engine::Log::contains("platform secret"));

    getVersion();
    run("advance 0.02");
    EXPECT_EQ(run("state")["appVersion"], SPROUT_VERSION);
}

TEST_F(PlatformCommandsTest, UnreadableSecretLeavesTheDesktopSideUnsigned) {
    // A directory under the secret's name cannot be read as a file, whatever rights the test runs
    // with.
    std::filesystem::create_directories(dir / "secret");
    start();
    EXPECT_EQ(run("platform")["side"], "desktop");
    EXPECT_TRUE(engine::Log::contains("platform secret:"));
}
