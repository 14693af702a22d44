/*
 * Finds the recorded voice for a shown text and hands it to the audio engine, and works out how
 * long an Ogg Vorbis file lasts without decoding it. Lookups share one index kept in memory, which
 * is read again when its file resolves to another path.
 */
#include "engine/platform/Voices.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr const char* kIndex = "voice/index.txt";

struct Index {
    std::string path;  // the file it was read from: another resource root reads it again
    std::unordered_map<std::string, std::string> ids;
};

const Index& index() {
    static Index loaded;
    std::string path = FileUtils::getInstance()->fullPathForFilename(kIndex);
    if (path == loaded.path) return loaded;
    // The path is stored before the read, so an index that cannot be read stays empty and is not
    // tried again until the path changes.
    loaded = Index{path, {}};
    std::string bytes;
    if (path.empty() || !FileUtils::readWholeFile(path, bytes)) {
        Log::line("Voices: no voice index \"%s\"", kIndex);
        return loaded;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string::npos) end = bytes.size();
        size_t tab = bytes.find('\t', at);
        // A line without a tab is skipped, and the first of two equal texts wins. For "Hi", a tab
        // and "7", tab is 2 and end is 4, so one byte is left for the id.
        if (tab != std::string::npos && tab < end)
            loaded.ids.emplace(bytes.substr(at, tab - at), bytes.substr(tab + 1, end - tab - 1));
        at = end + 1;
    }
    return loaded;
}

// Lowest byte first: 44 AC 00 00 gives 0xAC44, or 44100. The caller checks that the bytes exist.
uint64_t little(const std::string& bytes, size_t at, int count) {
    uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return value;
}

}  // namespace

std::string Voices::fileForText(const std::string& text) {
    const Index& found = index();
    auto it = found.ids.find(text);
    return it == found.ids.end() ? std::string() : fileForId(it->second);
}

bool Voices::sayText(const std::string& text) {
    std::string file = fileForText(text);
    if (file.empty()) {
        Log::line("Voices: no voice for \"%s\"", text.c_str());
        return false;
    }
    AudioEngine::getInstance()->playVoice(file);
    return true;
}

double Voices::oggSeconds(const std::string& bytes) {
    // The first page holds the identification header: "\x01vorbis", version, channels, rate.
    constexpr size_t kHeader = 27;
    if (bytes.size() < kHeader + 1 || bytes.compare(0, 4, "OggS") != 0) return 0;
    // Byte 26 counts the one-byte entries of the segment table, and the packet follows the table:
    // with one entry it starts at 28.
    size_t packet = kHeader + static_cast<unsigned char>(bytes[26]);
    if (bytes.size() < packet + 16 || bytes.compare(packet, 7, "\x01vorbis") != 0) return 0;
    uint64_t rate = little(bytes, packet + 12, 4);
    if (rate == 0) return 0;
    // The last page's granule position is the stream's length in samples.
    // The last page carries the end-of-stream flag; a match inside the audio data does not.
    size_t last = bytes.rfind("OggS");
    // A match at 0 must end the search, since last - 1 would wrap round and find it again for
    // ever.
    while (last != std::string::npos &&
           (last + 14 > bytes.size() || bytes[last + 4] != 0 || (bytes[last + 5] & 4) == 0))
        last = last == 0 ? std::string::npos : bytes.rfind("OggS", last - 1);
    if (last == std::string::npos) return 0;
    uint64_t samples = little(bytes, last + 6, 8);
    // All ones marks a page on which no packet ends, so it gives no length.
    if (samples == ~uint64_t{0}) return 0;
    return static_cast<double>(samples) / static_cast<double>(rate);
}

}  // namespace engine
