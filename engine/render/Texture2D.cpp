/*
 * Creates textures from decoded pictures and keeps a running tally of those alive. Creation enters
 * a texture in the count, the byte total and the live set, the destructor takes it out of all
 * three, and updateWithImage() corrects the byte total when the pixels change. The tally and the
 * releaser are function-local statics, shared by all textures and built on first use.
 */
#include "engine/render/Texture2D.h"

#include <unordered_set>

#include "engine/core/Director.h"

namespace engine {
namespace {
std::function<void(void*)>& releaser() {
    static std::function<void(void*)> r;
    return r;
}

Texture2D::Usage& usage() {
    static Texture2D::Usage u;
    return u;
}

std::unordered_set<const Texture2D*>& live() {
    static std::unordered_set<const Texture2D*> l;
    return l;
}
}  // namespace

Texture2D::Usage Texture2D::liveUsage() {
    return usage();
}

std::vector<const Texture2D*> Texture2D::liveTextures() {
    return {live().begin(), live().end()};
}

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& path) {
    // Works on a copy, so the caller's picture is not moved from.
    return createWithImage(Image(image), path);
}

Texture2D* Texture2D::createWithImage(Image&& image, const std::string& path) {
    auto* t = new Texture2D;
    t->image_ = std::move(image);
    t->path_ = path;
    ++usage().count;
    live().insert(t);
    usage().bytes += t->image_.dataLength();
    t->autorelease();
    return t;
}

Texture2D::~Texture2D() {
    --usage().count;
    live().erase(this);
    usage().bytes -= image_.dataLength();
    // The releaser may never have been set, and calling an empty std::function throws.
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
    // The old size has to be subtracted before the move, because image_ reports the new one
    // afterwards.
    usage().bytes -= image_.dataLength();
    image_ = std::move(image);
    usage().bytes += image_.dataLength();
    ++generation_;
}

}  // namespace engine
