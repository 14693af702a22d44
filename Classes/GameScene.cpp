/*
 * Holds the director's clock while a screen is built, releases it once the screen has entered, and
 * makes the sprites and actions screens use. Frame animations follow one path: the sheet is loaded
 * into the shared frame cache, numbered frames are collected by name, and the list becomes an
 * Animate action. Each step passes on an empty or null result, so missing pictures end in a null
 * action. Ownership differs by factory: frame animation results are retained for the caller, while
 * sprites and composed sequences are autoreleased.
 */
#include "GameScene.h"

#include <cstdio>
#include <ctime>

#include "GameScene/GameData.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/platform/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/LabelAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/MessageBox.h"

using namespace engine;

namespace {
// A null position leaves the node where it was created. A null parent leaves it unattached, so the
// caller must add or retain it before the autorelease pool lets it go.
void place(Node* node, Node* parent, int z, int tag, const Vec2* position) {
    if (position) node->setPosition(*position);
    if (parent) parent->addChild(node, z, tag);
}

// An empty sheet name means the frames are expected in the cache already.
void loadSheet(const std::string& sheet) {
    if (!sheet.empty()) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
}

// The format must take a string and then an int: prefix "walk" and 3 give "walk03.png" with
// "%s%02d.png" but "walk3.png" with "%s%d.png". Names longer than 255 bytes are cut.
SpriteFrame* frameNamed(const char* fmt, const std::string& prefix, int n) {
    char name[256];
    snprintf(name, sizeof name, fmt, prefix.c_str(), n);
    return SpriteFrameCache::getInstance()->spriteFrameByName(name);
}

// Frames prefix+n for n = from, from+1, ... until the first gap or past `last` (-1: no end).
// A missing first frame is skipped when `skipMissingFirst` is set.
std::vector<SpriteFrame*> collectFrames(const char* fmt, const std::string& prefix, int from,
                                        int last, bool skipMissingFirst) {
    std::vector<SpriteFrame*> frames;
    for (int n = from; last < 0 || n <= last; ++n) {
        SpriteFrame* f = frameNamed(fmt, prefix, n);
        if (!f) {
            // Only the very first number may be missing. From 0 with pictures 01, 02 and 04,
            // number 0 is passed over, 01 and 02 are taken, and the gap at 03 ends the list.
            if (n == from && skipMissingFirst) continue;
            break;
        }
        frames.push_back(f);
    }
    return frames;
}

// Returns null for an empty list, which callers use to leave the step out. `delay` is the time for
// one frame, so four frames at 0.1 last 0.4 seconds.
FiniteTimeAction* animate(const std::vector<SpriteFrame*>& frames, float delay) {
    if (frames.empty()) return nullptr;
    Animation* animation = Animation::createWithSpriteFrames(frames, delay);
    return animation ? Animate::create(animation) : nullptr;
}

// The retain covers the outermost action, the one the caller receives. For any other kind nothing
// is retained, and the unused animation goes with the autorelease pool.
Action* byKind(FiniteTimeAction* anim, int kind) {
    if (!anim) return nullptr;
    Action* result = nullptr;
    // RepeatForever needs an ActionInterval. The cast holds because every caller passes the result
    // of animate(), which is an Animate or null.
    if (kind == 1) result = RepeatForever::create(static_cast<ActionInterval*>(anim));
    if (kind == 2) result = anim;
    if (result) result->retain();
    return result;
}
}  // namespace

GameScene::GameScene() {
    Director* director = Director::getInstance();
    // This must be read before pause(). A layer built while the clock is already stopped records
    // false, so freeing it unshown does not restart a clock that another screen is holding.
    heldClock_ = !director->isPaused();
    director->pause();
    winSize = director->getWinSize();
    scheduleUpdate();
}

GameScene::~GameScene() {
    // Never shown (its set-up failed, or nobody added it): give back the clock it held.
    if (heldClock_) Director::getInstance()->resume();
}

bool GameScene::init() {
    if (!Layer::init()) return false;
    setTouchEnabled(true);
    setAccelerometerEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void GameScene::takeTouchesOneByOne(int priority) {
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(true);
    setTouchPriority(priority);
}

void GameScene::onEnter() {
    Layer::onEnter();
    Log::line("enter %s", typeName().c_str());
}

void GameScene::onEnterTransitionDidFinish() {
    // From here on the destructor must not resume the clock, since this method does. A screen
    // overriding this method has to call this version, or the clock stays stopped.
    heldClock_ = false;
    Layer::onEnterTransitionDidFinish();
    // The caches are purged before the clock runs again. The resume that follows is unconditional,
    // even if the clock was already stopped when this layer was built.
    Director::getInstance()->purgeCachedData();
    Director::getInstance()->resume();
}

void GameScene::onExit() {
    Log::line("exit %s", typeName().c_str());
    Layer::onExit();
}

long GameScene::GetCurrentTime() {
    return GameData::GetCurrentTime();
}

int GameScene::GetSystemTime() {
    time_t now = static_cast<time_t>(GameData::GetCurrentTime());
    struct tm local;
    localtime_r(&now, &local);
    // The result is wall clock time: 01:02:03 gives 3723. On a day when local time shifts, it
    // differs from the seconds really elapsed since midnight.
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

Sprite* GameScene::AddSprite(const std::string& file, Node* parent, int z, int tag,
                             const Vec2& position) {
    Sprite* s = Sprite::create(file);
    if (!s) return nullptr;
    place(s, parent, z, tag, &position);
    return s;
}

Sprite* GameScene::AddSprite(const std::string& sheet, const std::string& frame, Node* parent,
                             int z, int tag, const Vec2& position) {
    // The sheet has to be loaded first, because the sprite is then looked up by frame name in the
    // cache.
    loadSheet(sheet);
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    if (!s) return nullptr;
    place(s, parent, z, tag, &position);
    return s;
}

Sprite* GameScene::AddSpriteEx(const std::string& frame, int flag, Node* parent, int z, int tag,
                               const Vec2& position) {
    return AddSpriteEx("", frame, flag, parent, z, tag, position);
}

Sprite* GameScene::AddSpriteEx(const std::string& sheet, const std::string& frame, int flag,
                               Node* parent, int z, int tag, const Vec2& position) {
    // The check comes before the sheet is loaded, so a refused call leaves the frame cache as it
    // was.
    if (!parent) {
        Log::line("AddSpriteEx: frame \"%s\" needs a parent", frame.c_str());
        return nullptr;
    }
    loadSheet(sheet);
    Sprite* s = Sprite::createWithSpriteFrameName(frame);
    if (!s) return nullptr;
    place(s, parent, z, tag, nullptr);
    return s;
}

// The halving is whole-number division: 32 becomes 16, and so does 33.
LabelAtlas* GameScene::SetLabelAtlas(const std::string& text, const std::string& charMap,
                                     int itemWidth, int itemHeight, int startChar) {
    // The maps are drawn at twice the design size: halved, the sizes are design points.
    return LabelAtlas::create(text, charMap, itemWidth / 2, itemHeight / 2, startChar);
}

Action* GameScene::SetNormalAction(const std::string& sheet, const std::string& prefix, int kind,
                                   float delay, bool flag) {
    loadSheet(sheet);
    // With pictures 01 to 03 the list is 01, 02, 03 and then 01 again, four frames in all; a
    // picture 00 would come in front of them.
    std::vector<SpriteFrame*> frames = collectFrames("%s%02d.png", prefix, 0, -1, true);
    // End on the first picture.
    if (SpriteFrame* first = frameNamed("%s%02d.png", prefix, 1)) frames.push_back(first);
    return byKind(animate(frames, delay), kind);
}

// `first` is the number before the first frame: first 2 and last 5 play 03, 04 and 05. The opening
// frame is not optional here, so a missing 03 gives a null action.
Action* GameScene::SetNormalAction(const std::string& sheet, const std::string& prefix, int first,
                                   int last, int kind, float delay, bool flag) {
    loadSheet(sheet);
    return byKind(animate(collectFrames("%s%02d.png", prefix, first + 1, last, false), delay),
                  kind);
}

// Null entries are skipped, so results of the other factories can be passed in unchecked. Null is
// returned when nothing remains.
FiniteTimeAction* GameScene::SetComposeAction(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list;
    for (auto* a : actions)
        if (a) list.push_back(a);
    if (list.empty()) return nullptr;
    return Sequence::create(list);
}

FiniteTimeAction* GameScene::SetComposeAction(Node* target, GameNodeCallback callback,
                                              const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list(actions);
    // The closure holds a counted reference, so the target is still alive when the callback runs,
    // even if it has left its parent. It is let go when the action is freed.
    RefPtr<Node> keep(target);
    list.push_back(CallFunc::create([keep, callback] {
        if (callback) callback(keep.get());
    }));
    return SetComposeAction(list);
}

// `data` is passed on as a bare pointer and not kept alive, so it must remain valid until the
// sequence has reached its end.
FiniteTimeAction* GameScene::SetComposeAction(Node* target, GameNodeDataCallback callback,
                                              void* data,
                                              const std::vector<FiniteTimeAction*>& actions) {
    std::vector<FiniteTimeAction*> list(actions);
    RefPtr<Node> keep(target);
    list.push_back(CallFunc::create([keep, callback, data] {
        if (callback) callback(keep.get(), data);
    }));
    return SetComposeAction(list);
}

Action* GameScene::SetSpecialAction(const std::string& sheet, const std::string& prefix, int n,
                                    float delay, bool flag, Node* target,
                                    GameNodeDataCallback callback, void* data) {
    loadSheet(sheet);
    std::vector<FiniteTimeAction*> steps;
    // With n = 3 this part plays pictures 1 to 4, and the second part starts at 5. A missing
    // picture 1 is skipped, but a later gap ends the part.
    if (auto* first = animate(collectFrames("%s%d.png", prefix, 1, n + 1, true), delay))
        steps.push_back(first);
    // Without a target the callback is not called at all, and the two parts play directly after
    // each other.
    if (target) {
        RefPtr<Node> keep(target);
        steps.push_back(CallFunc::create([keep, callback, data] {
            if (callback) callback(keep.get(), data);
        }));
    }
    if (auto* second = animate(collectFrames("%s%d.png", prefix, n + 2, -1, false), delay))
        steps.push_back(second);
    if (steps.empty()) return nullptr;
    Action* result = Sequence::create(steps);
    if (result) result->retain();
    return result;
}

// The end point is a position to arrive at, not an offset from where the node stands.
FiniteTimeAction* GameScene::SetBezier(float duration, const Vec2& control1, const Vec2& control2,
                                       const Vec2& end) {
    BezierConfig config;
    config.controlPoint_1 = control1;
    config.controlPoint_2 = control2;
    config.endPosition = end;
    return BezierTo::create(duration, config);
}

void GameScene::SetAlert(const std::string& title, const std::string& message, int code) {
    MessageBox::show(title, message);
}

int GameScene::GameRandom(int low, int high) {
    return GameData::SharedGameData()->GameRandom(low, high);
}
