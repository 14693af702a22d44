/*
 * Turns sprite-sheet plists into SpriteFrame objects and hands them out by name. A load first
 * parses the whole plist into ParsedFrame values and gets hold of the texture, and only then
 * writes frames_ and sheets_, so a failed load leaves both as they were. Frames live through the
 * counted references in frames_, and the clean-up methods read those counts to tell whether
 * somebody else still holds a frame. For a screen change retired_ acts as a second holder:
 * retireHeldFrames() fills it, a repeated load takes names out of it, and dropRetiredFrames()
 * empties it.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cmath>
#include <unordered_set>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Plist.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Plain values of one plist entry, kept until the whole sheet has proved readable.
struct ParsedFrame {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size original;
};

// One frame entry of any of the sheet formats; false when its geometry cannot be read.
bool readFrame(const PlistValue& d, int format, ParsedFrame& f) {
    if (format == 0) {
        // The -1 passed for width and height makes an entry without them fail the check below.
        f.rect = {static_cast<float>(plistNumber(d, "x")), static_cast<float>(plistNumber(d, "y")),
                  static_cast<float>(plistNumber(d, "width", -1)),
                  static_cast<float>(plistNumber(d, "height", -1))};
        f.offset = {static_cast<float>(plistNumber(d, "offsetX")),
                    static_cast<float>(plistNumber(d, "offsetY"))};
        // The sign is dropped first, so an original size of -64 counts as 64 and does not trigger
        // the fallback to the rect's size at the end.
        f.original = {std::abs(static_cast<float>(plistNumber(d, "originalWidth"))),
                      std::abs(static_cast<float>(plistNumber(d, "originalHeight")))};
        if (f.rect.size.width < 0 || f.rect.size.height < 0) return false;
    } else if (format == 1 || format == 2) {
        const PlistValue* frame = d.find("frame");
        if (!frame || !plistRect(frame->asString(), f.rect)) return false;
        // The offset and the source size are optional: absent, they keep their defaults, but
        // present and unreadable they reject the frame.
        if (const PlistValue* o = d.find("offset"); o && !plistPoint(o->asString(), f.offset))
            return false;
        if (const PlistValue* s = d.find("sourceSize"); s && !plistSize(s->asString(), f.original))
            return false;
        // Format 1 never looks at this key, so its frames stay unrotated.
        if (format == 2)
            if (const PlistValue* r = d.find("rotated")) f.rotated = r->asBool();
    } else if (format == 3) {
        const PlistValue* frame = d.find("textureRect");
        if (!frame || !plistRect(frame->asString(), f.rect)) return false;
        if (const PlistValue* o = d.find("spriteOffset"); o && !plistPoint(o->asString(), f.offset))
            return false;
        if (const PlistValue* s = d.find("spriteSourceSize");
            s && !plistSize(s->asString(), f.original))
            return false;
        if (const PlistValue* r = d.find("textureRotated")) f.rotated = r->asBool();
    } else {
        return false;
    }
    // One unusable side replaces both: a 30 x 20 rect with an original size of 0 x 40 ends up with
    // 30 x 20.
    if (f.original.width <= 0 || f.original.height <= 0) f.original = f.rect.size;
    return true;
}

// Keeps the trailing slash so that a file name can be appended directly: "a/b/c.plist" gives
// "a/b/", and a bare name gives "".
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A dot counts as an extension only after the last slash: "sheet.plist" becomes "sheet.png", while
// "ui.v2/sheet" becomes "ui.v2/sheet.png".
std::string withPngExtension(const std::string& name) {
    size_t dot = name.rfind('.');
    size_t slash = name.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + ".png";
    return name.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Allocated once and not deleted, so no destructor of the cache runs during program exit.
    static SpriteFrameCache* instance = new SpriteFrameCache;
    return instance;
}

SpriteFrameCache::SpriteFrameCache() {
    registerRenderPurgeHook();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    return addSpriteFramesWithFile(plist, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(plist);
    if (full.empty()) {
        Log::line("SpriteFrameCache: sheet \"%s\" not found", plist.c_str());
        return false;
    }
    // A texture given by the caller skips this shortcut, since the cached frames may point at a
    // different one.
    if (!texture) {
        auto known = sheets_.find(full);
        if (known != sheets_.end()) {
            bool complete = true;
            // Looks at names only, whichever sheet supplied the frames. One missing name is enough
            // to have the sheet read again.
            for (const auto& name : known->second) complete = complete && frames_.count(name);
            if (complete) {
                // The new screen shares these frames: they are no longer the old one's alone.
                if (!retired_.empty()) {
                    std::unordered_set<std::string> names(known->second.begin(),
                                                          known->second.end());
                    // Taking the entry out also gives back the list's reference, and
                    // dropRetiredFrames() will no longer consider the frame.
                    std::erase_if(retired_, [&](const auto& r) { return names.count(r.first); });
                }
                return true;
            }
        }
    }
    std::string xml;
    if (!FileUtils::readWholeFile(full, xml)) {
        Log::line("SpriteFrameCache: cannot read \"%s\"", full.c_str());
        return false;
    }
    PlistValue root;
    std::string error;
    if (!parsePlist(xml, root, error) || !root.isDict()) {
        Log::line("SpriteFrameCache: \"%s\" is malformed: %s", plist.c_str(),
                  error.empty() ? "the root is not a dict" : error.c_str());
        return false;
    }
    const PlistValue* framesDict = root.find("frames");
    if (!framesDict || !framesDict->isDict()) {
        Log::line("SpriteFrameCache: \"%s\" has no frames", plist.c_str());
        return false;
    }
    int format = 0;
    std::string textureName;
    if (const PlistValue* meta = root.find("metadata")) {
        // A sheet without metadata, or without this key, is read as format 0.
        format = static_cast<int>(plistNumber(*meta, "format", 0));
        if (const PlistValue* t = meta->find("textureFileName"))
            textureName = t->asString();
        else if (const PlistValue* t2 = meta->find("realTextureFileName"))
            textureName = t2->asString();
    }
    if (format < 0 || format > 3) {
        Log::line("SpriteFrameCache: \"%s\" has unknown format %d", plist.c_str(), format);
        return false;
    }
    // One malformed frame rejects the whole sheet, which is why the results are gathered here and
    // not put into the cache one by one.
    std::vector<ParsedFrame> parsed;
    for (const auto& [name, entry] : framesDict->dict) {
        ParsedFrame f;
        f.name = name;
        if (!entry.isDict() || !readFrame(entry, format, f)) {
            Log::line("SpriteFrameCache: \"%s\": frame \"%s\" is malformed", plist.c_str(),
                      name.c_str());
            return false;
        }
        parsed.push_back(std::move(f));
    }
    if (!texture) {
        // Without a slash rfind() yields npos, and npos + 1 wraps round to 0, so substr() keeps
        // the whole name. "ui/hud.plist" gives "hud.png".
        if (textureName.empty()) textureName = withPngExtension(plist.substr(plist.rfind('/') + 1));
        std::string beside = directoryOf(full) + textureName;
        std::string texPath;
        if (FileUtils::fileExists(beside))
            texPath = beside;
        else
            texPath = fu->fullPathForFilename(textureName);
        if (texPath.empty()) {
            Log::line("SpriteFrameCache: texture \"%s\" of \"%s\" not found", textureName.c_str(),
                      plist.c_str());
            return false;
        }
        texture = TextureCache::getInstance()->addImage(texPath);
        if (!texture) return false;
    }
    std::vector<std::string> names;
    for (const auto& f : parsed) {
        SpriteFrame* frame = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.original);
        frame->setName(f.name);
        // Replaces a frame already known by this name. Whoever holds the old object keeps it, and
        // the differing pointer tells dropRetiredFrames() that the name now belongs to a new
        // frame.
        frames_[f.name] = frame;
        names.push_back(f.name);
    }
    // Recorded under the resolved path, so different spellings of one sheet's name meet in the
    // same entry.
    sheets_[full] = std::move(names);
    return true;
}

SpriteFrame* SpriteFrameCache::spriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    // The pointer is borrowed: a caller that wants to keep the frame past a clean-up has to hold
    // its own reference.
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) {
        Log::line("SpriteFrameCache: frame \"%s\" without a frame or name ignored", name.c_str());
        return;
    }
    // The first name sticks: a frame added as "a" and later as "b" is found under both but still
    // reports "a".
    if (frame->getName().empty()) frame->setName(name);
    frames_[name] = frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    // The sheet's name list in sheets_ is left alone; the next load finds this name missing there
    // and reads the sheet again.
    frames_.erase(name);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the cache's own reference. A frame that is also in retired_ has at least
        // 2 and therefore stays.
        if (it->second->referenceCount() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
    // The list holds references too, so the frames in it would outlive the clearing of frames_.
    retired_.clear();
}

void SpriteFrameCache::retireHeldFrames() {
    // Takes in every frame cached at this moment. The copied RefPtr adds one reference to each,
    // which dropRetiredFrames() allows for in its count.
    for (const auto& [name, frame] : frames_) retired_.emplace_back(name, frame);
}

void SpriteFrameCache::dropRetiredFrames() {
    for (const auto& [name, frame] : retired_) {
        // The name may have been removed or given to a newer frame since it was retired, so both
        // the lookup and the pointer have to match before anything is erased.
        auto it = frames_.find(name);
        // Held by the cache and by this list alone.
        if (it != frames_.end() && it->second.get() == frame.get() && frame->referenceCount() == 2)
            frames_.erase(it);
    }
    // Releases the last reference to the frames erased above; until here the list kept them valid
    // for the loop.
    retired_.clear();
}

}  // namespace engine
