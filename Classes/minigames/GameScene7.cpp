/*
 * Turns touches on three colour buttons into cleared objects on the falling grid. A touch shows
 * the button's pressed look and calls press, which searches the cells and either clears one object
 * or charges a wrong press. The frame, tag and sprite arrays share the order red, yellow, blue, so
 * one index serves them all. On the first checkpoint holdStart puts the how-to card in front, and
 * the card's callback starts the play.
 */
#include "minigames/GameScene7.h"

#include "GameScene/GameData.h"
#include "engine/core/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "minigames/GridHowTo.h"

using namespace engine;

namespace {
const char* const kSheet = "game1.plist";
const char* const kNormal[] = {"button1.png", "button2.png", "button3.png"};
const char* const kPressed[] = {"button11.png", "button22.png", "button33.png"};
const int kTags[] = {FallingGrid::kRed, FallingGrid::kYellow, FallingGrid::kBlue};
// The first checkpoint of all: before it the grid shows how it is played.
const char* const kFirstCheckPoint = "1001";
constexpr int kHowToZ = 900;

}  // namespace

GameScene7* GameScene7::create() {
    return createAutoreleased<GameScene7>();
}

// Measured from the frame and not from a button, because the base GameInit runs before the buttons
// are made. Gives 0 when the frame is not in the cache.
float GameScene7::controlsHeight() const {
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(kNormal[0]);
    return f ? f->getOriginalSize().height : 0;
}

void GameScene7::GameInit() {
    FallingGrid::GameInit();
    const float W = winSize.width;
    // Each anchor matches its place, so the outer buttons sit flush with the window's edges and
    // the middle one is centred, whatever their widths.
    const Vec2 anchors[] = {{0, 0}, {0.5f, 0}, {1, 0}};
    const Vec2 places[] = {{0, 0}, {W / 2, 0}, {W, 0}};
    for (int i = 0; i < 3; ++i) {
        Sprite* b = Sprite::createWithSpriteFrameName(kNormal[i]);
        if (!b) continue;
        b->setAnchorPoint(anchors[i]);
        b->setPosition(places[i]);
        // The name is the frame name up to the dot: "button1.png" gives "button1".
        b->setName(std::string(kNormal[i]).substr(0, std::string(kNormal[i]).find('.')));
        addChild(b, kControlZ);
        buttons_[i] = b;
    }
}

void GameScene7::startSpawning() {
    schedule(
        "GameLogic", [this](float dt) { GameLogic(dt); }, static_cast<float>(level_.period));
}

void GameScene7::touchesBegan(const std::vector<Touch*>& touches) {
    if (!inputOpen_) return;
    for (Touch* t : touches) {
        for (int i = 0; i < 3; ++i) {
            // The null test matters: a touch that hits nothing gives a null target, which would
            // otherwise equal a missing button.
            if (!buttons_[i] || pressTargetAt(t->getLocation()) != buttons_[i]) continue;
            showFrame(buttons_[i], kSheet, kPressed[i]);
            press(kTags[i]);
            break;
        }
        // A press may have won or ended the play.
        if (!inputOpen_) break;
    }
}

void GameScene7::touchesEnded(const std::vector<Touch*>&) {
    // Also after the winning press, so no button stays down.
    for (int i = 0; i < 3; ++i) showFrame(buttons_[i], kSheet, kNormal[i]);
}

void GameScene7::Button_red(Ref*) {
    press(kRed);
}
// The middle button plays yellow, tag 102.
void GameScene7::Button_green(Ref*) {
    press(kYellow);
}
void GameScene7::Button_blue(Ref*) {
    press(kBlue);
}

// Cells count upwards from the bottom-left, so the first match is the lowest object, and the
// leftmost within a row. With red in cells 4 and 6, cell 4 (row 1) is cleared and cell 6 (row 2)
// stays.
void GameScene7::press(int tag) {
    for (int i = 0; i < kCells; ++i) {
        Sprite* s = sprites_[i];
        if (!s->isVisible() || s->getTag() != tag) continue;
        GameData::SharedGameData()->GamePlayEffect("pt_y.mp3", false);
        clearCell(i, true, false);
        return;
    }
    wrongPress();
}

void GameScene7::showPressed(int index, bool pressed) {
    if (index < 0 || index > 2) return;
    showFrame(buttons_[index], kSheet, pressed ? kPressed[index] : kNormal[index]);
}

void GameScene7::showHowToPlay(std::function<void()> done) {
    if (GridHowTo* howTo = GridHowTo::create(this, std::move(done))) addChild(howTo, kHowToZ);
}

bool GameScene7::holdStart() {
    const std::string key = GameData::SharedGameData()->selection->checkPointKey;
    const int role = GameData::SharedGameData()->role->roleId;
    // Only the last four characters count, so a longer key ending in 1001 also matches. The size
    // is tested first because size() - 4 would wrap round on a shorter key.
    const bool first = key.size() >= 4 && key.compare(key.size() - 4, 4, kFirstCheckPoint) == 0;
    if (!first || GridHowTo::seenBy(role)) return false;
    // The role is marked only when GO is pressed, so a child who leaves the card earlier is shown
    // it again.
    showHowToPlay([this, role] {
        GridHowTo::markSeen(role);
        GameTime(0);
    });
    return true;
}

void GameScene7::teachHowToPlay() {
    // Over a play under way: the grid and its clock wait until GO.
    pause();
    showHowToPlay([this] { resume(); });
}
