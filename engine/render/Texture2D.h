#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Image.h"

namespace engine {

// A picture ready to draw. The pixels stay on the CPU (the software renderer samples them);
// a GPU backend attaches its own handle and re-uploads whenever the generation changes.
class Texture2D : public Ref {
  public:
    static Texture2D* createWithImage(const Image& image, const std::string& path = {});
    static Texture2D* createWithImage(Image&& image, const std::string& path = {});
    ~Texture2D() override;

    int getPixelsWide() const { return image_.width(); }
    int getPixelsHigh() const { return image_.height(); }
    // In points: pixels divided by the director's content scale.
    Size getContentSize() const;
    Size getContentSizeInPixels() const {
        return {static_cast<float>(image_.width()), static_cast<float>(image_.height())};
    }
    // The full path it was loaded from ("" for textures made in memory).
    const std::string& getPath() const { return path_; }
    const Image& image() const { return image_; }

    // Replaces the pixels; bumps the generation so GPU copies are refreshed.
    void updateWithImage(Image&& image);
    uint64_t generation() const { return generation_; }

    // Owned by the GPU backend; released through the releaser when the texture dies.
    void* backendHandle = nullptr;
    uint64_t backendGeneration = 0;
    static void setBackendHandleReleaser(std::function<void(void*)> releaser);

    // Every texture alive, cached or not, and its decoded pixels: what the pictures cost.
    struct Usage {
        size_t count = 0;
        size_t bytes = 0;
    };
    static Usage liveUsage();
    static std::vector<const Texture2D*> liveTextures();

  private:
    Texture2D() = default;
    Image image_;
    std::string path_;
    uint64_t generation_ = 1;
};

}  // namespace engine
