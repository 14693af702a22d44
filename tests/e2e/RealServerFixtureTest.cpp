// The fixture of the tests against the reference server: a failed driver command ends the test
// there, and neither a server nor a folder outlives the test, however the test process ends.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/RealServer.h"

namespace {

// True once `pid` is gone (or only a zombie waiting for its new parent).
bool goneWithin(pid_t pid, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (kill(pid, 0) != 0) return true;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string field;
        for (int i = 0; i < 3 && stat >> field; ++i) {
        }
        if (field == "Z") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

class RealServerFixtureTest : public RealServerFixture {};

TEST_F(RealServerFixtureTest, AFailedCommandEndsTheTestAndTheFolderGoesWithIt) {
    startServer("sprout-fixture");
    ASSERT_FALSE(HasFatalFailure());
    game_ = std::make_unique<LiveGame>(flags_);
    bool stopped = false;
    EXPECT_NONFATAL_FAILURE(
        {
            try {
                run("expect-screen NoSuchScreen");
                run("advance 1");  // never reached
            } catch (const DriverCommandFailed& e) {
                stopped =
                    std::string(e.what()).find("expect-screen NoSuchScreen") != std::string::npos;
            }
        },
        "expect-screen NoSuchScreen");
    EXPECT_TRUE(stopped);
    // The game has exited on the failed command; a command now is refused, not a SIGPIPE.
    EXPECT_TRUE(game_->run("advance 1").isNull());

    const std::string dir = dir_;
    ASSERT_TRUE(std::filesystem::exists(dir));
    TearDown();
    EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST(RealServerChildren, AServerEndsWithATestProcessThatDies) {
    char folder[] = "/tmp/sprout-orphan-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // A test process that dies without its destructors.
        close(report[0]);
        ServerProcess server(std::string(folder) + "/data", std::string(folder) + "/secret");
        pid_t pid = server.up() ? server.pid() : -1;
        if (write(report[1], &pid, sizeof pid) != sizeof pid) _exit(1);
        _exit(0);
    }
    close(report[1]);
    pid_t server = -1;
    ASSERT_EQ(read(report[0], &server, sizeof server), static_cast<ssize_t>(sizeof server));
    close(report[0]);
    waitpid(test, nullptr, 0);
    ASSERT_GT(server, 0);
    EXPECT_TRUE(goneWithin(server, std::chrono::seconds(10)));
    if (kill(server, 0) == 0) kill(server, SIGKILL);
    std::filesystem::remove_all(folder);
}
