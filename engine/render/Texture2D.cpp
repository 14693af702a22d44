#include "engine/render/Texture2D.h"

#include "engine/core/Director.h"

namespace engine {
namespace {
std::function<void(void*)>& releaser() {
    static std::function<void(void*)> r;
    return r;
}
}  // namespace

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& path) {
    return createWithImage(Image(image), path);
}

Texture2D* Texture2D::createWithImage(Image&& image, const std::string& path) {
    auto* t = new Texture2D;
    t->image_ = std::move(image);
    t->path_ = path;
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    if (backendHandle && releaser()) releaser()(backendHandle);
}

void Texture2D::setBackendHandleReleaser(std::function<void(void*)> r) {
    releaser() = std::move(r);
}

Size Texture2D::getContentSize() const {
    float s = Director::getInstance()->getContentScaleFactor();
    return {image_.width() / s, image_.height() / s};
}

void Texture2D::updateWithImage(Image&& image) {
    image_ = std::move(image);
    ++generation_;
}

}  // namespace engine
