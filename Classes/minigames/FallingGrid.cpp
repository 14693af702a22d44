/*
 * Runs a grid of three columns and five rows in which coloured objects appear in the upper rows
 * and sink one row per round. GameLogic opens a round: it fills free cells and schedules the idle
 * animations and then the fall. The fall moves the containers, not the sprites; when the last
 * container lands, callback1 copies the contents one row down and puts everything back at its home
 * position, so a sprite keeps its index for good. GameInit has to run first, since the other
 * methods use its sprites without a null test.
 */
#include "minigames/FallingGrid.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "GameScene/GameData.h"
#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"

using namespace engine;

namespace {
const char* const kEffectSheet = "game_texiao.plist";
constexpr int kPlayForever = 1;
constexpr int kPlayOnce = 2;
constexpr float kAppearDelay = 0.05f;
constexpr float kIdleDelay = 0.2f;
constexpr float kBurstDelay = 0.02f;
constexpr float kSmokeDelay = 0.05f;
constexpr float kFallTime = 0.1f;
constexpr float kIdleAfter = 0.05f;
constexpr float kFallBefore = 0.2f;
constexpr float kRowGap = 30;
constexpr float kRaised = 10;
constexpr float kSplashDrop = 15;
constexpr uint8_t kMarked = 125;
const char* const kBursts[] = {"DX-XS400", "DX-XS500", "DX-XS600"};

// Gives the index 0 to 2 into the per-colour arrays. Check the tag with isObject first: a tag that
// fails that test gives an index outside them.
int colourOf(int tag) {
    return tag - FallingGrid::kRed;
}
bool isObject(int tag) {
    return tag >= FallingGrid::kRed && tag <= FallingGrid::kBlue;
}
}  // namespace

void FallingGrid::showFrame(Sprite* s, const char* sheet, const char* frame) {
    if (!s) return;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame))
        s->setDisplayFrame(f);
}

// Centres of three equal columns: at a width of 600 they are 100, 300 and 500.
float FallingGrid::gridX(int column) const {
    const float W = winSize.width;
    return (column + 1) * W / 3 - W / 6;
}

float FallingGrid::gridY(int row, bool fallen) const {
    // The pictures' sizes are in the running row's points already (the large tablet draws the
    // phone's pictures at content scale 1); only the design-unit gaps are doubled there.
    float raise = fallen && row > 0 ? GameData::CountDevicePos(kRaised) : 0;
    // With a cell height of 100 and an unscaled gap of 30 the pitch is 80, so row 1 is centred 130
    // above bottom_, or 140 once raised.
    return row * pitch_ + cellHeight_ / 2 + bottom_ + raise;
}

void FallingGrid::GameInit() {
    MiniGameFrame::GameInit();
    bottom_ = controlsHeight();
    const std::string objects = level_.objectSet + ".plist";
    if (SpriteFrame* f =
            SpriteFrameCache::getInstance()->getSpriteFrameByName(level_.firstFrame(0)))
        cellHeight_ = f->getOriginalSize().height;
    // Row 0 is centred half a cell above bottom_, so a drop of one pitch takes it exactly one gap
    // below that edge, while row 1 stays above it. The test in callback1 relies on this.
    pitch_ = cellHeight_ / 2 + GameData::CountDevicePos(kRowGap);
    for (int i = 0; i < kCells; ++i) {
        Node* box = Node::create();
        box->setPosition(Vec2(0, 0));
        box->setName("row" + std::to_string(i / 3));
        addChild(box, 3);
        containers_[i] = box;
        Sprite* s = Sprite::createWithSpriteFrameName(level_.firstFrame(0));
        if (!s) s = Sprite::create();
        s->setTag(kEmpty);
        s->setVisible(false);
        s->setName("cell" + std::to_string(i));
        s->setPosition(Vec2(gridX(i % 3), gridY(i / 3, false)));
        box->addChild(s);
        sprites_[i] = s;
    }
    for (int c = 0; c < 3; ++c) {
        appear_[c] = adoptRef(
            SetNormalAction(objects, level_.framePrefix(c), 0, 5, kPlayOnce, kAppearDelay, false));
        idle_[c] = adoptRef(
            SetNormalAction(objects, level_.framePrefix(c), 5, 7, kPlayForever, kIdleDelay, false));
        burst_[c] =
            adoptRef(SetNormalAction(kEffectSheet, kBursts[c], kPlayOnce, kBurstDelay, false));
    }
    smoke_ =
        adoptRef(SetNormalAction(kEffectSheet, "DX-XS00", 0, 8, kPlayOnce, kSmokeDelay, false));
    splash_ =
        adoptRef(SetNormalAction(splashSheet(), "DX-XS200", 0, 4, kPlayOnce, splashDelay(), false));
}

Sprite* FallingGrid::cell(int index) const {
    return index >= 0 && index < kCells ? sprites_[index] : nullptr;
}

Node* FallingGrid::container(int index) const {
    return index >= 0 && index < kCells ? containers_[index] : nullptr;
}

Vec2 FallingGrid::cellPosition(int index) const {
    if (!cell(index)) return Vec2(0, 0);
    // The container's offset is included so that effects appear at the right place even in the
    // middle of a fall.
    return sprites_[index]->getPosition() + containers_[index]->getPosition();
}

void FallingGrid::GameLogic(float) {
    ensureSheets();
    const float period = static_cast<float>(level_.period);
    // With a period of 1 s the fall starts at 0.8 s and, taking 0.1 s, lands at about 0.9 s.
    scheduleOnce(
        "Gamefall", [this](float dt) { Gamefall(dt); }, period - kFallBefore);
    scheduleOnce(
        "WaitAction", [this](float dt) { WaitAction(dt); }, kIdleAfter);

    int rows = std::clamp(level_.spawnRows, 1, 5);
    int occupied = 0;
    std::vector<int> free;
    // Only the top rows take new objects: with two spawn rows these are cells 9 to 14.
    for (int i = kCells - 3 * rows; i < kCells; ++i) {
        if (isObject(sprites_[i]->getTag()))
            ++occupied;
        else
            free.push_back(i);
    }
    // Six objects in the spawn rows stop the spawning, which with two rows means they are full.
    if (occupied > 5) return;
    int least = std::max(level_.leastSpawn, 0);
    int n = GameRandom(least, std::max(level_.mostSpawn, least));
    // The cap gives each new object its own cell. With no free cell n is 0, so the loop never
    // draws from an empty range.
    n = std::min<int>(n, static_cast<int>(free.size()));
    for (int k = 0; k < n; ++k) {
        int colour = GameRandom(1, 3) - 1;
        int pick = GameRandom(1, static_cast<int>(free.size())) - 1;
        Sprite* s = sprites_[free[pick]];
        if (SpriteFrame* f =
                SpriteFrameCache::getInstance()->getSpriteFrameByName(level_.firstFrame(colour)))
            s->setDisplayFrame(f);
        s->setTag(kRed + colour);
        s->stopAllActions();
        // Runs a clone, because the stored action is a prototype shared by all cells.
        if (appear_[colour]) s->runAction(appear_[colour]->clone());
        s->setVisible(true);
        // Takes the cell out of the draw, so one round can't fill it twice.
        free.erase(free.begin() + pick);
    }
}

void FallingGrid::WaitAction(float) {
    for (Sprite* s : sprites_) {
        s->stopAllActions();
        if (isObject(s->getTag()) && idle_[colourOf(s->getTag())])
            s->runAction(idle_[colourOf(s->getTag())]->clone());
    }
}

void FallingGrid::Gamefall(float) {
    // The count must restart with each fall, as callback1 uses it to recognise the last container.
    // Stopping the old actions also drops the callback of an unfinished fall, which would
    // otherwise be counted here.
    fallsDone_ = 0;
    const float drop = pitch_;
    for (Node* box : containers_) {
        box->stopAllActions();
        box->runAction(Sequence::create(MoveBy::create(kFallTime, Vec2(0, -drop)),
                                        CallFunc::create([this, box] { callback1(box); })));
    }
}

void FallingGrid::callback1(Node* box) {
    box->stopAllActions();
    auto it = std::find(containers_.begin(), containers_.end(), box);
    if (it == containers_.end()) return;
    Sprite* s = sprites_[it - containers_.begin()];
    // Sprite and container offsets add up to the real height. The opacity serves as a mark that
    // the last callback reads, and empty cells get it too, because their column has to move down
    // as well.
    if (s->getPositionY() + box->getPositionY() <= bottom_) {
        // Below the controls' top edge: the object drops off the grid.
        s->setOpacity(kMarked);
        // Only a visible object costs the penalty; an empty cell leaves without one.
        if (s->isVisible() && isObject(s->getTag())) setProgre(level_.missPenalty);
    }
    // The moves all end in the same frame; the grid is put right once the last one has.
    if (++fallsDone_ < kCells) return;
    for (int column = 0; column < 3; ++column) {
        Sprite* bottom = sprites_[column];
        if (bottom->getOpacity() != kMarked) continue;
        bottom->setOpacity(255);
        if (bottom->isVisible() && isObject(bottom->getTag()) && splash_) {
            playEffect(Vec2(gridX(column), bottom_ - GameData::CountDevicePos(kSplashDrop)),
                       {splash_.get()}, {0.5f, 0});
        }
        // Goes from the bottom up, so each source still holds its own content when it is copied;
        // the other direction would spread the top cell down the whole column.
        for (int row = 0; row < 4; ++row) {
            Sprite* to = sprites_[3 * row + column];
            Sprite* from = sprites_[3 * (row + 1) + column];
            if (SpriteFrame* f = from->getDisplayFrame()) to->setDisplayFrame(f);
            to->setTag(from->getTag());
            to->setVisible(from->isVisible());
            // The moved object keeps its own colour's animation, not the one of the cell below.
            to->stopAllActions();
            if (to->isVisible() && isObject(to->getTag()) && idle_[colourOf(to->getTag())])
                to->runAction(idle_[colourOf(to->getTag())]->clone());
        }
        // The top row has nothing above it to copy, so it is emptied and free for the next spawn.
        emptyCell(12 + column);
    }
    // The contents have moved down one row, so returning the containers to zero leaves the objects
    // where they landed, apart from row 0, which loses its small raise.
    setSpritePos();
}

void FallingGrid::setSpritePos() {
    for (int i = 0; i < kCells; ++i) {
        containers_[i]->setPosition(Vec2(0, 0));
        sprites_[i]->setPosition(Vec2(gridX(i % 3), gridY(i / 3, true)));
    }
}

void FallingGrid::emptyCell(int index) {
    Sprite* s = cell(index);
    if (!s) return;
    s->stopAllActions();
    s->setTag(kEmpty);
    s->setVisible(false);
}

bool FallingGrid::gridHasObjects() const {
    return std::any_of(sprites_.begin(), sprites_.end(),
                       [](Sprite* s) { return s->isVisible() && isObject(s->getTag()); });
}

void FallingGrid::burstAt(int colourTag, const Vec2& at) {
    if (!isObject(colourTag)) return;
    playEffect(at, {burst_[colourOf(colourTag)].get(), smoke_.get()});
}

void FallingGrid::smokeAt(const Vec2& at) {
    playEffect(at, {smoke_.get()});
}

// The index must lie inside the grid. Position and tag are read before emptyCell resets the tag,
// since the burst takes its colour from it. The result of countClear is passed on, and
// clear_screen stops at the first true.
bool FallingGrid::clearCell(int index, bool burst, bool capAtTarget) {
    Vec2 at = cellPosition(index);
    if (burst)
        burstAt(sprites_[index]->getTag(), at);
    else
        smokeAt(at);
    setfontsprite(at.x, at.y);
    emptyCell(index);
    return countClear(capAtTarget);
}

void FallingGrid::clear_screen(Ref*) {
    for (int i = 0; i < kCells; ++i) {
        Sprite* s = sprites_[i];
        if (!s->isVisible() || !isObject(s->getTag())) continue;
        if (clearCell(i, true, false)) break;
    }
}

// Stops further rounds and bursts what is left without going through clearCell, so these objects
// are neither counted nor given a score picture.
void FallingGrid::jiesuan_clear(Ref*) {
    unschedule("GameLogic");
    for (int i = 0; i < kCells; ++i) {
        Sprite* s = sprites_[i];
        if (!s->isVisible() || !isObject(s->getTag())) continue;
        burstAt(s->getTag(), cellPosition(i));
        emptyCell(i);
    }
}
