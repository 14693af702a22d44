#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decoded pixels: RGBA8, straight alpha, rows top-down, in the picture's real pixel size.
class Image {
  public:
    Image() = default;

    // No picture of the game comes near it; a larger one is refused before it is decoded.
    static constexpr int kMaxSide = 8192;

    // A PNG file at a full path (not resolved through FileUtils).
    bool initWithFile(const std::string& fullPath);
    // PNG bytes in memory.
    bool initWithData(const std::string& bytes);
    bool initWithData(const uint8_t* bytes, size_t length);
    // Raw RGBA8 pixels, width * height * 4 bytes.
    bool initWithRawData(int width, int height, std::vector<uint8_t> rgba);
    // A picture of one colour.
    bool initWithColor(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    bool savePNG(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }
    size_t dataLength() const { return pixels_.size(); }
    // The pixel at (x, y) from the top-left as 0xAABBGGRR (the bytes R, G, B, A in memory).
    uint32_t pixel(int x, int y) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
