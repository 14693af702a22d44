// Set-up and turns of the swipe drills; the answers and the time are in KuangChangDrillPlay.cpp.
#include "arena/KuangChangDrill.h"

#include <algorithm>
#include <cstdio>

#include "GameScene/GameData.h"
#include "GameScene/GameXml.h"
#include "GameScene/Replies.h"
#include "arena/ArenaPlay.h"
#include "engine/core/Actions.h"
#include "engine/platform/Log.h"
#include "engine/render/Animation.h"
#include "engine/render/Label.h"
#include "engine/render/ProgressTimer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "protocol/CommaList.h"

using namespace engine;

namespace {
// Loaded at the start of init, because the picture check there looks names up in the frame cache.
const char* const kSheets[] = {"clocks.plist", "wanfa.plist", "kuangchangpic.plist"};
constexpr float kPlaceScale = 0.8f;
constexpr float kCentreScale = 1.2f;

float dev(float v) {
    return GameData::CountDevicePos(v);
}
}  // namespace

// An id outside the member table leaves member_ null, and init then refuses before anything reads
// it.
KuangChangDrill::KuangChangDrill(int gameId) : member_(drillMember(gameId)) {}

// The tags 15 to 18 follow the place tags 11 to 14 without overlap but do not run in place order,
// so they cannot be computed from the place number.
int KuangChangDrill::coverTag(SwipePlace place) {
    switch (place) {
        case SwipePlace::Left:
            return 18;
        case SwipePlace::Bottom:
            return 17;
        case SwipePlace::Right:
            return 15;
        case SwipePlace::Top:
            return 16;
        default:
            return -1;
    }
}

bool KuangChangDrill::init() {
    if (!member_ || !GameScene::init()) return false;
    for (const char* sheet : kSheets)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    swipeAllowed_ = false;
    comboShown_ = false;
    lastTouchEnd_ = 0;
    best_ = 0;
    running_ = true;
    // This flag lives in the shared play state, not in the screen, so a purchase from an earlier
    // game would otherwise still count here.
    GameData::SharedGameData()->play->buffBought = 0;
    answers_.clear();
    answeredRight_ = {};
    turnMissed_ = false;
    readxml("kuangchang.xml", member_->key);
    if (configUsable_) {
        // A picture the sheet lacks would leave a place empty: the drill could not be answered.
        for (int k = 0; k < kDrillPictures; ++k) {
            // The loops run on after a missing picture, so problem_ ends up naming the last one
            // found.
            for (const std::string* name :
                 {&config_.setA[k], member_->paired ? &config_.setB[k] : nullptr}) {
                if (name && !SpriteFrameCache::getInstance()->spriteFrameByName(*name)) {
                    configUsable_ = false;
                    problem_ = "no picture " + *name;
                }
            }
        }
    }
    if (!configUsable_) {
        Log::line("arena: game %d cannot run: %s", member_->gameId, problem_.c_str());
        return false;
    }
    // The later turns need pictures that are not on the screen now, so their frames are held for
    // as long as frames_ lives.
    std::vector<std::string> later(config_.setA.begin(), config_.setA.end());
    if (member_->paired) later.insert(later.end(), config_.setB.begin(), config_.setB.end());
    later.insert(later.end(), {"fanying_03_hou.png", "game_prefect.png", "game_good.png"});
    frames_ = holdFrames(later);
    // Comes last, since it takes the duration and the extra seconds from the configuration that
    // has just been read and checked.
    startDrill({"fanying_bj_01.png", kBarTag, 150, 106, 100}, member_->instruction,
               {config_.duration, config_.buffSeconds, member_->wholeNumberBar}, member_->origin);
    return true;
}

// On a refused value config_ and the shared price keep what they held; only configUsable_ and
// problem_ tell the caller.
void KuangChangDrill::readxml(const std::string& file, const std::string& key) {
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath(file);
    std::string value = GameXml::sharedGameXml()->getStringForKey(key, "");
    std::optional<DrillConfig> c = readDrillConfig(*member_, value, &problem_);
    configUsable_ = c.has_value();
    pairIds_ = {};
    if (member_->paired) {
        // Ids belong to pairs by position. A list of three leaves pairs 3 to 5 at 0, which
        // stillDue takes as never due; ids beyond the sixth are ignored.
        std::vector<int> ids = commaInts(GameXml::sharedGameXml()->getStringForKey("PairIds", ""));
        for (size_t k = 0; k < pairIds_.size() && k < ids.size(); ++k) pairIds_[k] = ids[k];
    }
    if (!c) return;
    config_ = *c;
    GameData::SharedGameData()->play->buffPrice = config_.buffPrice;
}

// addclocks comes after the touch mode because in the memory drills it shuts touches until the
// centre picture is up.
void KuangChangDrill::beginPlay() {
    startClock();
    setTouchMode(TouchMode::OneByOne);
    addclocks();
}

// Left and right stand at the height of the centre, and bottom and top on its vertical line, so
// each partner lies straight along one swipe direction.
Vec2 KuangChangDrill::placePoint(SwipePlace place) const {
    float W = winSize.width, H = winSize.height;
    switch (place) {
        case SwipePlace::Left:
            return Vec2(dev(40), H / 2 - dev(8));
        case SwipePlace::Bottom:
            return Vec2(W / 2, dev(105));
        case SwipePlace::Right:
            return Vec2(W - dev(40), H / 2 - dev(8));
        case SwipePlace::Top:
            return Vec2(W / 2, dev(360));
        default:
            return centreOfPlay();
    }
}

Vec2 KuangChangDrill::centreOfPlay() const {
    return Vec2(winSize.width / 2, winSize.height / 2 - dev(8));
}

void KuangChangDrill::addclocks() {
    turnSpent_ = false;
    std::vector<int> picked = fourDistinct([this](int a, int b) { return random(a, b); });
    // Must run before the loop, which copies the indices to shown_ and puts the pictures up. With
    // {4, 0, 5, 2}, setA[4] goes to the left with tag 11 and setA[2] to the top with tag 14.
    bringInDuePairs(picked);
    for (int k = 0; k < 4; ++k) {
        shown_[k] = picked[k];
        SwipePlace place = static_cast<SwipePlace>(k + 1);
        action1(config_.setA[picked[k]], placePoint(place), kPlaceTag + k + 1);
    }
    if (!member_->memory) {
        addother();
        return;
    }
    // Touches stay shut while the child memorizes. With memorizeSec 3 the covers start at 3 s,
    // have half a second to wipe in, and the centre picture comes at 4 s. addother runs before
    // touches open, so the picture and its time are set when a swipe can arrive.
    setTouchEnabled(false);
    runAction(Sequence::create(DelayTime::create(static_cast<float>(config_.memorizeSec)),
                               CallFunc::create([this] { action2(); }), DelayTime::create(1.0f),
                               CallFunc::create([this] {
                                   addother();
                                   setTouchEnabled(true);
                               })));
}

void KuangChangDrill::action1(const std::string& picture, const Vec2& at, int tag) {
    Sprite* s = arenaSprite(picture);
    if (!s) return;
    ProgressTimer* wipe = ProgressTimer::create(s);
    wipe->setType(ProgressTimer::Type::Radial);
    wipe->setScale(kPlaceScale);
    wipe->setPosition(at);
    wipe->setPercentage(0);
    // The node is named after the picture without its extension; a name without a dot stays whole,
    // as substr then runs to the end.
    wipe->setName(picture.substr(0, picture.rfind('.')));
    addChild(wipe, 3, tag);
    wipe->runAction(ProgressFromTo::create(kWipeTime, 0, 100));
}

void KuangChangDrill::action2() {
    for (int k = 1; k <= 4; ++k) {
        SwipePlace place = static_cast<SwipePlace>(k);
        action1("fanying_03_hou.png", placePoint(place), coverTag(place));
    }
}

// False for the unpaired members, so in 1001 and 2001 the draw of the four and of the centre
// picture stays purely random.
bool KuangChangDrill::stillDue(int index) const {
    if (!member_->paired || index < 0 || index >= kDrillPictures) return false;
    size_t i = static_cast<size_t>(index);
    return pairIds_[i] > 0 && !answeredRight_[i] &&
           isDueCharacter(*GameData::SharedGameData()->play, pairIds_[i]);
}

// Changes `picked` in place and keeps it distinct, since only an index that is absent gets in.
// With {4, 0, 5, 2} and pairs 1, 3 and 5 due, 1 replaces 2, then 3 replaces 0, giving {4, 3, 5,
// 1}. When all four are due already, a further due pair is left out of this turn.
void KuangChangDrill::bringInDuePairs(std::vector<int>& picked) {
    // Due pairs missing from the four take the places of pairs that are not due.
    for (int index = 0; index < kDrillPictures; ++index) {
        if (!stillDue(index) || std::find(picked.begin(), picked.end(), index) != picked.end())
            continue;
        for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
            if (!stillDue(*it)) {
                *it = index;
                break;
            }
        }
    }
}

void KuangChangDrill::addother() {
    int k = random(1, 4);
    // A due pair among the four is asked first.
    std::vector<int> due;
    for (int place = 1; place <= 4; ++place)
        if (stillDue(shown_[place - 1])) due.push_back(place);
    // A random place that already holds a due pair is kept; otherwise one is drawn from the due
    // places, the 1 taken off turning the draw into an index.
    if (!due.empty() && !stillDue(shown_[k - 1]))
        k = due[static_cast<size_t>(random(1, static_cast<int>(due.size())) - 1)];
    turnMissed_ = false;
    // Both sets share one index, so the partner is the picture at place k. If shown_[2] is 5 and k
    // is 3, a paired drill shows setB[5] with tag 103, and the right swipe is to the right.
    int index = shown_[k - 1];
    const std::string& name = member_->paired ? config_.setB[index] : config_.setA[index];
    Sprite* picture = arenaSprite(name);
    if (!picture) return;
    picture->setScale(kCentreScale);
    picture->setPosition(centreOfPlay());
    picture->setName("centre");
    addChild(picture, 4, kCentreTag + k);
    swipeAllowed_ = true;
    // Reaction time counts from here, so the memorizing time is not part of it.
    appearTime_ = currentTimeNow();
    waiting_.push_back(picture);
    // The expiry of a combo is noticed only at these looks, up to 0.1 s late in the reaction
    // drills and up to 2 s late in the memory drills.
    schedule(
        "lianji", [this](float dt) { lianji(dt); }, member_->comboCheck);
}

// Each tag is searched until nothing is found, so several nodes under one tag all go. The centre
// picture, tagged from 101 up, is not touched.
void KuangChangDrill::clearTurn() {
    for (int tag = kPlaceTag + 1; tag <= kPlaceTag + 4; ++tag)
        while (Node* n = getChildByTag(tag)) n->removeFromParent();
    if (member_->memory) {
        for (int k = 1; k <= 4; ++k)
            while (Node* n = getChildByTag(coverTag(static_cast<SwipePlace>(k))))
                n->removeFromParent();
    }
}
