/*
 * Shows the world map and takes the child into a region. The configs are read first, and from them
 * each region's button is set to enter or to explain its lock. Tapping an open region uses the
 * stored data when regionCached is set. Otherwise request 2120 brings the stage and characters,
 * request 2052 follows if the learned states were not read before, and initwordzt picks the jigsaw
 * or the repeat screen. Replies find their region through the shared regionIndex, so that has to
 * be set before a request goes out.
 */
#include "world/ShiJieEnter.h"

#include "GameScene/FixedText.h"
#include "GameScene/GameData.h"
#include "GameScene/GameHttp.h"
#include "GameScene/JavaBridge.h"
#include "GameScene/Replies.h"
#include "GameScene/Requests.h"
#include "SceneManager.h"
#include "engine/core/Actions.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIHelper.h"
#include "kit/Lock.h"

using namespace engine;
using engine::ui::helper::onRelease;

namespace {
const char* const kLayout = "GameResHD/ShiJieEnter_1/ShiJieEnter_1.json";
constexpr int kOpenAnimationZ = 10;

// Does no range check; it relies on gotopintu having stored a valid regionIndex before the request
// was sent.
WorldRegion& currentRegion() {
    GameData* data = GameData::SharedGameData();
    return data->regions[data->world->regionIndex];
}

// The states of the ten current characters from the region's hundred.
void slotStatesFromRegion(WorldRegion& region) {
    for (int i = 0; i < world::kSlots; ++i) {
        int n = region.slotCharId[i];
        // An id below 1 marks a slot without a character; its state is left alone, and the index
        // below would otherwise go negative.
        if (n < 1) continue;
        // Ids count from 1 and are folded into the region's hundred: id 203 gives (203 - 1) % 100
        // = 2, and id 200 gives 99. Without the -1, id 200 would land on entry 0.
        region.slotState[i] = region.charLearned[(n - 1) % world::kCharsPerRegion];
    }
}
}  // namespace

ShiJieEnter* ShiJieEnter::create() {
    return createAutoreleased<ShiJieEnter>();
}

bool ShiJieEnter::init() {
    if (!GameScene::init()) return false;
    init_Data();
    return layout_.root() != nullptr;
}

void ShiJieEnter::init_Data() {
    GameData* data = GameData::SharedGameData();
    WorldState* w = data->world;
    for (int r = 0; r < world::kRegions; ++r)
        copyFixed(w->finishAnimNames[r], world::kRegionNames[r].finishStem);
    foundRegion_ = -1;
    // Comes before the buttons and the opening animation, which both decide from configs_.
    world::readRegionConfigs(configs_, data->play->buffPrice);
    if (!layout_.load(this, kLayout)) return;
    layout_.onRelease("back", [this](Ref* s) { Callback(s); });
    addButtons();
    playOpeningAnimation();
    data->GamePlayMusic("bg.mp3", true);
}

void ShiJieEnter::addButtons() {
    const RoleData* role = GameData::SharedGameData()->role;
    for (int r = 0; r < world::kRegions; ++r) {
        ui::Widget* button = widget(world::kRegionNames[r].button);
        if (!button) continue;
        // The tag carries the region to gotopintu, which takes it back out with % 10.
        button->setTag(world::kRegionNames[r].tag);
        bool open = world::regionOpen(configs_[r], r, role->level, role->checkPointId);
        if (open) {
            onRelease(button, [this](Ref* s) { gotopintu(s); });
            continue;
        }
        // A closed region looks grey, carries what opens it, and says so when tapped.
        std::vector<kit::lock::Reason> why = lockReasons(r);
        // Changes the look and leaves the release handler below working, so a closed region can
        // still say why it is closed.
        button->setBright(false);
        kit::lock::addBadge(button, why);
        // The reasons are captured by value: the vector belongs to this pass of the loop and is
        // gone by the time the child taps.
        onRelease(button, [why](Ref*) {
            GameData::SharedGameData()->GamePlayEffect("chumo.mp3", false);
            kit::lock::explain(why);
        });
    }
}

std::vector<kit::lock::Reason> ShiJieEnter::lockReasons(int r) const {
    const RoleData* role = GameData::SharedGameData()->role;
    const world::RegionConfig& c = configs_[r];
    // From kClosedLevel up, the level stands for a region that is not open to anyone yet, so no
    // level or chapter is named as a goal.
    if (c.regionLevel >= world::kClosedLevel) return {kit::lock::notYet()};
    std::vector<kit::lock::Reason> why;
    // The role has to be above regionLevel, not just at it: with a regionLevel of 5, a level 5
    // role is still locked out and is told 6.
    if (role->level <= c.regionLevel) why.push_back(kit::lock::level(c.regionLevel + 1));
    // Chapters are shown counting from 1, so region 0 waits for chapter 1. Both reasons can be
    // given together.
    if (!world::regionChapterDone(r, role->checkPointId)) why.push_back(kit::lock::chapter(r + 1));
    return why;
}

void ShiJieEnter::playOpeningAnimation() {
    GameData* data = GameData::SharedGameData();
    const RoleData* role = data->role;
    foundRegion_ = world::regionStartingAt(configs_, role->checkPointId);
    int r = foundRegion_;
    // The sign test has to stand first, because -1 means no region was found and must not index
    // configs_. The level test matches lockReasons: equal to regionLevel is still closed.
    if (r < 0 || configs_[r].regionLevel >= role->level || data->world->openAnimShown[r]) return;
    ui::Widget* button = widget(world::kRegionNames[r].button);
    if (!button) return;
    const world::RegionNames& names = world::kRegionNames[r];
    std::string stem = std::string("ShiJieEnter_1/") + names.openStem;
    Sprite* sprite = world::numberedPicture(stem, 1);
    if (!sprite) return;
    sprite->setPosition(button->getPosition() +
                        GameData::CountDevicePos(Vec2(names.openDx, names.openDy)));
    sprite->setScale(kOpenScale);
    sprite->setName("kaiqi");
    addChild(sprite, kOpenAnimationZ, kOpenAnimationTag);
    std::vector<FiniteTimeAction*> steps;
    if (FiniteTimeAction* frames = world::pictureAnimation(stem, 2, 4, kOpenFrameTime))
        steps.push_back(frames);
    // Added even when no frames could be made, so the sprite is taken away in either case.
    steps.push_back(CallFunc::create([this, sprite] { removeact(sprite); }));
    sprite->runAction(Sequence::create(steps));
    // Marked once the animation is running; the early returns above leave the region unmarked, so
    // a later visit tries again.
    data->world->openAnimShown[r] = 1;
    data->LoginSaveDataFile();
}

void ShiJieEnter::removeact(Node* node) {
    if (node) node->removeFromParent();
}

void ShiJieEnter::gotopintu(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    GameData* data = GameData::SharedGameData();
    // The last digit of the tag is the region: a tag ending in 3 gives region 3. The range test
    // after it turns away digits beyond the last region.
    int r = button->getTag() % 10;
    if (r < 0 || r >= world::kRegions) return;
    // Set before the request, as the reply handlers look up their region through it.
    data->world->regionIndex = r;
    if (!data->world->regionCached[r]) {
        world::holdForRequest(this);
        GameHttp::sharedGameHttp()->PostGame(
            this, Request2120(data->role->roleId, r, world::now(), world::sessionKey()),
            {.ok = [this](const GameReply& reply) { ResultMessage(reply); },
             .refused =
                 [](const GameReply&) {
                     Log::line("ShiJieEnter: the region was refused");
                     AudioEngine::getInstance()->resumeAllEffects();
                 },
             .failed = [](RequestFailure) { AudioEngine::getInstance()->resumeAllEffects(); }});
        return;
    }
    WorldRegion& region = data->regions[r];
    // Worked out again on each cached entry, because a purchase or a finished jigsaw changes
    // charLearned after the slots were filled.
    if (region.regionLoaded) slotStatesFromRegion(region);
    SceneManager::SharedSceneManager()->Go(Screen::ShiJiePT);
}

void ShiJieEnter::ResultMessage(const GameReply& reply) {
    GameData* data = GameData::SharedGameData();
    int r = data->world->regionIndex;
    std::optional<world::EnterReply> parsed = world::parseEnterReply(reply.text("p4"), r);
    if (!parsed) {
        AudioEngine::getInstance()->resumeAllEffects();
        return;
    }
    // Everything is worked out on a copy, so a reply that cannot be used changes nothing.
    WorldRegion next = data->regions[r];
    next.stage = parsed->stage;
    // Cleared first, so names and pictures of the earlier set cannot remain where the new one
    // fills nothing in.
    for (auto& name : next.charNames) name[0] = '\0';
    for (auto& picture : next.slotPictures) picture[0] = '\0';
    copyFixed(data->world->fileName, world::regionFile(r));
    // Has to come before the slots are filled, since their pictures are looked up by character
    // name.
    world::readRegionNames(r, next);
    // At stage 0 the reply itself lists the ids. At other stages it gives a word-set key, and
    // readWordSet fills the slots from that.
    if (next.stage == 0) {
        for (int i = 0; i < world::kSlots; ++i) {
            int id = parsed->ids[i];
            next.slotCharId[i] = id;
            copyFixed(next.slotPictures[i],
                      world::characterPicture(next.charNames[(id - 1) % world::kCharsPerRegion]));
            // A starting value; initwordzt replaces it with the learned state of the character
            // before a screen opens.
            next.slotState[i] = 1;
        }
        // The set is the one its checkpoint teaches: the purchase box names that checkpoint
        // and counts the characters' ids from it, as it does for a word set handed out later.
        copyFixed(next.wordSetKey, world::setCheckPointKey(r, parsed->ids[0]));
    } else {
        copyFixed(next.wordSetKey, parsed->wordSetKey);
        for (auto& picture : next.slotPictures) picture[0] = '\0';
        if (!world::readWordSet(r, parsed->wordSetKey, next)) {
            AudioEngine::getInstance()->resumeAllEffects();
            return;
        }
    }
    // The copy began as the old region, so learned states read earlier carry over and request 2052
    // is skipped for them.
    data->regions[r] = next;
    // Tiles of characters the child does not own yet show a question mark, so the states are
    // needed before either screen opens.
    if (!next.regionLoaded) {
        sendRegionStates();
        return;
    }
    initwordzt();
}

void ShiJieEnter::sendRegionStates() {
    GameData* data = GameData::SharedGameData();
    world::holdForRequest(this);
    // The states are read whatever "p1" says.
    auto states = [this](const GameReply& reply) { ResultMessageZi(reply); };
    GameHttp::sharedGameHttp()->PostGame(
        this,
        Request2052(data->role->roleId, data->world->regionIndex, world::now(),
                    world::sessionKey()),
        {.ok = states, .refused = states, .failed = [](RequestFailure) {
             AudioEngine::getInstance()->resumeAllEffects();
         }});
}

void ShiJieEnter::ResultMessageZi(const GameReply& reply) {
    WorldRegion& region = currentRegion();
    readRegionStates(reply.text("p4"), region);
    // Set after the states are in place; later entries and the jigsaw take it as leave to use
    // charLearned.
    region.regionLoaded = 1;
    initwordzt();
}

// Both ways of getting the states end here. The slots are refreshed before the screen changes,
// because the jigsaw builds its tiles from slotState.
void ShiJieEnter::initwordzt() {
    WorldRegion& region = currentRegion();
    slotStatesFromRegion(region);
    if (region.stage == 0) {
        SceneManager::SharedSceneManager()->Go(Screen::ShiJiePT);
    } else {
        SceneManager::SharedSceneManager()->Go(Screen::ShiJieRepeat);
    }
}

void ShiJieEnter::Callback(Ref*) {
    SceneManager::SharedSceneManager()->Go(Screen::Menu);
}

void ShiJieEnter::keyBackClicked() {
    quitgame();
}
