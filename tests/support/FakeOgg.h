#pragma once
#include <cstdint>
#include <string>

namespace testsupport {

// The bytes an Ogg Vorbis file of `seconds` at `rate` starts and ends with (its identification
// page and an end-of-stream page), enough for anything that reads its length.
inline std::string fakeOgg(double seconds, uint32_t rate = 22050) {
    auto page = [](uint8_t flags, uint64_t granule, const std::string& packet) {
        std::string p = "OggS";
        p += '\0';
        p += static_cast<char>(flags);
        for (int i = 0; i < 8; ++i) p += static_cast<char>((granule >> (8 * i)) & 0xff);
        p += std::string(12, '\0');  // serial, sequence, checksum
        p += '\1';
        p += static_cast<char>(packet.size());
        return p + packet;
    };
    std::string id = "\x01vorbis";
    id += std::string(4, '\0');
    id += '\1';
    for (int i = 0; i < 4; ++i) id += static_cast<char>((rate >> (8 * i)) & 0xff);
    id += std::string(15, '\0');
    auto samples = static_cast<uint64_t>(seconds * rate);
    return page(2, 0, id) + page(0, samples / 2, std::string(40, 'x')) + page(4, samples, "end");
}

}  // namespace testsupport
