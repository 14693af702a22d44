#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

// Sprite frames by name, filled from sprite-sheet plists (Apple XML property lists).
class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();

    // Reads the sheet (resolved through FileUtils) and its texture ("metadata" /
    // "textureFileName", looked up beside the plist first, then through FileUtils; the plist's
    // name with ".png" when absent). Frame formats 0 to 3 are understood. A sheet whose frames
    // are all still cached is not read again. False, one log line and the cache unchanged when
    // the plist or its texture is missing or malformed.
    bool addSpriteFramesWithFile(const std::string& plist);
    // The same with a texture already at hand.
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);

    // nullptr when absent, without logging: callers probe for frames.
    SpriteFrame* spriteFrameByName(const std::string& name) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const {
        return spriteFrameByName(name);
    }
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames that no sprite or animation holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }

    // A screen is being replaced: the frames it still holds stay by name while it leaves, but
    // are marked. dropRetiredFrames() then forgets those that nothing else holds by the time
    // the switch is over; the frames of a sheet the next screen loads again are unmarked,
    // and frames read again are new objects, so the next screen keeps what it loaded.
    void retireHeldFrames();
    void dropRetiredFrames();

  private:
    SpriteFrameCache();
    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Frame names of each sheet read, by the plist's full path.
    std::unordered_map<std::string, std::vector<std::string>> sheets_;
    std::vector<std::pair<std::string, RefPtr<SpriteFrame>>> retired_;
};

}  // namespace engine
