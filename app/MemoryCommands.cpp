#include "MemoryCommands.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ScriptDriver.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace {
// Resident pages of this process, from the kernel's own count.
long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    if (!(statm >> size >> resident)) return -1;
    // The kernel counts pages here, so with 4096-byte pages 500 resident pages give 500 * 4 = 2000
    // KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The most the process has held resident so far ("VmHWM").
long peakKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> value;
            return value;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

// What malloc's main arena holds against what is in use: freed memory it keeps shows as the
// difference.
Json::Value mallocFigures() {
    Json::Value v;
#ifdef __GLIBC__
    struct mallinfo2 m = mallinfo2();
    v["inUseKiB"] = static_cast<Json::UInt64>((m.uordblks + m.hblkhd) / 1024);
    v["mappedKiB"] = static_cast<Json::UInt64>(m.hblkhd / 1024);
    v["freeKiB"] = static_cast<Json::UInt64>(m.fordblks / 1024);
#endif
    return v;
}
}  // namespace

void addMemoryCommands(ScriptDriver& d) {
    d.addCommand("memory", [&d](const ScriptDriver::Args& a) {
        if (!d.wantArgs(a, 0, 0)) return false;
        engine::Texture2D::Usage live = engine::Texture2D::liveUsage();
        Json::Value v;
        v["textures"] = static_cast<Json::UInt64>(live.count);
        v["textureBytes"] = static_cast<Json::UInt64>(live.bytes);
        v["cachedTextures"] =
            static_cast<Json::UInt64>(engine::TextureCache::getInstance()->size());
        v["cachedFrames"] =
            static_cast<Json::UInt64>(engine::SpriteFrameCache::getInstance()->size());
        v["residentKiB"] = static_cast<Json::Int64>(residentKiB());
        v["peakKiB"] = static_cast<Json::Int64>(peakKiB());
        v["malloc"] = mallocFigures();
        // The pictures alive, largest first: what a screen left behind shows here.
        std::vector<const engine::Texture2D*> textures = engine::Texture2D::liveTextures();
        std::sort(textures.begin(), textures.end(), [](auto* x, auto* y) {
            return x->image().dataLength() > y->image().dataLength();
        });
        v["live"] = Json::arrayValue;
        for (const engine::Texture2D* t : textures) {
            Json::Value entry;
            entry["path"] = t->getPath();
            entry["bytes"] = static_cast<Json::UInt64>(t->image().dataLength());
            v["live"].append(entry);
        }
        d.reply(v);
        return true;
    });
}
