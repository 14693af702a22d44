/*
 * Checks how login data is kept on disk, down to the byte. Login.dat holds the last user name in
 * 64 bytes, and that name in turn is the name of a 280-byte account file. Tests put values into
 * the shared GameData or write files by hand, call save or load, and look at the other side. The
 * session key stays out of the files and is emptied by loading an account. Each test works in its
 * own temporary folder and resets the shared data before and after.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "GameScene/FixedText.h"
#include "GameScene/SaveFiles.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

using engine::Log;
namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

class SaveFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
        // writable buffer and the finished path is read back from it.
        std::string pattern = (fs::temp_directory_path() / "sprout-save-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Saves go one level below the root, so a name like "../kid" leads to a place the test can
        // still write to and clean up.
        dir_ = root_ / "files";
        fs::create_directories(dir_);
        engine::FileUtils::getInstance()->setWritablePath(dir_.string());
        data()->resetForTests();
        Log::clearRecent();
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setWritablePath("");
        data()->resetForTests();
        fs::remove_all(root_);
    }
    static GameData* data() { return GameData::SharedGameData(); }
    static AccountData& account() { return *data()->account; }

    std::set<std::string> files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.insert(e.path().filename());
        return names;
    }
    // A missing file reads as an empty string, the same as an empty file.
    Bytes read(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void writeAt(const fs::path& path, const Bytes& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the next load. Existing content is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    void write(const std::string& name, const Bytes& bytes) const { writeAt(dir_ / name, bytes); }

    // An account file as an older run left it, put together byte by byte.
    static Bytes oldAccountImage() {
        // The offsets follow the layout in memory: the flag at 32, then the 64-byte user name from
        // 33 to 96, the password from 97, the account id at 132, 32 bytes each for host and port
        // from 136, the key at 200 and six tip flags at 248. Each replacement is as long as what
        // it replaces, which keeps the image at 280 bytes.
        Bytes image(280, '\0');
        image[32] = 1;
        image.replace(33, 3, "kid");
        image.replace(97, 4, "pass");
        image.replace(132, 4, "\xFE\xFF\xFF\xFF", 4);  // -2
        image.replace(136, 8, "10.0.0.7");
        image.replace(168, 5, "28005");
        image.replace(200, 6, "STALE!");  // a key never comes from disk
        // The length has to be given because the text contains zero bytes. Without it the copy
        // would stop after the first byte.
        image.replace(248, 6, "\x01\x00\x01\x00\x00\x01", 6);
        return image;
    }

    fs::path root_;
    fs::path dir_;
};

TEST_F(SaveFilesTest, FirstStartHasNoFilesAndChangesNothing) {
    copyFixed(account().gameServerHost, "host");
    data()->LoginLoadDataFile();
    EXPECT_STREQ(account().gameServerHost, "host");
    EXPECT_EQ(data()->lastUserName[0], 0);
    EXPECT_TRUE(files().empty());
}

TEST_F(SaveFilesTest, SavingWithoutANameWritesOnlyZeroLoginDat) {
    // Host and key are filled in to show that they go nowhere while there is no name to call the
    // account file by.
    copyFixed(account().gameServerHost, "host");
    copyFixed(account().serverKey, "KEY");
    data()->LoginSaveDataFile();
    EXPECT_EQ(files(), std::set<std::string>{"Login.dat"});
    EXPECT_EQ(read("Login.dat"), Bytes(64, '\0'));

    // Saving again replaces the file rather than appending.
    data()->LoginSaveDataFile();
    EXPECT_EQ(read("Login.dat"), Bytes(64, '\0'));
}

TEST_F(SaveFilesTest, AccountFileIsTheExactImage) {
    copyFixed(data()->lastUserName, "小明");
    AccountData& a = account();
    a.rememberPassword = 1;
    copyFixed(a.userName, "小明");
    copyFixed(a.password, "pw");
    // Four different byte values reveal the order in the file, which is lowest byte first: 04 03
    // 02 01.
    a.accountId = 0x01020304;
    copyFixed(a.gameServerHost, "example.org");
    copyFixed(a.gameServerPort, "28005");
    copyFixed(a.serverKey, "SECRET");
    // The first and last flags mark both ends of the array, bytes 248 and 253 of the image.
    a.chapterTipShown[0] = a.chapterTipShown[5] = 1;

    data()->LoginSaveDataFile();
    EXPECT_EQ(files(), (std::set<std::string>{"Login.dat", "小明"}));
    // The two characters take six bytes in UTF-8, which leaves 58 zeros to fill the 64.
    EXPECT_EQ(read("Login.dat"), Bytes("小明") + Bytes(64 - 6, '\0'));

    // Bytes from 200 on stay zero in this image although a key is set, so a key that reached the
    // file would fail the comparison.
    Bytes expected(280, '\0');
    expected[32] = 1;
    expected.replace(33, 6, "小明");
    expected.replace(97, 2, "pw");
    expected.replace(132, 4, "\x04\x03\x02\x01");
    expected.replace(136, 11, "example.org");
    expected.replace(168, 5, "28005");
    expected[248] = expected[253] = 1;
    EXPECT_EQ(read("小明"), expected);
    EXPECT_STREQ(a.serverKey, "SECRET") << "the key in memory is kept";
}

TEST_F(SaveFilesTest, AnOldAccountFileNamedByLoginDatIsRead) {
    write("Login.dat", Bytes("kid") + Bytes(61, '\0'));
    write("kid", oldAccountImage());
    // A key already in memory must not survive the load, so it is set here and expected empty
    // below.
    copyFixed(account().serverKey, "KEY-OF-THIS-RUN");

    data()->LoginLoadDataFile();
    EXPECT_STREQ(data()->lastUserName, "kid");
    const AccountData& a = account();
    EXPECT_EQ(a.rememberPassword, 1);
    EXPECT_STREQ(a.userName, "kid");
    EXPECT_STREQ(a.password, "pass");
    EXPECT_EQ(a.accountId, -2);
    EXPECT_STREQ(a.gameServerHost, "10.0.0.7");
    EXPECT_STREQ(a.gameServerPort, "28005");
    EXPECT_STREQ(a.serverKey, "");
    const uint8_t tips[6] = {1, 0, 1, 0, 0, 1};
    EXPECT_EQ(std::memcmp(a.chapterTipShown, tips, 6), 0);

    // Written back, the same image comes out, without the key.
    data()->LoginSaveDataFile();
    Bytes expected = oldAccountImage();
    expected.replace(200, 6, Bytes(6, '\0'));
    EXPECT_EQ(read("kid"), expected);
}

TEST_F(SaveFilesTest, TheUserNameInMemoryChoosesTheFileFirst) {
    write("Login.dat", Bytes("kid") + Bytes(61, '\0'));
    // The host starts at byte 136, so the zeros in front only bring it to its place. No file
    // called "kid" exists, so the host can only come from this one.
    write("other", Bytes(136, '\0') + "other-host");
    copyFixed(account().userName, "other");
    data()->LoginLoadDataFile();
    EXPECT_STREQ(account().gameServerHost, "other-host");
}

TEST_F(SaveFilesTest, ShortFilesFillOnlyTheBytesTheyHave) {
    copyFixed(data()->lastUserName, "kidsname");
    // Three bytes without a terminator overwrite just the first three letters, and "kidsname"
    // turns into "bobsname".
    write("Login.dat", "bob");
    data()->LoginLoadDataFile();
    EXPECT_STREQ(data()->lastUserName, "bobsname");

    copyFixed(data()->lastUserName, "");
    copyFixed(account().gameServerPort, "9999");
    account().accountId = 0x7F7F7F7F;
    account().chapterTipShown[2] = 1;
    write("Login.dat", Bytes("kid") + Bytes(61, '\0'));
    write("kid", oldAccountImage().substr(0, 134));  // ends inside accountId
    data()->LoginLoadDataFile();
    EXPECT_STREQ(account().password, "pass");
    // The file ends after two of the four id bytes, FE and FF. They replace the two low bytes of
    // 0x7F7F7F7F and the high ones stay, which gives 0x7F7FFFFE.
    EXPECT_EQ(account().accountId, 0x7F7FFFFE);
    EXPECT_STREQ(account().gameServerPort, "9999");
    EXPECT_EQ(account().chapterTipShown[2], 1);
}

TEST_F(SaveFilesTest, TextsFilledToTheLastByteStayTerminated) {
    write("Login.dat", Bytes(64, 'a'));
    Bytes image(280, 'b');
    // The last of the 64 name bytes is given up for the terminator, so the account file is looked
    // up under 63 letters.
    write(Bytes(63, 'a'), image);
    data()->LoginLoadDataFile();
    EXPECT_EQ(strnlen(data()->lastUserName, 64), 63u);
    EXPECT_EQ(strnlen(account().userName, 64), 63u);
    EXPECT_EQ(strnlen(account().gameServerHost, 32), 31u);
    EXPECT_STREQ(account().serverKey, "");
}

TEST_F(SaveFilesTest, NamesThatCannotBeFileNamesAreNoName) {
    const char* bad[] = {".",    "..",        "../kid",   "a/b",     "/tmp/x",
                         "a\\b", "tab\tname", "bell\x07", "del\x7F", "Login.dat"};
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isAccountFileName(name));

        // Everything is reset for each name, so the one log line counted below belongs to this
        // name alone.
        data()->resetForTests();
        Log::clearRecent();
        copyFixed(data()->lastUserName, name);
        copyFixed(account().gameServerHost, "must-not-leave");
        data()->LoginSaveDataFile();
        EXPECT_EQ(files(), std::set<std::string>{"Login.dat"});
        EXPECT_TRUE(Log::contains("unusable")) << "one line says why";
        EXPECT_EQ(Log::recent().size(), 1u);

        // Loading under that name reads nothing either, wherever the name points.
        writeAt(root_ / "kid", oldAccountImage());
        // The name is padded to the full 64 bytes, so nothing of an earlier name can remain behind
        // it.
        write("Login.dat", Bytes(name) + Bytes(64 - strlen(name), '\0'));
        data()->resetForTests();
        Log::clearRecent();
        data()->LoginLoadDataFile();
        // The unusable name is still taken into memory as it was read. Only the account file
        // behind it is left alone.
        EXPECT_STREQ(data()->lastUserName, name);
        EXPECT_EQ(account().rememberPassword, 0);
        EXPECT_STREQ(account().gameServerHost, "");
        EXPECT_EQ(Log::recent().size(), 1u);
        fs::remove(dir_ / "Login.dat");
    }
    // Dots and spaces are allowed inside a name, and "..." passes because just "." and ".." have a
    // special meaning as paths.
    for (const char* good : {"kid", "小明", "a.b", "...", " x"})
        EXPECT_TRUE(isAccountFileName(good));
    EXPECT_FALSE(isAccountFileName(""));
}

TEST_F(SaveFilesTest, AnUnwritableDirectoryWritesNothing) {
    // The path runs through Login.dat, which is a plain file, so no folder can be made below it.
    // Unlike removed write permission, this also holds for a user with full rights.
    engine::FileUtils::getInstance()->setWritablePath((dir_ / "Login.dat" / "sub").string());
    write("Login.dat", "a plain file where a folder should be");
    copyFixed(data()->lastUserName, "kid");
    data()->LoginSaveDataFile();
    EXPECT_TRUE(Log::contains("cannot write"));
    EXPECT_EQ(files(), std::set<std::string>{"Login.dat"});
}

}  // namespace
