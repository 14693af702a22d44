#pragma once
#include <string>
#include <unordered_map>

#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Textures by full path. The cache holds one reference to each; sprites and frames hold
// their own, so dropping unused textures keeps everything still on screen.
class TextureCache {
  public:
    static TextureCache* getInstance();

    // Resolved through FileUtils; the texture already cached for that path when there is one.
    // nullptr and one log line when the file is missing or not a readable PNG.
    Texture2D* addImage(const std::string& file);
    // Caches a picture made in memory under `key` (replacing what was there).
    Texture2D* addImage(const Image& image, const std::string& key);
    // By the name given to addImage or by full path; nullptr when absent (silent).
    Texture2D* textureForKey(const std::string& key) const;

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& key);
    // Drops the textures that nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t size() const { return textures_.size(); }

  private:
    TextureCache();
    std::string keyFor(const std::string& file) const;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

// Makes Director::purgeCachedData() drop unused sprite frames and then unused textures.
// Called by the caches themselves; safe to call more than once.
void registerRenderPurgeHook();

}  // namespace engine
