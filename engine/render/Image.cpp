/*
 * Holds a picture as RGBA bytes, four per pixel, row after row without padding. File and memory
 * input both go through decodePng(), while a plain colour is built in a buffer and handed to
 * initWithRawData(). Each way in sets the size and pixels together and only on success, so a
 * failed load logs a line and leaves the earlier picture in place.
 */
#include "engine/render/Image.h"

#include <png.h>

#include <cstring>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Decodes PNG bytes into RGBA, refusing a picture larger than Image::kMaxSide on a side before
// any pixel memory is taken: a small file can claim a huge size in its header. `what` names
// the source in the log line.
bool decodePng(const void* bytes, size_t length, const std::string& what, int& width, int& height,
               std::vector<uint8_t>& out) {
    // libpng's simplified reader needs the structure zeroed and its version set before the first
    // call.
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!bytes || length == 0 || !png_image_begin_read_from_memory(&img, bytes, length)) {
        Log::line("Image: %s is not a PNG (%s)", what.c_str(), img.message);
        return false;
    }
    if (img.width > static_cast<png_uint_32>(Image::kMaxSide) ||
        img.height > static_cast<png_uint_32>(Image::kMaxSide)) {
        Log::line("Image: %s claims %ux%u pixels, more than %d on a side: refused", what.c_str(),
                  static_cast<unsigned>(img.width), static_cast<unsigned>(img.height),
                  Image::kMaxSide);
        // The header read has already allocated decoder state, which must be released on this
        // early way out.
        png_image_free(&img);
        return false;
    }
    // The format must be set before PNG_IMAGE_SIZE, which takes the bytes per pixel from it: a
    // 10x4 picture needs 160 bytes.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        Log::line("Image: %s cannot be decoded (%s)", what.c_str(), img.message);
        png_image_free(&img);
        return false;
    }
    // The outputs are written last, once nothing more can fail.
    width = static_cast<int>(img.width);
    height = static_cast<int>(img.height);
    out = std::move(pixels);
    return true;
}

}  // namespace

bool Image::initWithFile(const std::string& fullPath) {
    std::string bytes;
    // The path is opened as given; search paths are not consulted here.
    if (!FileUtils::readWholeFile(fullPath, bytes)) {
        Log::line("Image: cannot read \"%s\"", fullPath.c_str());
        return false;
    }
    return decodePng(bytes.data(), bytes.size(), "\"" + fullPath + "\"", width_, height_, pixels_);
}

bool Image::initWithData(const std::string& bytes) {
    return initWithData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool Image::initWithData(const uint8_t* bytes, size_t length) {
    return decodePng(bytes, length, "PNG data", width_, height_, pixels_);
}

bool Image::initWithRawData(int width, int height, std::vector<uint8_t> rgba) {
    // The buffer must match the size exactly: 2x3 pixels take 24 bytes. The product is formed in
    // size_t because it can exceed the range of int.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::line("Image: raw data of %dx%d with %zu bytes refused", width, height, rgba.size());
        return false;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    return true;
}

bool Image::initWithColor(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (width <= 0 || height <= 0) {
        Log::line("Image: a %dx%d picture refused", width, height);
        return false;
    }
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return initWithRawData(width, height, std::move(px));
}

bool Image::savePNG(const std::string& path) const {
    if (empty()) {
        Log::line("Image: nothing to save to \"%s\"", path.c_str());
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width_);
    img.height = static_cast<png_uint_32>(height_);
    img.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&img, path.c_str(), 0, pixels_.data(), 0, nullptr)) {
        Log::line("Image: cannot write \"%s\" (%s)", path.c_str(), img.message);
        return false;
    }
    return true;
}

uint32_t Image::pixel(int x, int y) const {
    // Outside the picture the result is 0, the same value as a clear black pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    uint32_t v;
    // The bytes keep their memory order, so on a little-endian machine red is the lowest byte: r,
    // g, b, a of 1, 2, 3, 4 read as 0x04030201.
    std::memcpy(&v, pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4, 4);
    return v;
}

}  // namespace engine
