/*
 * Drives SDL's audio backend through AudioEngine and asks the backend what SDL_mixer is really
 * playing. The base fixture picks an SDL audio driver through the environment, installs a fresh
 * backend and keeps a raw pointer to it, so tests give most orders through audio() and check them
 * through sdl_. Derived fixtures swap the driver: an unknown one brings out the silent fallback,
 * and the disk one lets tests measure playback in mixed frames. The recent log lines serve as a
 * second result, since tests count the failures reported there.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

#include "engine/backend/sdl/SdlAudioBackend.h"
#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The game's own generated sounds, plus a folder for files made by a test.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL reads this variable when its audio starts, so it must be set before the backend is
        // built below. driver() is virtual and called from SetUp, not the constructor, so a
        // derived fixture's choice takes effect.
        setenv("SDL_AUDIODRIVER", driver(), 1);
        scratch_ = fs::temp_directory_path() / ("sprout-sdl-audio-" + std::to_string(::getpid()));
        fs::create_directories(scratch_);
        // FileUtils is shared by the whole process, so its paths are saved here and put back in
        // TearDown.
        savedPaths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths(
            {std::string(SPROUT_RESOURCES) + "/GameResHD", scratch_.string()});
        ASSERT_TRUE(FileUtils::getInstance()->isFileExist("bg.ogg")) << "generate resources";
        AudioEngine::getInstance()->reset();
        // Clearing comes before the backend is built, so that lines logged while it opens the
        // device are kept; the fixture without a device counts on this.
        Log::clearRecent();
        auto backend = std::make_unique<SdlAudioBackend>();
        sdl_ = backend.get();
        AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    void TearDown() override {
        AudioEngine::getInstance()->reset();
        FileUtils::getInstance()->setSearchPaths(savedPaths_);
        fs::remove_all(scratch_);
        unsetenv("SDL_AUDIODRIVER");
    }
    virtual const char* driver() const { return "dummy"; }

    AudioEngine* audio() const { return AudioEngine::getInstance(); }

    SdlAudioBackend* sdl_ = nullptr;
    fs::path scratch_;
    std::vector<std::string> savedPaths_;
};

TEST_F(SdlAudioTest, MusicPlaysPausesResumesAndStops) {
    ASSERT_TRUE(sdl_->deviceOpen());
    EXPECT_FALSE(sdl_->musicPlaying());
    audio()->playMusic("bg.ogg", true);
    EXPECT_TRUE(sdl_->musicPlaying());
    EXPECT_FALSE(sdl_->musicPaused());

    audio()->pauseMusic();
    EXPECT_TRUE(sdl_->musicPaused());
    audio()->resumeMusic();
    EXPECT_FALSE(sdl_->musicPaused());
    EXPECT_TRUE(sdl_->musicPlaying());

    audio()->stopMusic(false);
    EXPECT_FALSE(sdl_->musicPlaying());
    // stopMusic(false) silences the tune but keeps it loaded, while stopMusic(true) at the end of
    // this test also unloads it.
    EXPECT_TRUE(sdl_->musicLoaded());
    audio()->playMusic("bg.ogg", false);
    EXPECT_TRUE(sdl_->musicPlaying());

    // Another tune replaces the first, even while paused.
    audio()->pauseMusic();
    audio()->playMusic("fbg.ogg", true);
    EXPECT_TRUE(sdl_->musicPlaying());
    EXPECT_FALSE(sdl_->musicPaused());

    audio()->stopMusic(true);
    EXPECT_FALSE(sdl_->musicPlaying());
    EXPECT_FALSE(sdl_->musicLoaded());
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(SdlAudioTest, MusicVolumeMapsOntoTheMixerScale) {
    // MIX_MAX_VOLUME is 128, so 0.5 gives 64 and 0.25 gives 32. Values outside 0 to 1 are clamped:
    // 1.7 ends at 128 and -0.3 at 0.
    const std::pair<float, int> cases[] = {
        {1.0f, MIX_MAX_VOLUME}, {0.5f, 64}, {0.25f, 32}, {0.0f, 0},
        {1.7f, MIX_MAX_VOLUME}, {-0.3f, 0},
    };
    audio()->playMusic("xiaoyouxi_bj.ogg", true);
    for (auto [volume, mixer] : cases) {
        audio()->setMusicVolume(volume);
        EXPECT_EQ(sdl_->mixerMusicVolume(), mixer) << volume;
    }
    // The volume holds for the next tune too.
    audio()->setMusicVolume(0.5f);
    audio()->playMusic("bg.ogg", true);
    EXPECT_EQ(sdl_->mixerMusicVolume(), 64);
}

TEST_F(SdlAudioTest, EffectHandlesAreDistinctAndStopOnlyTheirOwnSound) {
    const char* names[] = {"chumo.ogg", "pt_y.ogg", "shijian.ogg"};
    std::vector<unsigned> handles;
    // The sounds loop so that none can end by itself before the checks.
    for (const char* name : names) handles.push_back(audio()->playEffect(name, true));
    EXPECT_EQ(std::set<unsigned>(handles.begin(), handles.end()).size(), handles.size());
    for (unsigned h : handles) {
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(sdl_->effectPlaying(h));
    }

    audio()->stopEffect(handles[1]);
    EXPECT_FALSE(sdl_->effectPlaying(handles[1]));
    EXPECT_TRUE(sdl_->effectPlaying(handles[0]));
    EXPECT_TRUE(sdl_->effectPlaying(handles[2]));

    // The next sound takes the freed channel; the old handle must not reach it.
    int channel = sdl_->effectChannel(handles[0]);
    audio()->stopEffect(handles[0]);
    unsigned next = audio()->playEffect("jg_y.ogg", true);
    // The checks after this need the channel to be reused: a stale handle that still mapped to its
    // channel would then stop the new sound.
    ASSERT_EQ(sdl_->effectChannel(next), channel);
    EXPECT_NE(next, handles[0]);
    audio()->stopEffect(handles[0]);
    audio()->stopEffect(handles[1]);
    EXPECT_TRUE(sdl_->effectPlaying(next));

    const unsigned never[] = {0u, 0xFFFFFFFFu, next + 1};
    for (unsigned h : never) {
        audio()->stopEffect(h);
        EXPECT_FALSE(sdl_->effectPlaying(h)) << h;
    }
    EXPECT_TRUE(sdl_->effectPlaying(next));
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(SdlAudioTest, AVoiceHasAChannelOfItsOwnAndCutsTheOneBefore) {
    unsigned first = sdl_->playVoice(
        FileUtils::getInstance()->fullPathForFilename("voice/tip_window.dengji.ogg"));
    ASSERT_NE(first, 0u);
    EXPECT_EQ(sdl_->effectChannel(first), SdlAudioBackend::kVoiceChannel);
    // Effects never take the voice's channel, however many play.
    for (int i = 0; i < 20; ++i) {
        // Twenty looping sounds are more than the eight channels SDL_mixer starts with by default,
        // and none of them ends to make room.
        unsigned e = audio()->playEffect("chumo.ogg", true);
        ASSERT_NE(e, 0u);
        EXPECT_NE(sdl_->effectChannel(e), SdlAudioBackend::kVoiceChannel);
    }
    EXPECT_TRUE(sdl_->effectPlaying(first));
    unsigned second =
        sdl_->playVoice(FileUtils::getInstance()->fullPathForFilename("voice/messages.quit.ogg"));
    EXPECT_FALSE(sdl_->effectPlaying(first));
    EXPECT_TRUE(sdl_->effectPlaying(second));
    EXPECT_EQ(sdl_->effectChannel(second), SdlAudioBackend::kVoiceChannel);
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(SdlAudioTest, AllEffectsPauseResumeAndStopTogether) {
    unsigned a = audio()->playEffect("xiaoyouxi_right.ogg", true);
    unsigned b = audio()->playEffect("shengli.ogg", true);
    audio()->pauseAllEffects();
    EXPECT_TRUE(sdl_->effectPaused(a));
    EXPECT_TRUE(sdl_->effectPaused(b));
    // A paused effect still counts as playing, because it holds its channel and can be resumed.
    EXPECT_TRUE(sdl_->effectPlaying(a));

    // A sound started while the others are paused plays at once.
    unsigned c = audio()->playEffect("chumo.ogg", true);
    EXPECT_FALSE(sdl_->effectPaused(c));

    audio()->resumeAllEffects();
    EXPECT_FALSE(sdl_->effectPaused(a));
    EXPECT_FALSE(sdl_->effectPaused(b));

    audio()->stopAllEffects();
    for (unsigned h : {a, b, c}) EXPECT_FALSE(sdl_->effectPlaying(h));
}

TEST_F(SdlAudioTest, MoreEffectsThanChannelsStillPlayUpToTheMixersLimit) {
    std::set<unsigned> handles;
    for (int i = 0; i < 40; ++i) handles.insert(audio()->playEffect("shijian.ogg", true));
    EXPECT_EQ(handles.size(), 40u);
    EXPECT_EQ(handles.count(0u), 0u);
    for (unsigned h : handles) EXPECT_TRUE(sdl_->effectPlaying(h));

    // A handle has room for 255 channels, the first kept for the voice; past that an effect is
    // refused, once per try.
    while (handles.size() < 254) handles.insert(audio()->playEffect("chumo.ogg", true));
    // 254 is the 255 channels less the voice's: 40 handles from the first loop and 214 from the
    // second.
    EXPECT_EQ(handles.count(0u), 0u);
    EXPECT_TRUE(Log::recent().empty());
    EXPECT_EQ(audio()->playEffect("pt_y.ogg", true), 0u);
    EXPECT_EQ(Log::recent().size(), 1u);
    audio()->stopEffect(*handles.begin());
    EXPECT_NE(audio()->playEffect("pt_y.ogg", true), 0u);
}

TEST_F(SdlAudioTest, MissingOrBrokenFilesLogOneLineAndChangeNothing) {
    audio()->playMusic("bg.ogg", true);
    unsigned tick = audio()->playEffect("shijian.ogg", true);
    // The stream is a temporary, so it is closed and its text written out by the end of this
    // statement, before a load is tried.
    std::ofstream(scratch_ / "broken.ogg") << "not a sound at all";

    struct Case {
        const char* name;
        bool music;
    };
    const Case cases[] = {
        {"nothere.ogg", false}, {"nothere.ogg", true}, {"broken.ogg", false}, {"broken.ogg", true}};
    for (const Case& c : cases) {
        Log::clearRecent();
        if (c.music)
            audio()->playMusic(c.name, false);
        else
            EXPECT_EQ(audio()->playEffect(c.name), 0u) << c.name;
        EXPECT_EQ(Log::recent().size(), 1u) << c.name;
        EXPECT_TRUE(Log::contains(c.name)) << c.name;
        // A failed load must leave the old tune running, so the backend may not drop the current
        // music before the new file has loaded.
        EXPECT_TRUE(sdl_->musicPlaying()) << c.name;
        EXPECT_TRUE(sdl_->effectPlaying(tick)) << c.name;
    }
}

TEST_F(SdlAudioTest, EndClosesTheMixerAndLeavesASilentBackend) {
    audio()->playMusic("bg.ogg", true);
    unsigned before = audio()->playEffect("chumo.ogg", true);
    audio()->end();
    // end() must close the mixer without destroying the backend object, because sdl_ is still
    // queried from here on.
    EXPECT_FALSE(sdl_->deviceOpen());
    EXPECT_FALSE(sdl_->musicPlaying());
    EXPECT_FALSE(sdl_->effectPlaying(before));
    int frequency = 0;
    // Mix_QuerySpec returns how many times the device is open, so 0 means that every open was
    // matched by a close.
    EXPECT_EQ(Mix_QuerySpec(&frequency, nullptr, nullptr), 0);

    audio()->playMusic("bg.ogg", true);
    EXPECT_FALSE(sdl_->musicPlaying());
    EXPECT_NE(audio()->playEffect("chumo.ogg"), 0u);
    audio()->end();
}

// No device at all: one line, then everything is answered and nothing plays.
class SdlAudioWithoutDeviceTest : public SdlAudioTest {
  protected:
    const char* driver() const override { return "no-such-driver"; }
};

TEST_F(SdlAudioWithoutDeviceTest, FallsBackToSilenceAndStillAnswersHandles) {
    EXPECT_FALSE(sdl_->deviceOpen());
    // This line was logged in SetUp while the backend was built. The same count at the end shows
    // that none of the calls between adds another.
    ASSERT_EQ(Log::recent().size(), 1u);
    EXPECT_TRUE(Log::contains("sound is off"));

    audio()->playMusic("bg.ogg", true);
    audio()->setMusicVolume(0.5f);
    audio()->pauseMusic();
    audio()->resumeMusic();
    EXPECT_FALSE(sdl_->musicPlaying());
    EXPECT_EQ(sdl_->mixerMusicVolume(), 64);

    std::set<unsigned> handles;
    for (int i = 0; i < 5; ++i) handles.insert(audio()->playEffect("chumo.ogg", i % 2 == 0));
    EXPECT_EQ(handles.size(), 5u);
    EXPECT_EQ(handles.count(0u), 0u);
    for (unsigned h : handles) {
        audio()->stopEffect(h);
        EXPECT_FALSE(sdl_->effectPlaying(h));
    }
    audio()->pauseAllEffects();
    audio()->resumeAllEffects();
    audio()->stopAllEffects();
    audio()->stopMusic(true);
    audio()->end();
    EXPECT_EQ(Log::recent().size(), 1u);
}

// SDL's disk driver with no delay mixes as fast as the machine can, so whole passes of a tune go
// by in moments. The mixer's own callbacks say how far it got: the test waits on them, not on
// the clock (the time limit only stops a broken build from hanging).
class SdlAudioPlaybackTest : public SdlAudioTest {
  protected:
    void SetUp() override {
        // SDL's disk driver writes its output to this file and waits this delay between buffers.
        // Both must be set before the base SetUp opens the device.
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        SdlAudioTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it is checked
        // here before sdl_ is used, as it may still be null.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(sdl_->deviceOpen());
        Uint16 format = 0;
        int channels = 0;
        Mix_QuerySpec(&frequency_, &format, &channels);
        // Bytes for one sample on every channel: two channels of 16 bits make 2 * 16 / 8 = 4. It
        // is set before the hook is installed, because mixed() divides by it on the mixer's
        // thread.
        frameBytes_ = channels * SDL_AUDIO_BITSIZE(format) / 8;
        resetCounts();
        Mix_SetPostMix(&SdlAudioPlaybackTest::mixed, nullptr);
        Mix_HookMusicFinished(&SdlAudioPlaybackTest::musicFinished);
    }
    void TearDown() override {
        // sdl_ is null when SetUp stopped early. The hooks come off while the mixer is still open,
        // before the base class resets the engine.
        if (sdl_ && sdl_->deviceOpen()) {
            Mix_SetPostMix(nullptr, nullptr);
            Mix_HookMusicFinished(nullptr);
        }
        SdlAudioTest::TearDown();
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    const char* driver() const override { return "disk"; }

    // Runs on the mixer's thread after each buffer is mixed.
    static void mixed(void*, Uint8*, int bytes) {
        // With 4 bytes to a frame, 4096 bytes count as 1024 frames. A buffer counts as music in
        // whole or not at all, so musicFrames_ is exact only to a buffer.
        long frames = bytes / frameBytes_;
        allFrames_ += frames;
        if (Mix_PlayingMusic()) musicFrames_ += frames;
        wake_.notify_all();
    }
    static void musicFinished() {
        ++finished_;
        wake_.notify_all();
    }
    static void resetCounts() {
        allFrames_ = 0;
        musicFrames_ = 0;
        finished_ = 0;
    }
    // Waits until `done` holds; false if the mixer stalled.
    template <typename Done>
    bool waitFor(Done done) {
        std::unique_lock<std::mutex> lock(mutex_);
        return wake_.wait_for(lock, std::chrono::seconds(20), done);
    }
    long seconds(double s) const { return std::lround(s * frequency_); }

    // The mixer takes plain function pointers, so its callbacks reach these as statics rather than
    // through a fixture object. They outlive a test, which is why SetUp resets the counts.
    static inline std::atomic<long> allFrames_{0};
    static inline std::atomic<long> musicFrames_{0};
    static inline std::atomic<int> finished_{0};
    static inline int frameBytes_ = 4;
    static inline std::mutex mutex_;
    static inline std::condition_variable wake_;
    int frequency_ = 0;
};

TEST_F(SdlAudioPlaybackTest, LoopedMusicKeepsPlayingAndUnloopedMusicEndsOnce) {
    // The ticking warning lasts exactly one second: a handy tune to loop.
    audio()->playMusic("shijian.ogg", true);
    // More than 4.5 seconds of a one-second tune puts it in its fifth pass, and the finished hook
    // must not have been called by then.
    ASSERT_TRUE(waitFor([&] { return musicFrames_ > seconds(4.5); }));
    EXPECT_TRUE(sdl_->musicPlaying());
    EXPECT_EQ(finished_, 0);

    audio()->stopMusic(false);
    // Zeroed after the stop, since SDL_mixer also calls the finished hook for music that is
    // halted.
    resetCounts();
    audio()->playMusic("shijian.ogg", false);
    ASSERT_TRUE(waitFor([&] { return finished_ > 0; }));
    EXPECT_NEAR(double(musicFrames_) / frequency_, 1.0, 0.1);
    EXPECT_FALSE(sdl_->musicPlaying());
    long ended = allFrames_;
    // Two more seconds are mixed to show that the tune neither starts again nor reports its end
    // twice.
    ASSERT_TRUE(waitFor([&] { return allFrames_ > ended + seconds(2); }));
    EXPECT_EQ(finished_, 1);
    EXPECT_FALSE(sdl_->musicPlaying());
}

TEST_F(SdlAudioPlaybackTest, OneShotEffectEndsAndItsHandleGoesStale) {
    unsigned pop = audio()->playEffect("pt_y.ogg", false);
    unsigned loop = audio()->playEffect("chumo.ogg", true);
    // The wait is measured in mixed frames from here. The looping effect is the control: its
    // handle stays live over the same stretch while the one-shot's goes stale.
    long start = allFrames_;
    ASSERT_TRUE(waitFor([&] { return allFrames_ > start + seconds(1); }));
    EXPECT_FALSE(sdl_->effectPlaying(pop));
    EXPECT_TRUE(sdl_->effectPlaying(loop));
}

}  // namespace
