/*
 * Checks signed platform tokens and the shared secret behind them. A token is four parts joined by
 * dots: v1, an account name, an expiry and a 64-digit hex code that depends on the other parts and
 * on the secret. The token tests take one good token, then alter a part, the clock or the secret
 * and expect a refusal. The secret tests work on real files in a temporary directory, and the last
 * test changes the process environment and puts it back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "protocol/PlatformToken.h"

namespace {
const std::string kSecret = "0123456789abcdef";
constexpr int64_t kExpiry = 1'700'000'600;
// This is the last moment at which the token is still good, as a clock equal to the expiry already
// fails.
constexpr int64_t kBefore = kExpiry - 1;

std::string token() {
    return makePlatformToken("desktop-amy", kExpiry, kSecret);
}

// Swaps the part at a zero-based index and keeps its neighbours. For index 2 in
// v1.desktop-amy.1700000600.mac, start goes 0, 3, 15 and end is the dot at 25. The text must hold
// at least index dots, because a failed find gives npos and adding 1 wraps to 0.
std::string replacePart(const std::string& text, int index, const std::string& part) {
    size_t start = 0;
    for (int i = 0; i < index; ++i) start = text.find('.', start) + 1;
    size_t end = text.find('.', start);
    return text.substr(0, start) + part + (end == std::string::npos ? "" : text.substr(end));
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(PlatformToken, GoodTokenVerifiesAndNamesTheAccount) {
    std::string t = token();
    EXPECT_EQ(t.rfind("v1.desktop-amy.1700000600.", 0), 0u) << t;
    EXPECT_EQ(t.size(), std::string("v1.desktop-amy.1700000600.").size() + 64);
    std::string account = "unchanged";
    ASSERT_TRUE(verifyPlatformToken(t, kSecret, kBefore, account));
    EXPECT_EQ(account, "desktop-amy");
}

TEST(PlatformToken, TamperedExpiredOrForeignTokensFail) {
    std::string t = token();
    std::string mac = t.substr(t.rfind('.') + 1);
    std::string flipped = mac;
    // Swapping one hex digit for another keeps the code well formed, so its value fails and not
    // its format.
    flipped[10] = flipped[10] == 'a' ? 'b' : 'a';
    struct Case {
        const char* what;
        std::string text;
        std::string secret;
        int64_t now;
    };
    const Case cases[] = {
        {"account", replacePart(t, 1, "desktop-bob"), kSecret, kBefore},
        {"expiry", replacePart(t, 2, "1800000000"), kSecret, kBefore},
        {"mac", replacePart(t, 3, flipped), kSecret, kBefore},
        {"version", replacePart(t, 0, "v2"), kSecret, kBefore},
        {"at expiry", t, kSecret, kExpiry},
        {"after expiry", t, kSecret, kExpiry + 3600},
        {"wrong secret", t, kSecret + "x", kBefore},
        {"empty secret", t, "", kBefore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string account = "unchanged";
        EXPECT_FALSE(verifyPlatformToken(c.text, c.secret, c.now, account));
        EXPECT_EQ(account, "unchanged");
    }
}

TEST(PlatformToken, BadFormatsFail) {
    std::string t = token();
    std::string mac = t.substr(t.rfind('.') + 1);
    std::string upper = mac;
    for (char& c : upper) c = static_cast<char>(toupper(c));
    // The entries break the number of parts, the account name, the expiry digits or the code. A
    // name of 32 letters is one too long, and a code of 63 or 65 digits is refused like one in
    // upper case.
    const std::string cases[] = {
        "",
        "v1",
        "v1.desktop-amy.1700000600",
        t + ".extra",
        "v1..1700000600." + mac,
        "v1.desktop amy.1700000600." + mac,
        "v1.小明.1700000600." + mac,
        "v1." + std::string(32, 'a') + ".1700000600." + mac,
        "v1.desktop-amy..+" + mac,
        "v1.desktop-amy.-5." + mac,
        "v1.desktop-amy.17e8." + mac,
        "v1.desktop-amy.1234567890123456789." + mac,
        "v1.desktop-amy.1700000600." + upper,
        "v1.desktop-amy.1700000600." + mac.substr(1),
        "v1.desktop-amy.1700000600." + mac + "0",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        std::string account;
        EXPECT_FALSE(verifyPlatformToken(text, kSecret, kBefore, account));
    }
}

// A refusal is an empty string. The name a.b is refused because its dot would read as a border
// between two parts.
TEST(PlatformToken, MakingRefusesWhatCouldNotBeVerified) {
    struct Case {
        std::string account;
        int64_t expiry;
        std::string secret;
    };
    for (const Case& c :
         {Case{"", kExpiry, kSecret}, Case{std::string(32, 'a'), kExpiry, kSecret},
          Case{"a.b", kExpiry, kSecret}, Case{"amy", -1, kSecret}, Case{"amy", kExpiry, ""}}) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(makePlatformToken(c.account, c.expiry, c.secret), "");
    }
    EXPECT_TRUE(isPlatformAccountName(std::string(31, 'Z')));
}

class PlatformSecretTest : public ::testing::Test {
  protected:
    // The process id keeps test programs that run side by side apart. Tests in one process share
    // the path, so it is cleared at both ends. It is not created here, since the first test needs
    // it absent.
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("sprout-secret-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(PlatformSecretTest, MissingFileIsCreatedPrivateAndReused) {
    std::string path = (dir / "nested" / "platform-secret").string();
    std::string first, again, error;
    ASSERT_TRUE(loadPlatformSecret(path, first, error)) << error;
    EXPECT_EQ(first.size(), 64u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_TRUE(loadPlatformSecret(path, again, error));
    EXPECT_EQ(again, first);

    std::string other = (dir / "second").string();
    ASSERT_TRUE(loadPlatformSecret(other, again, error));
    EXPECT_NE(again, first);
}

TEST_F(PlatformSecretTest, ExistingFileIsReadWithoutTrailingSpace) {
    std::filesystem::create_directories(dir);
    std::string path = (dir / "given").string();
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // load reads them.
    std::ofstream(path) << "my shared secret \r\n";
    std::string secret, error;
    ASSERT_TRUE(loadPlatformSecret(path, secret, error));
    EXPECT_EQ(secret, "my shared secret");
    EXPECT_EQ(readFile(path), "my shared secret \r\n");
}

TEST_F(PlatformSecretTest, UnusableFilesFailWithAReasonAndNoSecret) {
    std::filesystem::create_directories(dir / "a-folder");
    std::ofstream(dir / "blank") << " \n";
    std::ofstream(dir / "plain-file") << "x";
    struct Case {
        std::string path;
        std::string reason;
    };
    // A blank file and a directory both yield no text and share a reason. Nothing can be created
    // below plain-file, because a regular file holds that name.
    for (const Case& c : {Case{(dir / "blank").string(), "holds no secret"},
                          Case{(dir / "a-folder").string(), "holds no secret"},
                          Case{(dir / "plain-file" / "secret").string(), "cannot create"},
                          Case{"", "no platform secret file"}}) {
        SCOPED_TRACE(c.path);
        std::string secret = "unchanged", error;
        EXPECT_FALSE(loadPlatformSecret(c.path, secret, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(secret, "unchanged");
    }
}

TEST(PlatformSecretPath, FollowsTheDataHome) {
    const char* saved = getenv("XDG_DATA_HOME");
    // Copied at once, because setenv may invalidate the text that getenv pointed to. The pointer
    // itself then only tells an unset variable from an empty one.
    std::string keep = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/data/home", 1);
    EXPECT_EQ(defaultPlatformSecretPath(), "/data/home/sprout/platform-secret");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the standard says
    EXPECT_EQ(defaultPlatformSecretPath(),
              std::string(getenv("HOME")) + "/.local/share/sprout/platform-secret");
    if (saved)
        setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}
