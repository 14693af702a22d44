/*
 * Checks the game's shared state: starting values, record addresses, level gates read from XML,
 * sound calls, random numbers, the clock, device scaling and writing fields by path. The tests
 * share one GameData instance, so the fixture resets it before each of them, together with the
 * search path, device kind and audio engine. Sound tests read their calls back from a recording
 * backend. Field tests write through setGameStateField and read through gameStateJson, so each of
 * the two checks the other.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <set>

#include "GameScene/GameData.h"
#include "GameScene/GameXml.h"
#include "app/GameDataFields.h"
#include "engine/core/Director.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

using engine::AudioEngine;
using engine::Log;
namespace fs = std::filesystem;

namespace {

// SPROUT_FIXTURES has to expand to a string literal, since it is joined to the next one by literal
// concatenation.
const std::string kFixtures = SPROUT_FIXTURES "/xml/";

class GameDataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = engine::FileUtils::getInstance()->getSearchPaths();
        useSearchPath(kFixtures + "gates");
        AudioEngine::getInstance()->reset();
        engine::Device::setKind(engine::DeviceKind::Android);
        data()->resetForTests();
        // Only what a test itself asks of the audio engine is looked at.
        recorder().clear();
        // RandomStaysInRangeAndCoversIt expects an empty log until its one reversed range, so
        // lines from the set-up must be gone.
        Log::clearRecent();
    }
    // The purge has to come before the drain, because it is the purge that hands the parsers to
    // the pool.
    void TearDown() override {
        engine::Device::setKind(engine::DeviceKind::Android);
        engine::FileUtils::getInstance()->setSearchPaths(saved_);
        GameXml::purgeSharedGameXml();
        // No frame runs here to drain the parsers handed to the pool.
        engine::AutoreleasePool::instance().drain();
        AudioEngine::getInstance()->reset();
        if (!soundDir_.empty()) fs::remove_all(soundDir_);
    }
    static GameData* data() { return GameData::SharedGameData(); }
    // Replaces the whole list, so files in the directories searched before are no longer found.
    static void useSearchPath(const std::string& dir) {
        engine::FileUtils::getInstance()->setSearchPaths({dir});
    }
    // A search path holding empty stand-ins for the named sounds.
    void provideSounds(std::initializer_list<const char*> names) {
        // The process id keeps test processes that run side by side out of each other's directory.
        soundDir_ = fs::temp_directory_path() / ("sprout-sounds-" + std::to_string(::getpid()));
        fs::create_directories(soundDir_);
        for (const char* n : names) std::ofstream(soundDir_ / n) << "OggS";
        useSearchPath(soundDir_.string());
    }
    // The cast is to a reference, so a backend of another type throws std::bad_cast here instead
    // of giving a null pointer.
    static engine::RecordingAudioBackend& recorder() {
        return dynamic_cast<engine::RecordingAudioBackend&>(*AudioEngine::getInstance()->backend());
    }
    static const std::deque<engine::AudioRecord>& played() { return recorder().records(); }

    std::vector<std::string> saved_;
    // Set only by provideSounds; while it is empty, TearDown has nothing to remove.
    fs::path soundDir_;
};

// Compares raw bytes instead of fields, so a nonzero starting value in a field that no test names
// is caught as well.
template <typename T>
bool allZero(const T& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    return std::all_of(bytes, bytes + sizeof(T), [](unsigned char b) { return b == 0; });
}

TEST_F(GameDataTest, StartsWithTheInitialValues) {
    GameData* g = data();
    EXPECT_EQ(g->sceneId, 0);
    EXPECT_EQ(g->soundOn, 1);
    EXPECT_EQ(g->role->checkPointId, 1010);
    EXPECT_EQ(g->role->sex, 1);
    EXPECT_EQ(ROLE_DATA, g->role);
    EXPECT_STREQ(g->result->learnedChars[0], "1001");
    EXPECT_EQ(g->world->buySelection, -1);

    // The nonzero starting values are asserted above and then zeroed in a copy, which lets allZero
    // vouch for the rest of the record. The shared record itself stays as it was.
    RoleData role = *g->role;
    role.checkPointId = 0;
    role.sex = 0;
    EXPECT_TRUE(allZero(role));
    PlayResult result = *g->result;
    // Clears the four characters of 1001; the terminator after them is zero already.
    result.learnedChars[0][0] = result.learnedChars[0][1] = 0;
    result.learnedChars[0][2] = result.learnedChars[0][3] = 0;
    EXPECT_TRUE(allZero(result));
    WorldState world = *g->world;
    world.buySelection = 0;
    EXPECT_TRUE(allZero(world));
    EXPECT_TRUE(allZero(*g->account));
    EXPECT_TRUE(allZero(*g->selection));
    EXPECT_TRUE(allZero(*g->reward));
    EXPECT_TRUE(allZero(*g->play));
    for (int i = 0; i < kWorldRegionCount; ++i) EXPECT_TRUE(allZero(g->regions[i])) << i;
    EXPECT_EQ(g->lastUserName[0], 0);
    EXPECT_TRUE(g->appVersion.empty());
}

// A field write, an XML reload and a reset must all work inside the existing records, or a record
// pointer kept elsewhere would dangle or show old data.
TEST_F(GameDataTest, RecordsNeverMove) {
    GameData* g = data();
    const void* before[] = {g->account, g->selection, g->role,    g->reward, g->result,
                            g->play,    g->world,     g->regions, g->gates};
    setGameStateField(*g, "RoleData.level", "9");
    // Level 9 and these 7 reviews give the reset something to undo, which the last two checks look
    // for.
    g->dueReviews = 7;
    g->readXml_lv();
    g->resetForTests();
    const void* after[] = {g->account, g->selection, g->role,    g->reward, g->result,
                           g->play,    g->world,     g->regions, g->gates};
    EXPECT_EQ(GameData::SharedGameData(), g);
    for (size_t i = 0; i < std::size(before); ++i) EXPECT_EQ(before[i], after[i]) << i;
    EXPECT_EQ(g->role->level, 0);
    EXPECT_EQ(g->dueReviews, 0);
}

TEST_F(GameDataTest, LevelGatesComeFromCommaTerminatedItems) {
    struct Case {
        const char* dir;
        LevelGates expected;  // memory, reaction, world, duel
    };
    // Gates without an item keep what they held before the reload.
    const Case cases[] = {
        {"gates", {5, 10, 20, 15}},
        {"gates_nocomma", {5, 10, 33, 15}},
        {"gates_short", {7, 0, 33, 44}},
        {"nowhere", {11, 22, 33, 44}},
    };
    // The values set before each reload differ from each other and from those in the fixtures, so
    // a kept gate cannot pass for one that was read.
    for (const Case& c : cases) {
        *data()->gates = LevelGates{11, 22, 33, 44};
        useSearchPath(kFixtures + c.dir);
        data()->readXml_lv();
        const LevelGates& g = *data()->gates;
        EXPECT_EQ(g.memoryLv, c.expected.memoryLv) << c.dir;
        EXPECT_EQ(g.reactionLv, c.expected.reactionLv) << c.dir;
        EXPECT_EQ(g.duelLv, c.expected.duelLv) << c.dir;
        EXPECT_EQ(g.worldLv, c.expected.worldLv) << c.dir;
    }
    // The log is not cleared between the cases, so this asks only that one of the four reloads
    // named the file.
    EXPECT_TRUE(Log::contains("SmallGame.xml"));
}

TEST_F(GameDataTest, SoundNamesPlayAsOgg) {
    // Only what follows the last dot is replaced, so a.b.mp3 becomes a.b.ogg. A name without a dot
    // gets the ending added, and one that ends in a dot does not get a second dot.
    const std::pair<const char*, const char*> names[] = {
        {"bg.mp3", "bg.ogg"},   {"shuoming1.mp3", "shuoming1.ogg"},
        {"a.b.mp3", "a.b.ogg"}, {"x.ogg", "x.ogg"},
        {"noext", "noext.ogg"}, {"trailing.", "trailing.ogg"},
    };
    for (auto [name, ogg] : names) EXPECT_EQ(GameData::oggName(name), ogg) << name;

    provideSounds({"bg.ogg", "chumo.ogg", "a.b.ogg"});
    GameData* g = data();
    g->GamePlayMusic("bg.mp3", true);
    unsigned h = g->GamePlayEffect("chumo.mp3", false);
    // The music started first does not use up an effect handle: the first effect still gets 1.
    EXPECT_EQ(h, 1u);
    g->GamePlayEffect("a.b.mp3", true);
    g->GameStopEffect(h);
    g->GameStopMusic();

    const auto& rec = played();
    // An ASSERT, because the lines below index up to rec[4] and must not run on a shorter list.
    ASSERT_EQ(rec.size(), 5u);
    EXPECT_EQ(rec[0].kind, "music");
    EXPECT_EQ(fs::path(rec[0].file).filename(), "bg.ogg");
    EXPECT_TRUE(rec[0].loop);
    EXPECT_EQ(fs::path(rec[1].file).filename(), "chumo.ogg");
    EXPECT_FALSE(rec[1].loop);
    EXPECT_EQ(fs::path(rec[2].file).filename(), "a.b.ogg");
    EXPECT_EQ(rec[3].kind, "stop-effect");
    EXPECT_EQ(rec[3].handle, h);
    EXPECT_EQ(rec[4].kind, "stop-music");
    EXPECT_FALSE(rec[4].releaseData);
}

TEST_F(GameDataTest, SoundOffPlaysAndStopsNothing) {
    // The files exist, so the silence below comes from the switch and not from a sound that could
    // not be found.
    provideSounds({"bg.ogg", "chumo.ogg"});
    GameData* g = data();
    g->soundOn = 0;
    g->GamePlayMusic("bg.mp3", true);
    // 0 stands for no effect started; the first real handle, as the test above shows, is 1.
    EXPECT_EQ(g->GamePlayEffect("chumo.mp3", false), 0u);
    g->GameStopEffect(1);
    g->GameStopMusic();
    EXPECT_TRUE(played().empty());
    // The engine's own request list is empty too, so the switch has to be looked at before the
    // engine is asked, not in the backend.
    EXPECT_TRUE(AudioEngine::getInstance()->requests().empty());
}

TEST_F(GameDataTest, RandomStaysInRangeAndCoversIt) {
    GameData* g = data();
    // A fixed seed makes draws from the drand48 family repeat from run to run.
    srand48(12345);
    for (int i = 0; i < 200; ++i) ASSERT_EQ(g->GameRandom(3, 3), 3);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int v = g->GameRandom(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 9);
        seen.insert(v);
    }
    // Both ends belong to the range, so all ten values must turn up. For a uniform draw the chance
    // of missing a given value is 0.9 to the power of 1000, practically nothing.
    EXPECT_EQ(seen.size(), 10u);
    for (int i = 0; i < 100; ++i) {
        int v = g->GameRandom(-5, -1);
        ASSERT_GE(v, -5);
        ASSERT_LE(v, -1);
    }
    EXPECT_TRUE(Log::recent().empty());
    // A reversed range gives back its first argument and logs one line, while the valid draws
    // above logged none.
    EXPECT_EQ(g->GameRandom(4, 2), 4);
    EXPECT_EQ(Log::recent().size(), 1u);
}

// Times come from the director's clock, which only frames move: the same frames give the same
// times however long they take to run.
TEST_F(GameDataTest, TimesFollowTheGameClockFromItsWallClockOrigin) {
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    d->setClockOrigin(1700000000);
    EXPECT_EQ(GameData::GetCurrentTime(), 1700000000);
    EXPECT_EQ(GameData::NowMillis(), 0);
    for (int i = 0; i < 99; ++i) d->mainLoop(1.0f / 60);
    // 99 frames of 1/60 second make 1.65 seconds: 1650 milliseconds, but only one whole second on
    // top of the origin. The 100th frame brings 1.6667 seconds, which is cut to 1666 and not
    // rounded up.
    EXPECT_EQ(GameData::NowMillis(), 1650);
    EXPECT_EQ(GameData::GetCurrentTime(), 1700000001);
    d->mainLoop(1.0f / 60);
    EXPECT_EQ(GameData::NowMillis(), 1666);
    d->stopAnimation();
    d->mainLoop(1.0f / 60);  // a minimised window runs no frame and no time
    EXPECT_EQ(GameData::NowMillis(), 1666);
    d->startAnimation();
    // The director is shared, so the clock and origin set here must not reach later tests.
    d->reset();
}

TEST_F(GameDataTest, DevicePositionsDoubleOnTheLargeTabletOnly) {
    using engine::DeviceKind;
    const std::pair<DeviceKind, int> cases[] = {
        {DeviceKind::Android, 1}, {DeviceKind::SmallPhone, 1}, {DeviceKind::LargeTablet, 2}};
    // int, float, double and Vec2 arguments must all follow the same factor: on the large tablet
    // 200 becomes 400 and (3, -4) becomes (6, -8).
    for (auto [kind, factor] : cases) {
        engine::Device::setKind(kind);
        EXPECT_EQ(GameData::CountDevicePos(200), 200 * factor);
        EXPECT_FLOAT_EQ(GameData::CountDevicePos(12.5f), 12.5f * factor);
        EXPECT_DOUBLE_EQ(GameData::CountDevicePos(0.25), 0.25 * factor);
        EXPECT_EQ(GameData::CountDevicePos(engine::Vec2(3, -4)),
                  engine::Vec2(3.0f * factor, -4.0f * factor));
    }
}

TEST_F(GameDataTest, SetFieldWritesWhatToJsonShows) {
    GameData* g = data();
    struct Case {
        const char* path;
        const char* value;
        Json::Value shown;
    };
    const Case cases[] = {
        {"RoleData.level", "9", 9},
        {"RoleData.nickName", "小明", "小明"},
        {"sceneId", "2", 2},
        {"soundOn", "0", 0},
        {"appVersion", "1.0.3 beta", "1.0.3 beta"},
        {"lastUserName", "kid", "kid"},
        {"AccountData.accountId", "-17", -17},
        {"CheckPointSel.battleKey", "ZDS1001", "ZDS1001"},
        {"LevelGates.worldLv", "20", 20},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(setGameStateField(*g, c.path, c.value)) << c.path;
        Json::Value json = gameStateJson(*g);
        std::string path = c.path;
        // A path with a dot names a record and its field, so RoleData.level is looked up as level
        // inside RoleData. A path without one, such as sceneId, is a member of the top level.
        size_t dot = path.find('.');
        const Json::Value& v =
            dot == std::string::npos ? json[path] : json[path.substr(0, dot)][path.substr(dot + 1)];
        EXPECT_EQ(v, c.shown) << c.path;
    }
    EXPECT_EQ(g->role->level, 9);
    EXPECT_STREQ(g->role->nickName, "小明");
    EXPECT_EQ(g->soundOn, 0);

    // Indexes count from 0. A region's index follows the record name and an element's index
    // follows the field name, so WorldRegion.4.charNames.99 is element 99 in the fifth region.
    ASSERT_TRUE(setGameStateField(*g, "WorldRegion.2.stage", "1"));
    ASSERT_TRUE(setGameStateField(*g, "WorldRegion.4.charNames.99", "字"));
    ASSERT_TRUE(setGameStateField(*g, "PlayResult.learnedChars.1", "学"));
    ASSERT_TRUE(setGameStateField(*g, "AccountData.chapterTipShown.5", "1"));
    Json::Value json = gameStateJson(*g);
    EXPECT_EQ(json["WorldRegion"].size(), 5u);
    EXPECT_EQ(json["WorldRegion"][2]["stage"], 2 - 1);
    EXPECT_EQ(json["WorldRegion"][4]["charNames"][99], "字");
    // Writing element 1 leaves the starting value in element 0 alone.
    EXPECT_EQ(json["PlayResult"]["learnedChars"][0], "1001");
    EXPECT_EQ(json["PlayResult"]["learnedChars"][1], "学");
    EXPECT_EQ(json["AccountData"]["chapterTipShown"][5], 1);
    EXPECT_EQ(g->account->chapterTipShown[5], 1);
    EXPECT_FALSE(json["AccountData"].isMember("reserved0"));

    std::string longName;
    // Twelve characters of 3 bytes make 36 bytes. The setter accepts them but keeps 30, which is
    // ten whole characters.
    for (int i = 0; i < 12; ++i) longName += "小";
    ASSERT_TRUE(setGameStateField(*g, "RoleData.nickName", longName));
    EXPECT_EQ(std::string(g->role->nickName), longName.substr(0, 30));
}

TEST_F(GameDataTest, SetFieldRejectsUnknownPathsAndBadValues) {
    // Paths fail on an unknown name, a record without a field, an index on a plain number, and an
    // index that is absent or out of range: there are five regions, so 5 is one too many. Values
    // fail when empty, when not wholly a number, or when too large for the field, as 256 is for
    // soundOn.
    const std::pair<const char*, const char*> cases[] = {
        {"RoleData.nope", "1"},
        {"Nope.level", "1"},
        {"nope", "1"},
        {"", "1"},
        {"RoleData", "1"},
        {"RoleData.level", "abc"},
        {"RoleData.level", ""},
        {"RoleData.level", "12x"},
        {"RoleData.level", "99999999999"},
        {"RoleData.level.0", "1"},
        {"soundOn", "256"},
        {"soundOn", "-1"},
        {"WorldRegion.stage", "1"},
        {"WorldRegion.5.stage", "1"},
        {"WorldRegion.-1.stage", "1"},
        {"PlayResult.learnedChars", "x"},
        {"PlayResult.learnedChars.5", "x"},
        {"AccountData.reserved0.0", "1"},
    };
    GameData* g = data();
    const Json::Value before = gameStateJson(*g);
    for (auto [path, value] : cases) {
        Log::clearRecent();
        EXPECT_FALSE(setGameStateField(*g, path, value)) << path << " = " << value;
        // Each refusal logs exactly one line, so a bad path or value is neither silent nor
        // reported twice.
        EXPECT_EQ(Log::recent().size(), 1u) << path;
    }
    // One comparison after the loop covers every refusal: none of them may have changed a field
    // that the view shows.
    EXPECT_EQ(gameStateJson(*g), before);
}

// Writing every value that the view shows back through setGameStateField rebuilds the same
// view: the two cover the same fields under the same paths.
TEST_F(GameDataTest, EveryShownFieldCanBeWrittenBack) {
    GameData* g = data();
    // Text, array elements and plain numbers are changed first, so the round trip has to carry
    // more than starting values.
    setGameStateField(*g, "RoleData.nickName", "小明");
    setGameStateField(*g, "WorldRegion.3.slotState.7", "2");
    setGameStateField(*g, "WorldState.finishAnimNames.2", "anim");
    setGameStateField(*g, "PlayState.buffBought", "1");
    setGameStateField(*g, "appVersion", "2.1");
    const Json::Value shown = gameStateJson(*g);
    // Back to the starting values, so the changed fields can only return through the writes below.
    g->resetForTests();

    // asString gives numbers as digits and text without quotes, the form setGameStateField takes
    // for both.
    auto text = [](const Json::Value& v) { return v.asString(); };
    // Writes one record back. The prefix already ends in a dot, so only the field name, and for
    // arrays the index, is added. A failed ASSERT_TRUE leaves this lambda and not the whole test.
    auto writeAll = [&](const std::string& prefix, const Json::Value& record) {
        for (const std::string& name : record.getMemberNames()) {
            const Json::Value& v = record[name];
            if (v.isArray()) {
                for (Json::ArrayIndex i = 0; i < v.size(); ++i)
                    ASSERT_TRUE(
                        setGameStateField(*g, prefix + name + "." + std::to_string(i), text(v[i])));
            } else {
                ASSERT_TRUE(setGameStateField(*g, prefix + name, text(v))) << prefix + name;
            }
        }
    };
    // The view has three shapes at its top level: a record, an array of records and a plain value.
    // For region 3 the prefix is WorldRegion.3. and writeAll completes it to
    // WorldRegion.3.slotState.7.
    for (const std::string& name : shown.getMemberNames()) {
        const Json::Value& v = shown[name];
        if (v.isObject()) {
            writeAll(name + ".", v);
        } else if (v.isArray()) {
            for (Json::ArrayIndex i = 0; i < v.size(); ++i)
                writeAll(name + "." + std::to_string(i) + ".", v[i]);
        } else {
            ASSERT_TRUE(setGameStateField(*g, name, text(v))) << name;
        }
    }
    EXPECT_EQ(gameStateJson(*g), shown);
    EXPECT_EQ(gameStateJson(*g)["RoleData"]["nickName"], "小明");
}

}  // namespace
