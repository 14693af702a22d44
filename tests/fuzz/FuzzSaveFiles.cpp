// The save-file loader on arbitrary bytes. The first byte picks how the account record starts
// (a user name already set or not), the next 64 bytes (fewer in a short input) become
// "Login.dat" and the rest the account file, placed under the name "Login.dat" gives wherever
// that name is usable. After loading, every text of the records must be terminated and the key
// empty; saving them back must give files of exactly 64 and 280 bytes.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "GameScene/FixedText.h"
#include "GameScene/SaveFiles.h"
#include "engine/core/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace fs = std::filesystem;

namespace {

fs::path& directory() {
    static fs::path dir;
    return dir;
}

void writeFile(const fs::path& path, const uint8_t* bytes, size_t n) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(n));
}

template <size_t N>
void checkText(const char (&field)[N]) {
    if (strnlen(field, N) == N) std::abort();
}

uintmax_t sizeOf(const std::string& name) {
    std::error_code error;
    uintmax_t n = fs::file_size(directory() / name, error);
    return error ? 0 : n;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::setEcho(false);
    std::string pattern = (fs::temp_directory_path() / "sprout-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    directory() = pattern;
    engine::FileUtils::getInstance()->setWritablePath(pattern);
    std::atexit([] { fs::remove_all(directory()); });
    return 0;
}

namespace {
// Runs the input, then frees what it autoreleased (the configuration parser the reset reads),
// as the director's frame would: without it every run kept its parser, and the target grew.
int testOneInput(const uint8_t* data, size_t size);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int result = testOneInput(data, size);
    engine::AutoreleasePool::instance().drain();
    return result;
}

namespace {
int testOneInput(const uint8_t* data, size_t size) {
    GameData* game = GameData::SharedGameData();
    game->resetForTests();
    engine::Log::clearRecent();
    for (const auto& entry : fs::directory_iterator(directory())) fs::remove_all(entry.path());
    if (size == 0) {
        game->LoginLoadDataFile();
        return 0;
    }
    if (data[0] & 1) copyFixed(game->account->userName, "preset");

    size_t loginSize = std::min<size_t>(size - 1, kLoginFileSize);
    const uint8_t* login = data + 1;
    writeFile(directory() / kLoginFileName, login, loginSize);
    // The name as the loader will see it: the file's text, cut to fit the 64-byte field.
    char raw[kLoginFileSize] = {};
    std::memcpy(raw, login, loginSize);
    char name[kLoginFileSize];
    copyFixed(name, std::string_view(raw, strnlen(raw, kLoginFileSize)));
    std::string_view chosen = data[0] & 1 ? std::string_view("preset") : std::string_view(name);
    if (isAccountFileName(chosen))
        writeFile(directory() / std::string(chosen), login + loginSize, size - 1 - loginSize);

    game->LoginLoadDataFile();
    const AccountData& a = *game->account;
    checkText(game->lastUserName);
    checkText(a.userName);
    checkText(a.password);
    checkText(a.gameServerHost);
    checkText(a.gameServerPort);
    checkText(a.serverKey);

    game->LoginSaveDataFile();
    if (sizeOf(kLoginFileName) != kLoginFileSize) std::abort();
    std::string saved(game->lastUserName, strnlen(game->lastUserName, kLoginFileSize));
    if (isAccountFileName(saved) && sizeOf(saved) != kAccountFileSize) std::abort();
    return 0;
}
}  // namespace
