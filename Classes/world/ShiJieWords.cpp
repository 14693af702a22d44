/*
 * Shows a region's characters as a scrolling grid of tiles and swaps a single tile after a
 * purchase. init checks the region index, init_Data fills the layout, and initScrollView makes the
 * tiles through makeItem, which gives each one either the playing or the buying handler. The tile
 * index i ties this together: it is the child tag, the index into the region's arrays and, through
 * worldBuyTag, the way refreshBought finds the tile that tobuy was opened for.
 */
#include "world/ShiJieWords.h"

#include <cstdio>

#include "GameScene/GameData.h"
#include "GameScene/JavaBridge.h"
#include "SceneManager.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIHelper.h"
#include "kit/SceneIds.h"
#include "kit/ShownScreen.h"
#include "world/ShiJieBuy.h"
#include "writing/CharacterCard.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/ShiJieWords_1/ShiJieWords_1.json";
const char* const kTilePicture = "ShiJiePT_1/pt_hanzilan.png";
const char* const kQuestionPicture = "ShiJiePT_1/pt_wenhao.png";
constexpr int kColumns = 5;

// Returns the shared region data itself, not a copy, so the change refreshBought makes to
// charLearned outlasts this screen. regionIndex isn't checked here; init has already refused a bad
// one.
WorldRegion& currentRegion() {
    GameData* data = GameData::SharedGameData();
    return data->regions[data->world->regionIndex];
}
}  // namespace

ShiJieWords* ShiJieWords::create() {
    return createAutoreleased<ShiJieWords>();
}

bool ShiJieWords::init() {
    if (!GameScene::init()) return false;
    int r = GameData::SharedGameData()->world->regionIndex;
    // Has to come before init_Data, which indexes kRegionNames and the regions without a check.
    if (r < 0 || r >= world::kRegions) return false;
    init_Data();
    if (!layout_.root()) return false;
    return true;
}

void ShiJieWords::init_Data() {
    if (!layout_.load(this, kLayout)) return;
    int r = GameData::SharedGameData()->world->regionIndex;
    const world::RegionNames& names = world::kRegionNames[r];
    if (auto* guanka = dynamic_cast<ui::ImageView*>(widget("guanka")))
        guanka->loadTexture(std::string("ShiJieZiTi/pt_z_") + names.word + ".png");
    if (auto* daojing = dynamic_cast<ui::ImageView*>(widget("daojing")))
        daojing->loadTexture(std::string("ShiJieWords_1/pt_bj_") + names.libraryBg + ".png");
    layout_.onRelease("back", [this](Ref* s) { Callback(s); });
    initScrollView();
}

ui::Button* ShiJieWords::makeItem(int i, bool owned, float scale) {
    ui::Button* item = ui::Button::create(owned ? kTilePicture : kQuestionPicture);
    if (!item) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "zi%d", i);
    item->setName(name);
    item->setTag(i);
    if (owned) {
        if (Sprite* glyph = Sprite::create(pictures_[i])) {
            const Size& s = item->getContentSize();
            glyph->setPosition(Vec2(s.width / 2, s.height / 2));
            glyph->setScale(scale);
            item->addChild(glyph, 1);
        }
        // i is captured by value because the handler runs long after the loop in initScrollView
        // has ended.
        onRelease(item, [this, i](Ref*) { musicword(i); });
    } else {
        onRelease(item, [this, i](Ref*) { tobuy(i); });
    }
    return item;
}

void ShiJieWords::initScrollView() {
    grid_ = ui::ScrollView::create();
    if (!grid_) return;
    Size view(GameData::CountDevicePos(500.0f), GameData::CountDevicePos(300.0f));
    grid_->setDirection(ui::ScrollViewDir::Vertical);
    grid_->setSize(view);
    grid_->setInnerContainerSize(Size(view.width, view.height + GameData::CountDevicePos(840.0f)));
    grid_->setPosition(GameData::CountDevicePos(Vec2(23, 88)));
    grid_->setName("zikuliebiao");
    layout_.root()->addChild(grid_, 5);

    const WorldRegion& region = currentRegion();
    // The content is 840 taller than the 300 view, 1140 in all, so the first row's centre at 1112
    // lies 28 below its upper edge.
    float top = GameData::CountDevicePos(1112.0f);
    for (int i = 0; i < world::kCharsPerRegion; ++i) {
        pictures_[i] = world::characterPicture(region.charNames[i]);
        ui::Button* item = makeItem(i, region.charLearned[i] != 0, kOwnedScale);
        if (!item) continue;
        itemSize_ = item->getContentSize();
        // Heights count from the bottom, so later rows subtract. Tile 7 gets row 1 and column 2,
        // with its centre 2.5 tile widths from the left.
        int row = i / kColumns;
        int column = i % kColumns;
        item->setPosition(
            Vec2(column * itemSize_.width + itemSize_.width / 2, top - row * itemSize_.height));
        grid_->addChild(item, 1, i);
    }
    grid_->jumpToTop();
}

ui::Widget* ShiJieWords::item(int i) const {
    return grid_ ? dynamic_cast<ui::Widget*>(grid_->getChildByTag(i)) : nullptr;
}

void ShiJieWords::musicword(int i) {
    if (i < 0 || i >= world::kCharsPerRegion) return;
    const char* name = currentRegion().charNames[i];
    if (!name[0]) return;
    // The card writes the character and speaks it; without strokes the tile just speaks.
    if (!CharacterCard::open(this, name))
        GameData::SharedGameData()->GamePlayEffect(world::characterSound(name), false);
}

void ShiJieWords::tobuy(int i) {
    GameData* data = GameData::SharedGameData();
    // worldBuyTag keeps the tile for refreshBought, and buySelection holds its group of ten: tile
    // 37 gives 3.
    data->worldBuyTag = i;
    data->world->buySelection = i / 10;
    data->overlayOrigin = kit::origin::kLibrary;
    ShiJieBuy* box = ShiJieBuy::create();
    if (!box) return;
    addChild(box, kBuyZ);
    // Pausing waits until the box exists; the return above keeps a failed create from freezing the
    // screen with no box on it.
    Director::getInstance()->pause();
}

void ShiJieWords::refreshBought() {
    int i = GameData::SharedGameData()->worldBuyTag;
    if (i < 0 || i >= world::kCharsPerRegion || !grid_) return;
    WorldRegion& region = currentRegion();
    if (region.regionLoaded) region.charLearned[i % world::kCharsPerRegion] = 1;
    Node* old = grid_->getChildByTag(i);
    if (!old) return;
    // The position is copied first, since removing the old tile may destroy it. The new tile takes
    // over the same tag, so item and a later refresh still find it.
    Vec2 at = old->getPosition();
    grid_->removeChild(old);
    if (ui::Button* bought = makeItem(i, true, kBoughtScale)) {
        bought->setPosition(at);
        grid_->addChild(bought, 1, i);
    }
}

void ShiJieWords::Callback(Ref*) {
    SceneManager::SharedSceneManager()->Go(Screen::ShiJieRepeat);
}
void ShiJieWords::keyBackClicked() {
    quitgame();
}

void ShuaXinWord() {
    if (ShiJieWords* library = kit::shownScreenAs<ShiJieWords>()) library->refreshBought();
}
