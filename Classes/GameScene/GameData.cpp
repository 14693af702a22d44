/*
 * Keeps the game's shared state in one block of records and offers sound, random number, clock and
 * device scaling helpers beside it. The public record pointers all lead into that block, which is
 * allocated once, zeroed, given its starting values and then completed with level gates from a
 * configuration file. Sound calls pass through the soundOn switch before they reach the audio
 * engine. Times come from the director's clock.
 */
#include "GameData.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "FixedText.h"
#include "GameXml.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/platform/Log.h"
#include "protocol/CommaList.h"

using engine::Log;

// Every record here must remain plain data, because initialise() clears the whole block bytewise.
// A member such as std::string would be corrupted by that.
struct GameData::Storage {
    AccountData account;
    CheckPointSel selection;
    RoleData role;
    PlayReward reward;
    PlayResult result;
    PlayState play;
    WorldState world;
    WorldRegion regions[kWorldRegionCount];
    LevelGates gates;
};

GameData::GameData() : GameData(new Storage) {}

GameData::GameData(Storage* s)
    : account(&s->account),
      selection(&s->selection),
      role(&s->role),
      reward(&s->reward),
      result(&s->result),
      play(&s->play),
      world(&s->world),
      regions(s->regions),
      gates(&s->gates),
      storage_(s) {
    // The order matters: initialise() zeroes the gates too, so they can only be read from the file
    // afterwards.
    initialise();
    readXml_lv();
}

GameData::~GameData() {
    delete storage_;
}

// The instance is created on first use and lives until the process ends. The random generator is
// seeded at the same moment, once.
GameData* GameData::SharedGameData() {
    static GameData* instance = nullptr;
    if (!instance) {
        instance = new GameData();
        srand48(time(nullptr));
    }
    return instance;
}

void GameData::initialise() {
    // Clearing comes first, as it would wipe the starting values set below. The block itself stays
    // in place, so pointers into it remain valid after a reset.
    std::memset(static_cast<void*>(storage_), 0, sizeof(Storage));
    sceneId = 0;
    soundOn = 1;
    role->sex = 1;
    role->checkPointId = 1010;
    copyFixed(result->learnedChars[0], "1001");
    world->buySelection = -1;
    overlayOrigin = 0;
    bestCombo = 0;
    worldBuyValue = 0;
    worldBuyTag = 0;
    dueReviews = 0;
    minutesLeft = -1;
    minutesLeftAt = 0;
    std::memset(parentCode, 0, sizeof parentCode);
    std::memset(lastUserName, 0, sizeof lastUserName);
    appVersion.clear();
}

void GameData::resetForTests() {
    initialise();
    readXml_lv();
}

// Swaps whatever follows the last dot for ".ogg": "click.wav" and "click" both give "click.ogg".
std::string GameData::oggName(const std::string& name) {
    size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".ogg";
}

void GameData::GamePlayMusic(const std::string& name, bool loop) {
    if (!soundOn) return;
    engine::AudioEngine::getInstance()->playMusic(oggName(name), loop);
}

unsigned GameData::GamePlayEffect(const std::string& name, bool loop) {
    // With sound off the handle is 0 and nothing is played.
    if (!soundOn) return 0;
    return engine::AudioEngine::getInstance()->playEffect(oggName(name), loop);
}

void GameData::GameStopMusic() {
    if (soundOn) engine::AudioEngine::getInstance()->stopMusic(false);
}

void GameData::GameStopEffect(unsigned handle) {
    if (soundOn) engine::AudioEngine::getInstance()->stopEffect(handle);
}

int GameData::GameRandom(int low, int high) {
    if (high < low) {
        Log::line("GameRandom: empty range %d..%d", low, high);
        return low;
    }
    // Both ends are included: 3 to 5 has a span of 3, so the remainder 0 to 2 gives 3, 4 or 5. The
    // wider type keeps the subtraction from overflowing for far apart bounds.
    long long span = static_cast<long long>(high) - low + 1;
    return static_cast<int>(low + lrand48() % span);
}

long GameData::GetCurrentTime() {
    return static_cast<long>(engine::Director::getInstance()->getClockUnixSeconds());
}

int64_t GameData::NowMillis() {
    return engine::Director::getInstance()->getClockMillis();
}

namespace {
bool largeTablet() {
    return engine::Device::getKind() == engine::DeviceKind::LargeTablet;
}
}  // namespace

// Turns phone design units into those of the current device. The large tablet's design area is 640
// wide instead of 320, so 44 becomes 88 there and stays 44 elsewhere. Apply it once to a value,
// since a second call doubles it again.
float GameData::CountDevicePos(float v) {
    return largeTablet() ? v * 2 : v;
}
double GameData::CountDevicePos(double v) {
    return largeTablet() ? v * 2 : v;
}
int GameData::CountDevicePos(int v) {
    return largeTablet() ? v * 2 : v;
}
engine::Vec2 GameData::CountDevicePos(const engine::Vec2& v) {
    return largeTablet() ? v * 2 : v;
}

void GameData::readXml_lv() {
    GameXml::purgeSharedGameXml();
    GameXml::initGameXMLFilePath("SmallGame.xml");
    std::string lv = GameXml::sharedGameXml()->getStringForKey("lv", "");
    // The third item gates the competition (duel) button, the fourth the world.
    int32_t* order[] = {&gates->memoryLv, &gates->reactionLv, &gates->duelLv, &gates->worldLv};
    std::string item;
    for (int32_t* gate : order) {
        // A list with fewer than four items leaves the remaining gates as they were, which is zero
        // right after initialise().
        if (!takeCommaItem(lv, item)) break;
        *gate = textToInt(item);
    }
}
