/*
 * Loads, refuses and saves pictures through Image and checks pixels, sizes and log output.
 * Refusals are judged by three signs together: a false result, an empty image and exactly one log
 * line, so the log is cleared before each attempt. The size limit is tested with a forged PNG
 * header, and saving with a round trip through a file in the test's temporary directory.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Image.h"

using engine::Image;
using engine::Log;

namespace {
const std::string kDir = SPROUT_FIXTURES "/render/";

TEST(Image, DecodesPngToRgbaAtItsRealSize) {
    Image image;
    ASSERT_TRUE(image.initWithFile(kDir + "red_3x5.png"));
    EXPECT_EQ(image.width(), 3);
    EXPECT_EQ(image.height(), 5);
    ASSERT_EQ(image.dataLength(), 3u * 5u * 4u);
    // Four bytes a pixel, so the last pixel of the 60 bytes starts at byte 56. Reaching it shows
    // that the rows were filled to the end.
    const uint8_t* last = image.data() + image.dataLength() - 4;
    EXPECT_EQ(last[0], 255);
    EXPECT_EQ(last[1], 0);
    EXPECT_EQ(last[3], 255);
}

TEST(Image, BadInputFailsWithOneLogLine) {
    struct Case {
        const char* what;
        bool (*load)(Image&);
    };
    // The raw data case is one byte short: 2 x 2 pixels of four bytes need 16.
    const Case cases[] = {
        {"missing file", [](Image& i) { return i.initWithFile(kDir + "nowhere.png"); }},
        {"not a png", [](Image& i) { return i.initWithFile(kDir + "broken.png"); }},
        {"plist as png", [](Image& i) { return i.initWithFile(kDir + "sheet.plist"); }},
        {"empty bytes", [](Image& i) { return i.initWithData(std::string()); }},
        {"short raw data",
         [](Image& i) { return i.initWithRawData(2, 2, std::vector<uint8_t>(15)); }},
    };
    for (const Case& c : cases) {
        Log::clearRecent();
        Image image;
        EXPECT_FALSE(c.load(image)) << c.what;
        EXPECT_TRUE(image.empty()) << c.what;
        EXPECT_EQ(Log::recent().size(), 1u) << c.what;
    }
}

// A few hundred bytes whose header claims 20000 x 20000 pixels: refused from the header, before
// 1.6 GB of pixels would be taken, in one log line; a picture at the limit still reads.
TEST(Image, PicturesClaimingMoreThanTheLimitAreRefusedBeforeDecoding) {
    std::string bytes;
    ASSERT_TRUE(engine::FileUtils::readWholeFile(kDir + "red_3x5.png", bytes));
    // Returns a copy of the small PNG whose header claims w x h; the compressed pixels stay those
    // of the 3 x 5 picture.
    auto claim = [&](uint32_t w, uint32_t h) {
        std::string b = bytes;
        // The IHDR chunk follows the 8-byte signature: length, "IHDR", width, height, ..., CRC.
        for (int i = 0; i < 4; ++i) {
            // PNG integers are big-endian, so the highest byte goes first: 20000 is 0x4E20 and is
            // written as 00 00 4E 20.
            b[16 + i] = static_cast<char>(w >> (24 - 8 * i));
            b[20 + i] = static_cast<char>(h >> (24 - 8 * i));
        }
        // The CRC covers the chunk type and its 13 data bytes, 17 in all from offset 12, and is
        // stored right after them at 29. With a stale CRC the picture could be refused as damaged
        // and the size check would not be reached.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(b.data() + 12), 17);
        for (int i = 0; i < 4; ++i) b[29 + i] = static_cast<char>(crc >> (24 - 8 * i));
        return b;
    };
    // The two thin pictures hold few pixels but pass the limit on one side, so width and height
    // must each be checked, not just their product.
    for (auto [w, h] : {std::pair{20000u, 20000u}, std::pair{8193u, 1u}, std::pair{1u, 8193u}}) {
        Log::clearRecent();
        Image image;
        EXPECT_FALSE(image.initWithData(claim(w, h))) << w << "x" << h;
        EXPECT_TRUE(image.empty());
        EXPECT_EQ(Log::recent().size(), 1u);
        EXPECT_TRUE(Log::contains("more than 8192 on a side")) << w << "x" << h;
    }
    Image edge;
    ASSERT_TRUE(edge.initWithColor(Image::kMaxSide, 1, 1, 2, 3, 4));
    std::string path = ::testing::TempDir() + "render_image_edge.png";
    ASSERT_TRUE(edge.savePNG(path));
    Image back;
    EXPECT_TRUE(back.initWithFile(path));
    EXPECT_EQ(back.width(), Image::kMaxSide);
}

TEST(Image, SavedPngReadsBackTheSamePixels) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 2 * 3; ++i) {
        // The first pixel is (0, 255, 7, 0), transparent yet coloured, so a round trip that lost
        // colour under zero alpha would fail. The largest products, 5 * 40 = 200 and 5 * 50 = 250,
        // still fit in a byte.
        px.insert(px.end(), {static_cast<uint8_t>(i * 40), static_cast<uint8_t>(255 - i), 7,
                             static_cast<uint8_t>(i * 50)});
    }
    Image image;
    ASSERT_TRUE(image.initWithRawData(2, 3, px));
    std::string path = ::testing::TempDir() + "render_image_roundtrip.png";
    ASSERT_TRUE(image.savePNG(path));

    std::string bytes;
    ASSERT_TRUE(engine::FileUtils::readWholeFile(path, bytes));
    Image back;
    ASSERT_TRUE(back.initWithData(bytes));
    EXPECT_EQ(back.width(), 2);
    EXPECT_EQ(back.height(), 3);
    EXPECT_EQ(std::vector<uint8_t>(back.data(), back.data() + back.dataLength()), px);
    EXPECT_EQ(back.pixel(1, 2), image.pixel(1, 2));
    // Coordinates outside the 2 x 3 picture read as 0.
    EXPECT_EQ(back.pixel(5, 5), 0u);
}

}  // namespace
