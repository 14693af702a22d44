/*
 * Loads each picture once per resolved path, shares the resulting texture, and ties the clean-up
 * of both render caches to the Director. Each entry of textures_ is one counted reference, so a
 * count of 1 means that the cache is the only holder left. Whichever cache is constructed first
 * registers the hooks for both.
 */
#include "engine/render/TextureCache.h"

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"

namespace engine {

void registerRenderPurgeHook() {
    static bool registered = false;
    if (registered) return;
    // Called from the caches' constructors, so the hooks fetch the instances only when they run;
    // doing it here would re-enter getInstance() while its static is still being initialised.
    registered = true;
    // Frames hold textures, so frames go first for their textures to become unused.
    Director::getInstance()->addPurgeHook([] {
        SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
        TextureCache::getInstance()->removeUnusedTextures();
    });
    // Once a replaced screen is freed, what only it held goes with it.
    Director::getInstance()->addSceneSettledHook([] {
        SpriteFrameCache::getInstance()->dropRetiredFrames();
        TextureCache::getInstance()->removeUnusedTextures();
    });
}

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache;
    return instance;
}

TextureCache::TextureCache() {
    registerRenderPurgeHook();
}

std::string TextureCache::keyFor(const std::string& file) const {
    // Keys of pictures made in memory need not name a file, so an exact match is tried before the
    // path is resolved.
    if (textures_.count(file)) return file;
    return FileUtils::getInstance()->fullPathForFilename(file);
}

Texture2D* TextureCache::addImage(const std::string& file) {
    if (file.empty()) {
        Log::line("TextureCache: no file name given");
        return nullptr;
    }
    // Resolving first lets two spellings of the same file share one texture.
    std::string full = FileUtils::getInstance()->fullPathForFilename(file);
    if (full.empty()) {
        Log::line("TextureCache: image \"%s\" not found", file.c_str());
        return nullptr;
    }
    auto it = textures_.find(full);
    if (it != textures_.end()) return it->second.get();
    Image image;
    // A picture that cannot be decoded leaves no entry behind, so a later call tries the file
    // again.
    if (!image.initWithFile(full)) return nullptr;
    Texture2D* t = Texture2D::createWithImage(std::move(image), full);
    // The texture is autoreleased; this assignment is what gives the cache its own reference.
    textures_[full] = t;
    return t;
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (image.empty() || key.empty()) {
        Log::line("TextureCache: empty picture or key \"%s\" refused", key.c_str());
        return nullptr;
    }
    Texture2D* t = Texture2D::createWithImage(image, key);
    // A texture previously under this key loses only the cache's reference, so sprites that hold
    // it go on showing the old picture.
    textures_[key] = t;
    return t;
}

Texture2D* TextureCache::textureForKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    auto it = textures_.find(keyFor(key));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The pointer is only compared, not dereferenced, and erase() returns the next valid
        // iterator.
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    textures_.erase(keyFor(key));
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->referenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeAllTextures() {
    // Textures still held elsewhere survive, but the next addImage() for such a path decodes the
    // file again into a second texture.
    textures_.clear();
}

}  // namespace engine
