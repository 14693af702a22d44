/*
 * Plays a region's jigsaw, where tiles are dragged from a sliding strip onto board spots that
 * speak their character. tileSlot_ and spotSlot_ are two separate shuffles that map tiles and
 * spots to the region's slots, and a drop is right when both give the same slot. The screen takes
 * a touch first and passes it to the layout; a pressed tile arms the drag, touchMoved creates the
 * dragged sprite and touchEnded judges it. Tiles not owned open the purchase box, and
 * refreshBought later swaps in a playable one. An emptied strip leads to finish(), which posts the
 * result and then shows the celebration.
 */
#include "world/ShiJiePT.h"

#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "GameScene/SettlementPost.h"
#include "SceneManager.h"
#include "adventure/ShuXingUp.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/MessageBox.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/UIHelper.h"
#include "kit/SceneIds.h"
#include "kit/ShownScreen.h"
#include "protocol/CommaList.h"
#include "world/ShiJieBuy.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/ShiJiePT_1/ShiJiePT_1.json";
const char* const kTilePicture = "ShiJiePT_1/pt_hanzilan.png";
const char* const kQuestionPicture = "ShiJiePT_1/pt_wenhao.png";
const char* const kSpeakerStem = "ShiJiePT_1/pt_yp_boyin";
constexpr float kTileScale = 0.7f;
constexpr int kOverlayZ = 20;

// The second number may be left out: a format with one placeholder ignores the extra argument.
// Text is cut at 63 characters to fit the buffer.
std::string numbered(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
}  // namespace

ShiJiePT* ShiJiePT::create() {
    return createAutoreleased<ShiJiePT>();
}

bool ShiJiePT::init() {
    if (!GameScene::init()) return false;
    GameData* data = GameData::SharedGameData();
    region_ = data->world->regionIndex;
    // region_ indexes the region data and name tables throughout, so a bad index stops the screen
    // before anything is built.
    if (region_ < 0 || region_ >= world::kRegions) return false;
    dragging_ = false;
    stripTouches_ = true;
    matchedSpot_ = -1;
    // Tells the purchase box that it was opened from the jigsaw and not from the library.
    data->world->buySelection = -1;
    takeTouchesOneByOne(world::kTouchPriority);
    Gamestart();
    if (!layout_.root()) return false;
    return true;
}

// Returns the shared region itself, not a copy, so changes to slotState and charLearned outlive
// this screen. It goes by the index taken in init.
WorldRegion& ShiJiePT::region() const {
    return GameData::SharedGameData()->regions[region_];
}

int ShiJiePT::random(int a, int b) {
    return GameData::SharedGameData()->GameRandom(a, b);
}

// Runs before each of the two shuffles, which both need used_ empty. Clearing the missed and
// bought marks along with it loses nothing, because no tile has been played by then.
void ShiJiePT::inittp() {
    for (bool& u : used_) u = false;
    for (bool& m : missed_) m = false;
    for (bool& b : bought_) b = false;
}

std::vector<protocol::CharacterAnswer> ShiJiePT::tileAnswers() const {
    std::vector<protocol::CharacterAnswer> out;
    const WorldRegion& r = region();
    for (int slot = 0; slot < world::kSlots; ++slot) {
        int id = r.slotCharId[slot];
        // Slots without a character are left out, so the list can be shorter than kSlots.
        if (id < 1) continue;
        // A purchase outranks a miss: a tile bought and then dropped on a wrong spot is still
        // reported as Bought.
        protocol::AnswerKind kind = bought_[slot]   ? protocol::AnswerKind::Bought
                                    : missed_[slot] ? protocol::AnswerKind::AfterMiss
                                                    : protocol::AnswerKind::FirstTry;
        out.push_back({id, kind, 0});
    }
    return out;
}

void ShiJiePT::Gamestart() {
    inittp();
    if (!layout_.load(this, kLayout)) return;
    // The screen sees every touch first and hands it on while the strip may use it.
    layout_.group()->setTouchEnabled(false);
    // Only this region's board stays: the others, each a full-screen picture with its spots,
    // would be kept decoded for nothing.
    for (int r = 0; r < world::kRegions; ++r) {
        // Board names count from 1 with two digits, so region 0 is pt_yp_bj01.
        ui::Widget* bj = widget(numbered("pt_yp_bj%02d", r + 1));
        if (bj && r == region_)
            bj->setVisible(true);
        else if (bj)
            bj->removeFromParent();
    }
    initScrollView();
    layout_.onRelease("ptback", [this](Ref* s) { callback(s); });
    // Without one tile of its own the puzzle cannot be played yet: say how tiles are had, once
    // the screen is shown; the back button stays the way out.
    bool anyOwned = false;
    // One owned slot is enough to suppress the message; a state other than 0 counts as owned.
    for (int slot = 0; slot < world::kSlots; ++slot) anyOwned |= region().slotState[slot] != 0;
    if (!anyOwned) {
        scheduleOnce(
            "nothingOwned", [](float) { MessageBox::show(kNothingOwnedTitle, kNothingOwnedText); },
            0);
    }
}

// Both parts of the name count from 1: region 0 and k 4 give pt_yp_01_05. Callers have to expect
// null when the layout lacks that spot.
ui::Widget* ShiJiePT::spot(int k) const {
    return widget(numbered("pt_yp_%02d_%02d", region_ + 1, k + 1));
}

ui::Button* ShiJiePT::makeTile(int i) {
    int slot = tileSlot_[i];
    bool owned = region().slotState[slot] != 0;
    ui::Button* tile = ui::Button::create(owned ? kTilePicture : kQuestionPicture);
    if (!tile) return nullptr;
    // The tag is the tile's place in the first layout, not its slot. Dragging, sliding and
    // replacing all find the tile by it, and tileSlot_ leads from it to the character.
    tile->setTag(i);
    tile->setName(numbered("tile%d", i));
    if (owned) {
        if (Sprite* glyph = Sprite::create(region().slotPictures[slot])) {
            const Size& s = tile->getContentSize();
            glyph->setPosition(Vec2(s.width / 2, s.height / 2));
            glyph->setScale(kTileScale);
            tile->addChild(glyph, 1);
        }
        // Reacts to the press and not the release, because the drag has to be armed before the
        // finger moves.
        tile->addTouchEventListener([this, i](Ref*, ui::TouchEventType type) {
            if (type == ui::TouchEventType::Began) moveright(i);
        });
    } else {
        onRelease(tile, [this, i](Ref*) { tobuy(i); });
    }
    return tile;
}

void ShiJiePT::initScrollView() {
    strip_ = ui::ScrollView::create();
    if (!strip_) return;
    // Four tiles in view, left of the way back at the top right; the ten slide sideways.
    const float spacing = GameData::CountDevicePos(kTileSpacing);
    Size view(spacing * kTilesInView, GameData::CountDevicePos(60.0f));
    strip_->setDirection(ui::ScrollViewDir::Horizontal);
    strip_->setSize(view);
    strip_->setInnerContainerSize(Size(spacing * world::kSlots, view.height));
    strip_->setPosition(GameData::CountDevicePos(Vec2(15, 410)));
    strip_->setName("tiaozi");
    layout_.root()->addChild(strip_, 5);

    for (int i = 0; i < world::kSlots; ++i) {
        // Draws again until a free slot turns up, which gives each tile a different character. It
        // ends because a slot is still free at each pass, provided random() can return both of its
        // bounds.
        int j;
        do j = random(0, world::kSlots - 1);
        while (used_[j]);
        used_[j] = true;
        tileSlot_[i] = j;
        if (ui::Button* tile = makeTile(i)) {
            // Tiles are centred in cells one spacing wide: at a spacing of 70, tile 2 sits at 35 +
            // 140 = 175.
            tile->setPosition(Vec2(spacing / 2 + spacing * i, view.height / 2));
            strip_->addChild(tile, 1, i);
        }
    }
    // Frees the slots for the second shuffle, so the order of the spots says nothing about the
    // order of the tiles.
    inittp();
    for (int k = 0; k < world::kSlots; ++k) {
        int j;
        do j = random(0, world::kSlots - 1);
        while (used_[j]);
        used_[j] = true;
        spotSlot_[k] = j;
        if (ui::Widget* s = spot(k)) {
            // The offset keeps a spot's index recoverable: touchEnded subtracts the same base from
            // matchedSpot_.
            s->setTag(kSpotTagBase + k);
            onRelease(s, [this, k](Ref*) { shengyinbt(k); });
        }
    }
}

std::string ShiJiePT::slotName(int slot) const {
    int n = region().slotCharId[slot];
    // An empty name stands for a slot without a character, and speak() then plays nothing.
    if (n < 1) return "";
    return region().charNames[(n - 1) % world::kCharsPerRegion];
}

void ShiJiePT::speak(int slot) {
    std::string name = slotName(slot);
    if (name.empty()) return;
    GameData::SharedGameData()->GamePlayEffect(world::characterSound(name), false);
}

Vec2 ShiJiePT::spotCentre(int k) const {
    ui::Widget* s = spot(k);
    // A missing spot is placed far off the screen, so no drop comes within range of it and isright
    // needs no test of its own.
    if (!s) return Vec2(-1e6f, -1e6f);
    return s->convertToWorldSpace(Vec2(0, 0)) +
           GameData::CountDevicePos(Vec2(kSpotCentre, kSpotCentre));
}

void ShiJiePT::shengyinbt(int k) {
    // Spoken first, so the sound does not depend on the speaker picture being there.
    speak(spotSlot_[k]);
    ui::Widget* s = spot(k);
    if (!s) return;
    Sprite* speaker = world::numberedPicture(kSpeakerStem, 1);
    if (!speaker) return;
    speaker->setAnchorPoint({0, 0});
    speaker->setPosition(s->convertToWorldSpace(Vec2(0, 0)) - GameData::CountDevicePos(Vec2(2, 2)));
    speaker->setName("pt_yp_boyin");
    addChild(speaker, kOverlayZ);
    std::vector<FiniteTimeAction*> steps;
    if (FiniteTimeAction* frames = world::pictureAnimation(kSpeakerStem, 1, 4, kSpeakerFrameTime))
        steps.push_back(frames);
    // The sprite is captured by the action, so when a spot is tapped again during the animation
    // each picture removes itself and not the other.
    steps.push_back(CallFunc::create([this, speaker] { removeact(speaker); }));
    speaker->runAction(Sequence::create(steps));
}

void ShiJiePT::shengyinpt(int placed) {
    // Turns the tag of a placed tile back into its strip index: kPlacedTagBase + 3 gives tile 3,
    // whose slot is then spoken.
    int tile = placed - kPlacedTagBase;
    if (tile < 0 || tile >= world::kSlots) return;
    speak(tileSlot_[tile]);
}

void ShiJiePT::removeact(Node* node) {
    if (node) node->removeFromParent();
}

bool ShiJiePT::touchBegan(Touch* touch) {
    Vec2 p = touch->getLocation();
    touchBegin_ = p;
    // Has to come before the band test: passing the touch on may press a tile, and moveright then
    // sets dragAllowed_. The test below can take that permission back; in the other order
    // moveright would override it.
    if (stripTouches_) layout_.group()->touchBegan(touch);
    // Only a touch in the strip's band can drag a tile out of it.
    if (p.y < GameData::CountDevicePos(360.0f) || p.x < GameData::CountDevicePos(20.0f) ||
        p.x > GameData::CountDevicePos(300.0f))
        dragAllowed_ = false;
    // Claims the touch, so the moves and the release come to this screen as well.
    return true;
}

// Only arms the drag. The sprite is made in touchMoved once the finger has gone far enough down,
// so a sideways move can still scroll the strip.
void ShiJiePT::moveright(int tile) {
    dragTile_ = tile;
    tilePressed_ = true;
    dragAllowed_ = true;
}

void ShiJiePT::touchMoved(Touch* touch) {
    if (stripTouches_) layout_.group()->touchMoved(touch);
    touchNow_ = touch->getLocation();
    if (!dragAllowed_) return;
    // The press flag is cleared when the sprite is created, so from then on moves just leave a
    // note. update() applies the latest position once a frame, however many moves came in.
    if (!tilePressed_) {
        movePending_ = true;
        return;
    }
    // y grows upwards, so the difference is the way travelled down. With a threshold of 10, going
    // from y 420 to 410 is not yet a drag, and 409 is.
    if (touchBegin_.y - touchNow_.y <= GameData::CountDevicePos(kDragStart)) return;
    Node* tile = strip_ ? strip_->getChildByTag(dragTile_) : nullptr;
    if (!tile) return;
    Sprite* sprite =
        world::characterTile(kTilePicture, region().slotPictures[tileSlot_[dragTile_]], kTileScale);
    if (!sprite) return;
    sprite->setPosition(touchNow_);
    sprite->setName("tuodong");
    addChild(sprite, kOverlayZ, kDragTag);
    tilePressed_ = false;
    // The strip lets go of the touch, so its button and scrolling forget it.
    layout_.group()->touchCancelled(touch);
    stripTouches_ = false;
    // The tile is dimmed and kept in the strip, so a wrong drop needs no more than its opacity put
    // back.
    world::setTileOpacity(tile, kDimmed);
    dragging_ = true;
}

void ShiJiePT::update(float) {
    if (movePending_) movetp();
}

void ShiJiePT::movetp() {
    movePending_ = false;
    if (Node* sprite = getChildByTag(kDragTag)) sprite->setPosition(touchNow_);
}

void ShiJiePT::touchEnded(Touch* touch) {
    // Skipped after a drag has started, since the strip was already sent a cancel for this touch.
    if (stripTouches_) layout_.group()->touchEnded(touch);
    stripTouches_ = true;
    movePending_ = false;
    if (dragAllowed_ && dragging_) {
        // Sets matchedSpot_, on which the branch below depends; a negative value means the drop
        // was not a match.
        isright(touch->getLocation());
        Node* sprite = getChildByTag(kDragTag);
        if (matchedSpot_ < 0) {
            if (sprite) sprite->removeFromParent();
            // The drop failed: the tile is still in its place in the strip and becomes fully
            // visible again.
            if (strip_) world::setTileOpacity(strip_->getChildByTag(dragTile_), 255);
            dragging_ = false;
        } else {
            int k = matchedSpot_ - kSpotTagBase;
            if (ui::Widget* s = spot(k)) {
                // The spot is hidden and stops taking taps, so the placed tile answers there
                // instead.
                s->setVisible(false);
                s->setTouchEnabled(false);
            }
            addPlacedTile(k);
            if (sprite) sprite->removeFromParent();
            dragging_ = false;
            matchedSpot_ = -1;
            // Comes last, because an emptied strip makes it call finish(), which clears away the
            // placed tiles, this one included.
            moveleft();
        }
    }
    dragAllowed_ = false;
}

// A cancelled touch is handled like a release, so a drag in progress is still judged and its
// sprite does not stay behind.
void ShiJiePT::touchCancelled(Touch* touch) {
    touchEnded(touch);
}

void ShiJiePT::isright(const Vec2& point) {
    matchedSpot_ = -1;
    float range = GameData::CountDevicePos(kDropRange);
    for (int k = 0; k < world::kSlots; ++k) {
        Vec2 c = spotCentre(k);
        // The target is a square around the spot's centre: with a range of 30, a drop 29 across
        // and 10 up hits, and one 30 across does not. The first spot in range decides, and a drop
        // away from the spots is not counted as a miss.
        if (std::abs(point.x - c.x) < range && std::abs(point.y - c.y) < range) {
            if (tileSlot_[dragTile_] == spotSlot_[k]) {
                matchedSpot_ = kSpotTagBase + k;
            } else {
                // On another character's spot: the child took it for that one.
                missed_[tileSlot_[dragTile_]] = true;
            }
            return;
        }
    }
}

void ShiJiePT::addPlacedTile(int k) {
    int slot = tileSlot_[dragTile_];
    ui::Button* placed = ui::Button::create(kTilePicture);
    if (!placed) return;
    if (Sprite* glyph = Sprite::create(region().slotPictures[slot])) {
        const Size& s = placed->getContentSize();
        glyph->setPosition(Vec2(s.width / 2, s.height / 2));
        glyph->setScale(kTileScale);
        placed->addChild(glyph, 1);
    }
    // The tile index is kept in the tag, offset by a base, so shengyinpt can find the character
    // and finish() can find the tile.
    int tag = dragTile_ + kPlacedTagBase;
    placed->setTag(tag);
    placed->setName(numbered("placed%d", dragTile_));
    placed->setPosition(spotCentre(k));
    onRelease(placed, [this, tag](Ref*) { shengyinpt(tag); });
    layout_.root()->addChild(placed, 6, tag);
}

void ShiJiePT::moveleft() {
    if (!strip_) return;
    // dragTile_ still names the tile just placed; it is taken out before the count below, or the
    // strip would not come out empty.
    if (Node* placed = strip_->getChildByTag(dragTile_)) strip_->removeChild(placed);
    float spacing = GameData::CountDevicePos(kTileSpacing);
    int left = 0;
    for (int i = 0; i < world::kSlots; ++i) {
        Node* tile = strip_->getChildByTag(i);
        if (!tile) continue;
        ++left;
        // Tiles were laid out in index order, so a higher index means further right. After tile 3
        // is placed, the remaining tiles from 4 on move one spacing left to close the gap.
        if (i > dragTile_) tile->runAction(MoveBy::create(kSlideTime, Vec2(-spacing, 0)));
    }
    // Tiles not owned count as well, so the puzzle ends only after those have been bought and
    // placed.
    if (left == 0) finish();
}

void ShiJiePT::finish() {
    GameData* data = GameData::SharedGameData();
    RoleData* role = data->role;
    std::string code = world::puzzleCode(region_);
    // Progress moves forward only: finishing a region that is not beyond the stored code leaves
    // the code as it is.
    if (world::puzzleBeyond(code, role->puzzleProgress)) copyFixed(role->puzzleProgress, code);
    for (int r = 0; r < world::kRegions; ++r) {
        if (ui::Widget* bj = widget(numbered("pt_yp_bj%02d", r + 1))) bj->setVisible(false);
    }
    for (const char* name : {"jiantou1", "jiantou2", "ptback"}) {
        if (ui::Widget* w = widget(name)) {
            w->setVisible(false);
            w->setTouchEnabled(false);
        }
    }
    if (strip_) {
        strip_->removeFromParent();
        // The strip is gone from the tree, and the other methods test this pointer before touching
        // it.
        strip_ = nullptr;
    }
    for (int i = 0; i < world::kSlots; ++i) {
        if (Node* placed = layout_.root()->getChildByTag(kPlacedTagBase + i))
            placed->removeFromParent();
    }
    WorldRegion& r = region();
    if (r.regionLoaded) {
        for (int i = 0; i < world::kSlots; ++i) {
            int n = r.slotCharId[i];
            // Characters owned at state 1 move up to 2 in the region's list. This waits for
            // regionLoaded, since before that the list has not been read from the server.
            if (r.slotState[i] == 1 && n >= 1) r.charLearned[(n - 1) % world::kCharsPerRegion] = 2;
        }
    }
    world::holdForRequest(this);
    finished_ = true;
    // The answers are gathered here, with the missed and bought marks complete. Backing out of the
    // settlement leaves through wccallback, the same exit as the button on the completion screen.
    postSettlement(
        this, Request2121(role->roleId, region_, world::now(), world::sessionKey(), tileAnswers()),
        {.ok = [this](const GameReply& reply) { ResultMessage(reply); },
         .back = [this] { wccallback(nullptr); }});
}

void ShiJiePT::ResultMessage(const GameReply& reply) {
    GameData* data = GameData::SharedGameData();
    RoleData* role = data->role;
    // Kept before the count may be replaced below, so the earlier value is not lost.
    data->play->attrBefore = role->shiziliang;
    readDueCount(reply.text("p6"), data->dueReviews);
    int count = reply.number("p5");
    charsRose_ = false;
    // Only a higher count is taken: going from 120 to 123 stores 123 and lets the growth box
    // appear, while 120 or less changes nothing and shows none.
    if (count > role->shiziliang) {
        data->play->attrType = 5;
        role->shiziliang = count;
        charsRose_ = true;
    }
    showCompletion();
}

void ShiJiePT::showWayBack() {
    // Ends the quiet begun with the request in finish(); ResultMessage does not resume the effects
    // itself.
    AudioEngine::getInstance()->resumeAllEffects();
    // The same 返回 in the same place as the board's, and as on every other screen.
    ui::Button* back = ui::Button::create("Menuback_1/back.png", "Menuback_1/back_on.png");
    if (!back) return;
    back->setName("wcback");
    back->setPosition(GameData::CountDevicePos(Vec2(290, 454)));
    onRelease(back, [this](Ref* s) { wccallback(s); });
    layout_.root()->addChild(back, kWayBackZ);
}

void ShiJiePT::showCompletion() {
    std::string stem = GameData::SharedGameData()->world->finishAnimNames[region_];
    // The map fills the stems; a jigsaw opened some other way uses the region's own.
    if (stem.empty()) stem = world::kRegionNames[region_].finishStem;
    std::string pictures = "ShiJiePT_1/" + stem;
    // The region's picture is gone; the celebration gets a sky of its own.
    // In the layout's root, under its way back (z 10), so the button stays above the sky.
    Node* holder = layout_.root();
    if (Sprite* sky = Sprite::create("ShiJiePT_1/pt_wancheng_bj.png")) {
        sky->setAnchorPoint({0, 0});
        // Scaled by width alone, so the sky spans the screen and keeps its proportions.
        sky->setScale(winSize.width / sky->getContentSize().width);
        holder->addChild(sky, kSkyZ);
    }
    if (Sprite* done = world::numberedPicture(pictures, 1)) {
        done->setAnchorPoint({0, 0});
        done->setPosition(GameData::CountDevicePos(Vec2(25, 30)));
        done->setName("wancheng_dh");
        holder->addChild(done, kSkyZ + 1);
        std::vector<FiniteTimeAction*> steps;
        if (FiniteTimeAction* frames = world::pictureAnimation(pictures, 1, 3, kFinishFrameTime))
            steps.push_back(frames);
        // The growth box waits until the animation is over. Without the picture there is no
        // sequence to wait for, and the branch below calls it directly.
        steps.push_back(CallFunc::create([this] { shumingst(); }));
        done->runAction(Sequence::create(steps));
    } else {
        shumingst();
    }
    // The null entry marks the place of the region's own word, whose file name is put together
    // just below.
    const char* words[] = {"ShiJiePT_1/pt_wancheng.png", "ShiJieZiTi/pt_z_faxian.png", nullptr};
    std::string regionWord =
        std::string("ShiJieZiTi/pt_z_") + world::kRegionNames[region_].word + ".png";
    const float xs[] = {80, 160, 220};
    for (int i = 0; i < 3; ++i) {
        Sprite* s = Sprite::create(words[i] ? words[i] : regionWord.c_str());
        if (!s) continue;
        s->setPosition(GameData::CountDevicePos(Vec2(xs[i], 440)));
        // Starts invisible, so the fade has something to bring in.
        s->setOpacity(0);
        s->runAction(FadeIn::create(kFadeInTime));
        holder->addChild(s, kSkyZ + 2);
    }
    showWayBack();
}

void ShiJiePT::shumingst() {
    if (!charsRose_) return;
    if (ShuXingUp* growth = ShuXingUp::create()) addChild(growth, kGrowthZ);
}

void ShiJiePT::tobuy(int tile) {
    GameData* data = GameData::SharedGameData();
    dragTile_ = tile;
    // Two different numbers: the tile index lets refreshBought find the button, and the slot lets
    // the box work out which character is bought. With tileSlot_[2] at 7, they are 2 and 7.
    data->worldBuyTag = tile;
    data->worldBuyValue = tileSlot_[tile];
    data->overlayOrigin = kit::origin::kJigsaw;
    ShiJieBuy* box = ShiJieBuy::create();
    if (!box) return;
    addChild(box, kBuyZ);
    // Paused only after the box has been added, because its closeCallback is what resumes. The
    // return above avoids a pause that nothing would end.
    Director::getInstance()->pause();
}

void ShiJiePT::refreshBought() {
    GameData* data = GameData::SharedGameData();
    dragTile_ = data->worldBuyTag;
    // The index comes back from shared data, so it is checked before use, and the strip may
    // already be gone if the puzzle is finished.
    if (dragTile_ < 0 || dragTile_ >= world::kSlots || !strip_) return;
    int slot = tileSlot_[dragTile_];
    WorldRegion& r = region();
    int n = r.slotCharId[slot];
    // 1 means owned; finish() raises it to 2 once the jigsaw is done.
    if (r.regionLoaded && n >= 1) r.charLearned[(n - 1) % world::kCharsPerRegion] = 1;
    // Owned now: the finished puzzle counts it among the characters learned here.
    r.slotState[slot] = 1;
    bought_[slot] = true;
    Node* old = strip_->getChildByTag(dragTile_);
    if (!old) return;
    // Read from the old button and not worked out from the index, since tiles to the right of a
    // gap have slid left.
    Vec2 at = old->getPosition();
    strip_->removeChild(old);
    // makeTile chooses by slotState, which was set to 1 above, so the new button shows its
    // character and can be dragged.
    if (ui::Button* tile = makeTile(dragTile_)) {
        tile->setPosition(at);
        strip_->addChild(tile, 1, dragTile_);
    }
}

void ShiJiePT::callback(Ref*) {
    GameData* data = GameData::SharedGameData();
    // Leaving midway keeps the region cached, so the map comes straight back to this jigsaw
    // without asking the server.
    data->world->regionCached[region_] = 1;
    SceneManager::SharedSceneManager()->Go(Screen::ShiJieEnter);
}

void ShiJiePT::keyBackClicked() {
    // During the play the back button on the board is the way out; once the jigsaw is done
    // the key takes the completion's way back.
    if (finished_) wccallback(nullptr);
}

void ShiJiePT::wccallback(Ref*) {
    GameData* data = GameData::SharedGameData();
    // Clears the mark after a finished puzzle, so the next entry asks the server for the region's
    // stage and characters again.
    data->world->regionCached[region_] = 0;
    SceneManager::SharedSceneManager()->Go(Screen::ShiJieEnter);
}

void ShuaXin() {
    // Does nothing unless the jigsaw is the screen being shown; the purchase box calls this
    // without holding a pointer to it.
    if (ShiJiePT* jigsaw = kit::shownScreenAs<ShiJiePT>()) jigsaw->refreshBought();
}
