/*
 * Plays a looping demonstration over the colour-button grid, in which a hand presses the button
 * that matches the lower of two sample objects, until GO is pressed. initFor builds the card and
 * starts nextPress, which gives the hand one press as a sequence of actions that ends by calling
 * nextPress again. objects_ lists the samples lowest first; each press removes the front one and
 * an empty list brings a new pair. Only the buttons' looks change in the game itself. A text file
 * with one role id per line remembers who has finished the card.
 */
#include "minigames/GridHowTo.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "GameScene/GameData.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Touch.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "kit/Speech.h"
#include "kit/Tags.h"
#include "minigames/GameScene7.h"

using namespace engine;

namespace {
const char* const kLine = "how_to_play.line";
const char* const kTitleText = "怎么玩";
const char* const kLineText = "看最下面的是什么，就按一样的按钮！";
constexpr float kMove = 0.6f;
constexpr float kPress = 0.15f;
constexpr float kRest = 0.35f;
// Colours of the demonstration's objects, lowest first, a pair at a time.
constexpr int kPairs[][2] = {{0, 2}, {1, 0}, {2, 1}};
// Counted from the table, so a pair added there joins the round without another change.
constexpr int kPairCount = sizeof kPairs / sizeof kPairs[0];

float dev(float v) {
    return GameData::CountDevicePos(v);
}

std::string seenPath() {
    return FileUtils::getInstance()->getWritablePath() + GridHowTo::kSeenFile;
}
}  // namespace

GridHowTo* GridHowTo::create(GameScene7* game, std::function<void()> done) {
    auto* layer = new GridHowTo();
    // The layer joins the autorelease pool only once it is ready; a failed one was never in it and
    // is deleted directly.
    if (layer->initFor(game, std::move(done))) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Whole lines are compared, so role 1 is not found in a line reading 12. A file that does not
// exist yet yields no lines, and the answer is false.
bool GridHowTo::seenBy(int roleId) {
    std::ifstream in(seenPath());
    std::string line;
    const std::string id = std::to_string(roleId);
    while (std::getline(in, line))
        if (line == id) return true;
    return false;
}

void GridHowTo::markSeen(int roleId) {
    if (seenBy(roleId)) return;
    // Opened for appending, so the ids of other roles stay; the test above keeps an id from being
    // written twice.
    std::ofstream out(seenPath(), std::ios::app);
    out << roleId << '\n';
    if (!out) Log::line("GridHowTo: cannot write %s", kSeenFile);
}

bool GridHowTo::initFor(GameScene7* game, std::function<void()> done) {
    if (!game || !Layer::init()) return false;
    // Used again at every press, so the game must outlive this layer. GameScene7 adds the layer as
    // its own child.
    game_ = game;
    done_ = std::move(done);
    setName("howto");
    touchMode_ = TouchMode::OneByOne;
    // -129 comes before the menus' -128, and together with swallowing it keeps touches from the
    // game underneath.
    touchPriority_ = kit::kAheadOfMenus;
    swallows_ = true;
    touchEnabled_ = true;

    const Size win = Director::getInstance()->getWinSize();
    // The card at the top, clear of the grid and the buttons the hand shows: the title and the
    // line, and below them the speaker and GO.
    const float cardW = win.width - dev(24), cardH = dev(112);
    // The card's lower left corner, 12 points in and with 60 points free above it. In a window 320
    // by 568 at one unit per point the card is 296 wide and starts at (12, 396).
    const Vec2 card0(dev(12), win.height - dev(60) - cardH);
    auto* card = LayerColor::create({255, 251, 240, 235}, cardW, cardH);
    if (!card) return false;
    card->setPosition(card0);
    addChild(card, 1);
    if (Label* title = Label::create(kTitleText, "", dev(20))) {
        title->setColor(Color3B{150, 80, 20});
        title->setPosition(Vec2(cardW / 2, dev(92)));
        card->addChild(title);
    }
    if (Label* line = Label::create(kLineText, "", dev(14))) {
        line->setColor(Color3B{60, 40, 20});
        line->setPosition(Vec2(cardW / 2, dev(64)));
        card->addChild(line);
    }
    if (Sprite* speaker = Sprite::create("voice/speaker.png")) {
        speaker->setName(kit::speech::kSpeakerName);
        // Speaker and GO are children of this layer and not of the card, because pressTargets
        // looks them up here by name; hence card0 is added to their positions.
        speaker->setPosition(card0 + Vec2(dev(34), dev(28)));
        addChild(speaker, 2);
    }
    // GO, as on the arena's cards.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("wanfa.plist");
    Sprite* goButton = Sprite::createWithSpriteFrameName("game_go01.png");
    // GO is what ends the card, so another picture is tried when the frame is missing.
    if (!goButton) goButton = Sprite::create("howto/howto.png");
    if (goButton) {
        goButton->setName(kGoName);
        goButton->setPosition(card0 + Vec2(cardW / 2, dev(28)));
        // Scales either picture to a height of 44 points, so one 88 high gets 0.5 at one unit per
        // point. An empty picture would divide by zero.
        if (goButton->getContentSize().height > 0)
            goButton->setScale(dev(44) / goButton->getContentSize().height);
        addChild(goButton, 2);
    }

    hand_ = Sprite::create("howto/hand.png");
    // The hand's actions drive the whole loop, so an empty sprite takes its place when the picture
    // cannot be loaded.
    if (!hand_) hand_ = Sprite::create();
    hand_->setName("hand");
    hand_->setAnchorPoint({0.45f, 0.95f});
    hand_->setPosition(Vec2(win.width / 2, win.height / 2));
    addChild(hand_, 3);

    kit::speech::say({kLine});
    nextPress();
    return true;
}

void GridHowTo::nextPress() {
    const LevelConfig& level = game_->level();
    if (objects_.empty()) {
        // A new pair: one object at the bottom of a column, one of another shape above it.
        const int* pair = kPairs[round_ % kPairCount];
        // Column and pair advance together: red under blue in column 0, yellow under red in column
        // 1, blue under yellow in column 2, then again from the start.
        const int column = round_ % 3;
        ++round_;
        for (int k = 0; k < 2; ++k) {
            // The object as it rests on the grid (its idle frame), not the start of its appearing.
            Sprite* s = Sprite::createWithSpriteFrameName(level.framePrefix(pair[k]) + "06.png");
            if (!s) s = Sprite::create();
            s->setName("howto_object");
            // The two objects rest in rows 0 and 2 with a free row between them: column 1 uses
            // cells 1 and 7.
            s->setPosition(game_->cellPosition(column + 3 * 2 * k));
            addChild(s, 1);
            objects_.emplace_back(s, pair[k]);
        }
    }
    const int colour = objects_.front().second;
    Sprite* target = game_->button(colour);
    Vec2 press(0, 0);
    if (target) {
        Rect box = target->boundingBox();
        // A little above the button's middle: for a button 100 high standing at 0 the hand goes to
        // 60.
        press = Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height * 0.6f);
    }
    hand_->stopAllActions();
    auto pressDown = CallFunc::create([this, colour] { game_->showPressed(colour, true); });
    auto pressUp = CallFunc::create([this, colour] {
        game_->showPressed(colour, false);
        // The lowest object goes, the one above drops to the bottom.
        if (objects_.empty()) return;
        Sprite* gone = objects_.front().first;
        // Taken off the list now, so the next press reads the object above. The sprite itself
        // stays a child of the layer until its shrinking ends with RemoveSelf.
        objects_.erase(objects_.begin());
        gone->runAction(Sequence::create(ScaleTo::create(kPress, 0.0f), RemoveSelf::create()));
        if (!objects_.empty())
            objects_.front().first->runAction(MoveTo::create(kPress, gone->getPosition()));
    });
    // One press lasts 0.6 + 0.15 + 0.15 + 0.35 = 1.25 seconds, so a pair takes 2.5. The rest at
    // the end leaves time for the 0.15 second drop before the next press is chosen.
    hand_->runAction(Sequence::create(std::vector<FiniteTimeAction*>{
        MoveTo::create(kMove, press), pressDown, ScaleTo::create(kPress, 0.85f),
        ScaleTo::create(kPress, 1.0f), pressUp, DelayTime::create(kRest),
        CallFunc::create([this] { nextPress(); })}));
}

std::vector<Node*> GridHowTo::pressTargets() const {
    return {getChildByName(kGoName), getChildByName(kit::speech::kSpeakerName)};
}

// Returns true even when nothing was hit, so a touch beside GO and the speaker is claimed here
// too.
bool GridHowTo::touchBegan(Touch* touch) {
    Node* pressed = pressTargetAt(touch->getLocation());
    if (!pressed) return true;
    if (pressed->getName() == kGoName) {
        go();
    } else {
        kit::speech::say({kLine});
    }
    return true;
}

void GridHowTo::go() {
    // Leaving the parent may drop the last reference to this layer; this one keeps it alive until
    // the function returns.
    RefPtr<GridHowTo> keep(this);
    // GO can come while the hand holds a button down, and the action that would release it ends
    // with the layer.
    for (int i = 0; i < 3; ++i) game_->showPressed(i, false);
    std::function<void()> done = std::move(done_);
    // The layer goes before the callback runs, because the callback starts or resumes the play.
    removeFromParent();
    if (done) done();
}
