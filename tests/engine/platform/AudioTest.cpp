/*
 * Checks what AudioEngine passes on to its backend, using a backend that records calls so that no
 * sound device is needed. Two lists are compared: the backend's records show what was really
 * played or controlled, while the engine's own requests show what was asked for, including files
 * that were not found. The engine, the search paths and the log are shared by the process, so the
 * fixture resets the first, swaps in a temporary folder for the second and clears the third before
 * each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Audio.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("sprout-audio-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        // Only the names matter: the files hold four bytes and the recording backend is not asked
        // to decode them.
        for (const char* name : {"bg.ogg", "chumo.ogg"}) std::ofstream(dir_ / name) << "OggS";
        savedPaths_ = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->setSearchPaths({dir_.string()});
        AudioEngine::getInstance()->reset();
        Log::clearRecent();
    }
    void TearDown() override {
        // Put back because later tests in this process use the same FileUtils.
        FileUtils::getInstance()->setSearchPaths(savedPaths_);
        AudioEngine::getInstance()->reset();
        fs::remove_all(dir_);
    }
    const std::vector<AudioRecord>& records() const {
        auto* backend = dynamic_cast<RecordingAudioBackend*>(AudioEngine::getInstance()->backend());
        EXPECT_NE(backend, nullptr);
        // Stands in when the backend is of another type: the test is marked as failed but goes on
        // with an empty list instead of a null pointer.
        static const std::vector<AudioRecord> none;
        return backend ? backend->records() : none;
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::vector<std::string> savedPaths_;
};

TEST_F(AudioEngineTest, PlaysResolvedFilesAndRecordsTheRequest) {
    auto* audio = AudioEngine::getInstance();
    audio->playMusic("bg.ogg", true);
    // Effect handles count up from 1, which leaves 0 free to mean that nothing was played.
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

    ASSERT_EQ(audio->requests().size(), 3u);
    EXPECT_EQ(audio->requests()[0].kind, "music");
    EXPECT_EQ(audio->requests()[0].name, "bg.ogg");
    EXPECT_EQ(audio->requests()[0].path, path("bg.ogg"));
    EXPECT_TRUE(Log::recent().empty());
}

TEST_F(AudioEngineTest, MissingFilePlaysNothingButIsStillAskedFor) {
    auto* audio = AudioEngine::getInstance();
    audio->playMusic("nothere.ogg", true);
    EXPECT_EQ(Log::recent().size(), 1u);
    EXPECT_EQ(audio->playEffect("gone.ogg"), 0u);
    EXPECT_EQ(Log::recent().size(), 2u);
    EXPECT_TRUE(Log::contains("gone.ogg"));

    // Neither file reached the backend, yet both requests are kept, with an empty path to show the
    // failed lookup.
    EXPECT_TRUE(records().empty());
    ASSERT_EQ(audio->requests().size(), 2u);
    EXPECT_EQ(audio->requests()[0].name, "nothere.ogg");
    EXPECT_TRUE(audio->requests()[0].loop);
    EXPECT_EQ(audio->requests()[0].path, "");
    EXPECT_EQ(audio->requests()[1].kind, "effect");
}

TEST_F(AudioEngineTest, ForwardsControlCallsInOrder) {
    auto* audio = AudioEngine::getInstance();
    audio->stopMusic(true);
    audio->pauseMusic();
    audio->resumeMusic();
    // No effect has handle 7; the engine passes the number on as it is.
    audio->stopEffect(7);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();
    audio->end();
    const std::vector<std::string> kinds = {
        "stop-music",    "pause-music",    "resume-music", "stop-effect",
        "pause-effects", "resume-effects", "stop-effects", "end"};
    ASSERT_EQ(records().size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) EXPECT_EQ(records()[i].kind, kinds[i]);
    EXPECT_TRUE(records()[0].releaseData);
    EXPECT_EQ(records()[3].handle, 7u);
    EXPECT_TRUE(audio->requests().empty());
}

TEST_F(AudioEngineTest, MusicVolumeIsClampedAndKeptAcrossBackends) {
    auto* audio = AudioEngine::getInstance();
    // Pairs of asked and kept volume: 0.6 is within 0 to 1 and stays, -1 is raised to 0, and 3 is
    // lowered to 1.
    const std::pair<float, float> cases[] = {{0.6f, 0.6f}, {-1.0f, 0.0f}, {3.0f, 1.0f}};
    for (auto [asked, kept] : cases) {
        audio->setMusicVolume(asked);
        EXPECT_FLOAT_EQ(audio->getMusicVolume(), kept);
        EXPECT_EQ(records().back().kind, "music-volume");
        EXPECT_FLOAT_EQ(records().back().volume, kept);
    }
    audio->setMusicVolume(0.25f);
    audio->setBackend(std::make_unique<RecordingAudioBackend>());
    // The new backend starts with no records, so its single one is the engine handing over the
    // kept 0.25.
    ASSERT_EQ(records().size(), 1u);
    EXPECT_FLOAT_EQ(records()[0].volume, 0.25f);

    audio->setBackend(nullptr);
    // Passing null installs a recording backend rather than leaving none, and its handles start
    // again at 1.
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(audio->backend()), nullptr);
    EXPECT_EQ(audio->playEffect("chumo.ogg"), 1u);
}

}  // namespace
