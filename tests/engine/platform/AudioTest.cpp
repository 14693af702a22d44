/*
 * Drives the AudioEngine singleton with real files in a temporary directory while a
 * RecordingAudioBackend stands where a sound device would be. A call can leave up to three traces
 * that the tests compare: the engine's own list of requests, the records the backend received, and
 * the log. A sound goes through the search paths first, so one that isn't found shows up in the
 * requests and the log but not in the records. The voice tests add files of known length and push
 * time forward through update(), so nothing waits on a clock. Engine, search paths and log are
 * shared by the whole process, so each test starts from a reset.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Voices.h"
#include "tests/support/FakeOgg.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // directory. Tests within one process reuse the name, which works because TearDown removes
        // the directory.
        dir_ = fs::temp_directory_path() / ("sprout-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Plain effects and music only have to be found by name, so four bytes will do as their
        // content.
        for (const char* name : {"bg.ogg", "chumo.ogg"}) std::ofstream(dir_ / name) << "OggS";
        // The old paths have to be read before the next line replaces them, or TearDown would have
        // nothing to put back.
        savedPaths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir_.string()});
        // The tests expect the first effect to get handle 1 and the request list to begin empty,
        // whatever ran before.
        AudioEngine::getInstance()->reset();
        // Last, so that nothing logged during the set-up counts in tests that expect an exact
        // number of log entries.
        Log::clearRecent();
    }
    void TearDown() override {
        FileUtils::getInstance()->setSearchPaths(savedPaths_);
        AudioEngine::getInstance()->reset();
        fs::remove_all(dir_);
    }
    // Asks the engine for its backend on every call, because a test may swap it. The reference
    // belongs to the backend of that moment, so don't hold it across setBackend() or reset(). If
    // the backend is of another type the check fails, and an empty list lets the test run on.
    const std::deque<AudioRecord>& records() const {
        auto* backend = dynamic_cast<RecordingAudioBackend*>(AudioEngine::getInstance()->backend());
        EXPECT_NE(backend, nullptr);
        static const std::deque<AudioRecord> none;
        return backend ? backend->records() : none;
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::vector<std::string> savedPaths_;
};

// Music takes no number from the effects: the two effects get handles 1 and 2 although the music
// was played first.
TEST_F(AudioEngineTest, PlaysResolvedFilesAndRecordsTheRequest) {
    auto* audio = AudioEngine::getInstance();
    audio->playMusic("bg.ogg", true);
    EXPECT_EQ(audio->playEffect("chumo.ogg", false), 1u);
    EXPECT_EQ(audio->playEffect("chumo.ogg", true), 2u);

    ASSERT_EQ(records().size(), 3u);
    EXPECT_EQ(records()[0].kind, "music");
    EXPECT_EQ(records()[0].file, path("bg.ogg"));
    EXPECT_TRUE(records()[0].loop);
    EXPECT_EQ(records()[1].kind, "effect");
    EXPECT_FALSE(records()[1].loop);
    EXPECT_EQ(records()[2].handle, 2u);
    EXPECT_TRUE(records()[2].loop);

    // A request holds both the name as asked and the path it resolved to; the backend's record has
    // only the path.
    ASSERT_EQ(audio->requests().size(), 3u);
    EXPECT_EQ(audio->requests()[0].kind, "music");
    EXPECT_EQ(audio->requests()[0].name, "bg.ogg");
    EXPECT_EQ(audio->requests()[0].path, path("bg.ogg"));
    EXPECT_TRUE(Log::recent().empty());
}

// A miss costs one log entry and leaves a request with an empty path. For an effect the returned
// handle is 0, which no effect that plays here gets.
TEST_F(AudioEngineTest, MissingFilePlaysNothingButIsStillAskedFor) {
    auto* audio = AudioEngine::getInstance();
    audio->playMusic("nothere.ogg", true);
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_EQ(audio->playEffect("gone.ogg"), 0u);
    EXPECT_EQ(Log::recent().size(), 2u);
    EXPECT_TRUE(Log::contains("gone.ogg"));

    EXPECT_TRUE(records().empty());
    ASSERT_EQ(audio->requests().size(), 2u);
    EXPECT_EQ(audio->requests()[0].name, "nothere.ogg");
    EXPECT_TRUE(audio->requests()[0].loop);
    EXPECT_EQ(audio->requests()[0].path, "");
    EXPECT_EQ(audio->requests()[1].kind, "effect");
}

TEST_F(AudioEngineTest, ALongSessionKeepsOnlyTheLastSoundsAskedFor) {
    auto* audio = AudioEngine::getInstance();
    const size_t kept = AudioEngine::kRequestsKept;
    // Both lists must hold the same number, since the counts below use one figure for the two of
    // them.
    ASSERT_EQ(kept, RecordingAudioBackend::kKept);
    audio->playMusic("bg.ogg", true);
    // Even turns ask for the missing file and odd turns for the real one. With the music that
    // makes one request more than is kept, so exactly the oldest drops out.
    for (size_t i = 0; i < kept; ++i) audio->playEffect(i % 2 ? "chumo.ogg" : "gone.ogg");
    // The music, the oldest, has gone from both; the last effect asked is the last kept.
    ASSERT_EQ(audio->requests().size(), kept);
    EXPECT_EQ(audio->requests().front().kind, "effect");
    // The last turn is kept - 1: if kept is even, that turn is odd and asked for chumo.ogg.
    EXPECT_EQ(audio->requests().back().name, kept % 2 ? "gone.ogg" : "chumo.ogg");
    audio->playEffect("chumo.ogg");
    EXPECT_EQ(audio->requests().size(), kept);
    EXPECT_EQ(audio->requests().back().name, "chumo.ogg");
    // The backend was asked for the files found only: the music and half the effects.
    EXPECT_EQ(records().size(), 1 + kept / 2 + 1);
    EXPECT_EQ(records().front().kind, "music");
    // This many found effects fill the backend's list by themselves and push the music out of it.
    for (size_t i = 0; i < kept; ++i) audio->playEffect("chumo.ogg");
    EXPECT_EQ(records().size(), RecordingAudioBackend::kKept);
    EXPECT_EQ(records().front().kind, "effect");
}

TEST_F(AudioEngineTest, ForwardsControlCallsInOrder) {
    auto* audio = AudioEngine::getInstance();
    audio->stopMusic(true);
    audio->pauseMusic();
    audio->resumeMusic();
    // The handle is passed on as it is, although no effect with that number was ever started.
    audio->stopEffect(7);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    audio->end();
    const std::vector<std::string> kinds = {
        "stop-music",    "pause-music",    "resume-music", "stop-effect",
        "pause-effects", "resume-effects", "stop-effects", "end"};
    // Stops here on a wrong count, because the loop below indexes records() by the expected list.
    ASSERT_EQ(records().size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(records()[i].kind, kinds[i]);
    EXPECT_TRUE(records()[0].releaseData);
    EXPECT_EQ(records()[3].handle, 7u);
    EXPECT_TRUE(audio->requests().empty());
}

TEST_F(AudioEngineTest, MusicVolumeIsClampedAndKeptAcrossBackends) {
    auto* audio = AudioEngine::getInstance();
    // Pairs of volume asked and volume kept: -1 is raised to 0 and 3 is lowered to 1, in the
    // engine and in what the backend hears.
    const std::pair<float, float> cases[] = {{0.6f, 0.6f}, {-1.0f, 0.0f}, {3.0f, 1.0f}};
    for (auto [asked, kept] : cases) {
        audio->setMusicVolume(asked);
        EXPECT_FLOAT_EQ(audio->getMusicVolume(), kept);
        EXPECT_EQ(records().back().kind, "music-volume");
        EXPECT_FLOAT_EQ(records().back().volume, kept);
    }
    audio->setMusicVolume(0.25f);
    // A new backend is told the current volume at once, so its list already holds one record
    // before any other call.
    audio->setBackend(std::make_unique<RecordingAudioBackend>());
    ASSERT_EQ(records().size(), 1u);
    EXPECT_FLOAT_EQ(records()[0].volume, 0.25f);

    // Null installs a recording backend instead of leaving none, and its effect handles start
    // again at 1.
    audio->setBackend(nullptr);
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(audio->backend()), nullptr);
    EXPECT_EQ(audio->playEffect("chumo.ogg"), 1u);
}

}  // namespace

namespace {

class VoiceTest : public AudioEngineTest {
  protected:
    void SetUp() override {
        // The base must run first: it makes the directory that the two files go into.
        AudioEngineTest::SetUp();
        std::ofstream(dir_ / "one.ogg", std::ios::binary) << testsupport::fakeOgg(1.0);
        std::ofstream(dir_ / "two.ogg", std::ios::binary) << testsupport::fakeOgg(0.5);
    }
    // Advances the engine in steps of a sixtieth of a second. The float sum can end a step early
    // or late, so callers stay well clear of a voice's exact end.
    static void frames(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60)
            AudioEngine::getInstance()->update(1.0f / 60);
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& r : records()) out.push_back(r.kind);
        return out;
    }
    // Searches from the newest record back, since a voice or a stop may have been recorded after
    // the volume. Volumes are clamped to 0 or more, so -1 can only mean that none was sent.
    float lastVolume() const {
        for (auto it = records().rbegin(); it != records().rend(); ++it)
            if (it->kind == "music-volume") return it->volume;
        return -1;
    }
};

// The 44100 case gives a second argument to fakeOgg and must still come out at 2.5 seconds. Bytes
// that are no complete Ogg file give 0.
TEST_F(VoiceTest, OggLengthComesFromItsPages) {
    struct Case {
        std::string bytes;
        double seconds;
    } cases[] = {{testsupport::fakeOgg(1.0), 1.0},
                 {testsupport::fakeOgg(2.5, 44100), 2.5},
                 {"OggS", 0},
                 {"not an ogg at all, not at all", 0},
                 {"", 0}};
    for (const Case& c : cases) EXPECT_NEAR(Voices::oggSeconds(c.bytes), c.seconds, 1e-3);
}

TEST_F(VoiceTest, TheMusicDucksUnderAVoiceAndComesBackWhenItEnds) {
    auto* audio = AudioEngine::getInstance();
    audio->setMusicVolume(0.8f);
    audio->playVoice("one.ogg");
    EXPECT_TRUE(audio->voicePlaying());
    EXPECT_EQ(audio->currentVoice(), "one.ogg");
    EXPECT_EQ(records().back().kind, "music-volume");
    EXPECT_FLOAT_EQ(lastVolume(), 0.8f * AudioEngine::kDuckedMusic);
    EXPECT_EQ(audio->requests().back().kind, "voice");
    // The volume set while it speaks is kept, and heard once it is over.
    audio->setMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(lastVolume(), 0.5f * AudioEngine::kDuckedMusic);
    // The voice lasts one second: 0.9 leaves it speaking, and 0.2 more takes it past the end.
    frames(0.9f);
    EXPECT_TRUE(audio->voicePlaying());
    frames(0.2f);
    EXPECT_FALSE(audio->voicePlaying());
    EXPECT_FLOAT_EQ(lastVolume(), 0.5f);
}

TEST_F(VoiceTest, OneVoiceAtATime) {
    auto* audio = AudioEngine::getInstance();
    audio->playVoice("one.ogg");
    // Accepts the voice as either of the first two records, as the volume change is recorded next
    // to it.
    unsigned first = records()[0].kind == "voice" ? records()[0].handle : records()[1].handle;
    audio->playVoice("two.ogg");
    // The first voice is stopped before the second starts; the music stays down between them.
    std::vector<std::string> want = {"voice", "music-volume", "stop-effect", "voice"};
    EXPECT_EQ(kinds(), want);
    EXPECT_EQ(records()[2].handle, first);
    // Queued voices follow one another, and the music comes back after the last.
    audio->queueVoice("one.ogg");
    // two.ogg lasts half a second, so this passes its end and starts the queued voice. The newest
    // record being that voice shows that the music wasn't raised in between.
    frames(0.55f);
    EXPECT_EQ(audio->currentVoice(), "one.ogg");
    EXPECT_EQ(records().back().kind, "voice");
    frames(1.05f);
    EXPECT_FALSE(audio->voicePlaying());
    EXPECT_FLOAT_EQ(lastVolume(), 1.0f);
}

TEST_F(VoiceTest, AMissingOrBrokenVoiceIsSkippedWithoutDucking) {
    auto* audio = AudioEngine::getInstance();
    audio->playVoice("nowhere.ogg");
    audio->queueVoice("bg.ogg");  // four bytes, not a whole Ogg file
    EXPECT_FALSE(audio->voicePlaying());
    EXPECT_TRUE(kinds().empty());
    ASSERT_EQ(audio->requests().size(), 2u);
    EXPECT_EQ(audio->requests()[0].path, "");
}

TEST_F(VoiceTest, PausingOrStoppingEffectsEndsTheVoice) {
    auto* audio = AudioEngine::getInstance();
    // The queued voice must be dropped too, or it would count as playing afterwards. The second
    // round also shows that a voice can start again after effects were paused.
    for (bool pause : {true, false}) {
        audio->playVoice("one.ogg");
        audio->queueVoice("two.ogg");
        if (pause)
            audio->pauseAllEffects();
        else
            audio->stopAllEffects();
        EXPECT_FALSE(audio->voicePlaying());
        EXPECT_FLOAT_EQ(lastVolume(), 1.0f);
    }
}

}  // namespace
