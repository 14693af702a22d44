/*
 * Saves and restores the last user name and that user's account record, both held in GameData.
 * Saving writes the name file first, then an account file named after the user; loading goes the
 * same way and stops early when the name file cannot be opened. Account fields pass through a
 * fixed byte image, so the file layout does not depend on how the compiler arranges AccountData. A
 * user name has to pass isAccountFileName before it becomes part of a path.
 */
#include "SaveFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "FixedText.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

using engine::Log;

namespace {

// These offsets are the file format: moving one makes existing account files read wrongly. Each
// text field must end before the next offset, as 33 + 64 = 97 for the user name.
constexpr size_t kRememberAt = 32;
constexpr size_t kUserNameAt = 33;
constexpr size_t kPasswordAt = 97;
constexpr size_t kAccountIdAt = 132;
constexpr size_t kHostAt = 136;
constexpr size_t kPortAt = 168;
constexpr size_t kTipsAt = 248;

// The length is bounded by the array, so a field with no terminator yields its full N bytes and
// nothing beyond.
template <size_t N>
std::string_view textOf(const char (&field)[N]) {
    return std::string_view(field, strnlen(field, N));
}

// Copies no terminator, so the image must be zeroed beforehand, as writeAccountImage does.
template <size_t N>
void putText(uint8_t* image, size_t at, const char (&field)[N]) {
    std::string_view text = textOf(field);
    std::memcpy(image + at, text.data(), text.size());
}

// Overlays the bytes of [at, at + n) that the image has onto `dst`.
void takeBytes(const uint8_t* image, size_t size, size_t at, void* dst, size_t n) {
    // The sizes are unsigned, so this test must come before the subtraction, which would otherwise
    // wrap. With an image of 100 bytes and the password at 97, min(32, 3) copies three bytes.
    if (size <= at) return;
    std::memcpy(dst, image + at, std::min(n, size - at));
}

template <size_t N>
void takeText(const uint8_t* image, size_t size, size_t at, char (&field)[N]) {
    // Starting from the field's present contents lets a short image replace only the bytes it has.
    // Working in a separate array lets copyFixed write the field without reading from it.
    char bytes[N];
    std::memcpy(bytes, field, N);
    takeBytes(image, size, at, bytes, N);
    copyFixed(field, std::string_view(bytes, strnlen(bytes, N)));
}

std::string writablePath(std::string_view name) {
    return engine::FileUtils::getInstance()->getWritablePath() + std::string(name);
}

// Replaces the file at `path` with `n` bytes; false when it cannot be written.
bool replaceFile(const std::string& path, const void* bytes, size_t n) {
    // The result is ignored, since on a first save there is no file to remove.
    std::remove(path.c_str());
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool written = std::fwrite(bytes, 1, n, file) == n;
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors that appear only when buffered bytes are flushed.
    return std::fclose(file) == 0 && written;
}

// Up to `n` bytes of the file at `path`; false when it does not exist or cannot be read.
bool readFile(const std::string& path, void* bytes, size_t n, size_t& got) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // A file shorter than `n` still counts as read, so callers must go by `got`.
    got = std::fread(bytes, 1, n, file);
    std::fclose(file);
    return true;
}

}  // namespace

bool isAccountFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name == kLoginFileName) return false;
    for (char c : name) {
        // Bytes of a UTF-8 name from 0x80 up would be negative in a signed char and fail the
        // control-byte test; the cast lets them pass.
        unsigned char b = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || b < 0x20 || b == 0x7F) return false;
    }
    return true;
}

void writeAccountImage(const AccountData& account, uint8_t (&image)[kAccountFileSize]) {
    std::memset(image, 0, kAccountFileSize);
    image[kRememberAt] = account.rememberPassword;
    putText(image, kUserNameAt, account.userName);
    putText(image, kPasswordAt, account.password);
    uint32_t id = static_cast<uint32_t>(account.accountId);
    // Lowest byte first, whatever the processor's own order: id 258 is stored as 2, 1, 0, 0.
    for (size_t i = 0; i < 4; ++i) image[kAccountIdAt + i] = static_cast<uint8_t>(id >> (8 * i));
    putText(image, kHostAt, account.gameServerHost);
    putText(image, kPortAt, account.gameServerPort);
    std::memcpy(image + kTipsAt, account.chapterTipShown, sizeof account.chapterTipShown);
}

void readAccountImage(const uint8_t* image, size_t size, AccountData& account) {
    takeBytes(image, size, kRememberAt, &account.rememberPassword, 1);
    takeText(image, size, kUserNameAt, account.userName);
    takeText(image, size, kPasswordAt, account.password);
    // The present id is split into bytes first, so an image ending inside this field replaces only
    // the low bytes it holds.
    uint32_t id = static_cast<uint32_t>(account.accountId);
    uint8_t idBytes[4];
    for (size_t i = 0; i < 4; ++i) idBytes[i] = static_cast<uint8_t>(id >> (8 * i));
    takeBytes(image, size, kAccountIdAt, idBytes, 4);
    id = 0;
    for (size_t i = 0; i < 4; ++i) id |= static_cast<uint32_t>(idBytes[i]) << (8 * i);
    account.accountId = static_cast<int32_t>(id);
    takeText(image, size, kHostAt, account.gameServerHost);
    takeText(image, size, kPortAt, account.gameServerPort);
    copyFixed(account.serverKey, "");
    takeBytes(image, size, kTipsAt, account.chapterTipShown, sizeof account.chapterTipShown);
}

void GameData::LoginSaveDataFile() {
    char nameImage[kLoginFileSize];
    copyFixed(nameImage, textOf(lastUserName));
    if (!replaceFile(writablePath(kLoginFileName), nameImage, kLoginFileSize)) {
        Log::line("save files: cannot write %s", writablePath(kLoginFileName).c_str());
        return;
    }
    std::string_view name = textOf(lastUserName);
    // With no user name the name file has been written all the same, but there is no account to
    // save.
    if (name.empty()) return;
    if (!isAccountFileName(name)) {
        Log::line("save files: user name unusable as a file name, account not saved");
        return;
    }
    uint8_t image[kAccountFileSize];
    writeAccountImage(*account, image);
    if (!replaceFile(writablePath(name), image, kAccountFileSize))
        Log::line("save files: cannot write the account file of the user");
}

void GameData::LoginLoadDataFile() {
    char bytes[kLoginFileSize];
    // Seeded with the present name, so a short file overwrites only its beginning.
    std::memcpy(bytes, lastUserName, kLoginFileSize);
    size_t got = 0;
    if (!readFile(writablePath(kLoginFileName), bytes, kLoginFileSize, got)) return;
    copyFixed(lastUserName, std::string_view(bytes, strnlen(bytes, kLoginFileSize)));

    // A name already in the account record decides which file is read; the name just loaded is the
    // fallback.
    std::string_view name = textOf(account->userName);
    if (name.empty()) name = textOf(lastUserName);
    if (name.empty()) return;
    if (!isAccountFileName(name)) {
        Log::line("save files: user name unusable as a file name, account not read");
        return;
    }
    uint8_t image[kAccountFileSize];
    if (!readFile(writablePath(name), image, kAccountFileSize, got)) return;
    // Only the first `got` bytes of the array were filled, so that count, not the array size, is
    // passed on.
    readAccountImage(image, got, *account);
}
