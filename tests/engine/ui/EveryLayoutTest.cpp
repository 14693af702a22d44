// Every layout file the build puts under Resources/, in each device row with that row's screen
// settings, loads without a single log line: no unknown property, bad value or missing picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct Row {
    const char* folder;
    Size design;
    float scale;
};

// As the game sets each device up.
const Row kRows[] = {
    {"GameResHD", {320, 480}, 2},
    {"resources_iphone", {320, 480}, 2},
    {"resources_iphonehd", {320, 480}, 2},
    {"resources_ipadhd", {640, 960}, 1},
};

std::vector<std::string> layoutsUnder(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            found.push_back(fs::relative(entry.path(), SPROUT_RESOURCES).string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

TEST(EveryLayout, LoadsInEveryRowWithoutAWarning) {
    Director* d = Director::getInstance();
    const float previousScale = d->getContentScaleFactor();
    size_t loaded = 0;
    for (const Row& row : kRows) {
        d->reset();
        d->setFrameSize({row.design.width * row.scale, row.design.height * row.scale});
        d->setContentScaleFactor(row.scale);
        d->setDesignResolutionSize(row.design.width, row.design.height, ResolutionPolicy::ShowAll);
        FileUtils::getInstance()->setResourceRoot(SPROUT_RESOURCES);
        FileUtils::getInstance()->setSearchPaths({row.folder});
        for (const std::string& file : layoutsUnder(fs::path(SPROUT_RESOURCES) / row.folder)) {
            SCOPED_TRACE(file);
            Log::clearRecent();
            ui::Widget* root = ui::LayoutReader::widgetFromFile(file);
            EXPECT_NE(root, nullptr);
            for (const std::string& line : Log::recent()) ADD_FAILURE() << line;
            ++loaded;
            SpriteFrameCache::getInstance()->removeSpriteFrames();
            TextureCache::getInstance()->removeAllTextures();
        }
    }
    d->reset();
    d->setContentScaleFactor(previousScale);
    // Every row has the game's layouts (more than the hub's nine).
    EXPECT_GT(loaded, 4u * 20);
}
