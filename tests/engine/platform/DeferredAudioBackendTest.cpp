#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/platform/DeferredAudioBackend.h"

using namespace engine;

namespace {

// An opener that waits until the test lets it finish, and keeps what it made in view.
struct HeldOpener {
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    std::thread::id ranOn;
    RecordingAudioBackend* made = nullptr;

    DeferredAudioBackend::Opener opener() {
        return [this]() -> std::unique_ptr<AudioBackend> {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [this] { return release; });
            ranOn = std::this_thread::get_id();
            auto backend = std::make_unique<RecordingAudioBackend>();
            made = backend.get();
            return backend;
        };
    }
    void letFinish() {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
        changed.notify_all();
    }
};

std::vector<std::string> kinds(const RecordingAudioBackend& b) {
    std::vector<std::string> out;
    for (const AudioRecord& r : b.records()) out.push_back(r.kind);
    return out;
}

TEST(DeferredAudioBackend, OpensOnAWorkerWithoutHoldingUpCallsBeforeTheFirstSound) {
    HeldOpener held;
    DeferredAudioBackend deferred(held.opener());
    // The worker is still opening: none of these may wait for it, and none can act on a sound.
    deferred.setMusicVolume(0.6f);
    deferred.pauseMusic();
    deferred.resumeMusic();
    deferred.stopMusic(true);
    deferred.pauseAllEffects();
    deferred.resumeAllEffects();
    deferred.stopAllEffects();
    deferred.stopEffect(7);

    held.letFinish();
    deferred.playMusic("/sounds/bg.ogg", true);
    ASSERT_NE(held.made, nullptr);
    EXPECT_NE(held.ranOn, std::this_thread::get_id());
    // The volume reached the opened backend before the music.
    ASSERT_EQ(kinds(*held.made), (std::vector<std::string>{"music-volume", "music"}));
    EXPECT_FLOAT_EQ(held.made->records()[0].volume, 0.6f);
    EXPECT_EQ(held.made->records()[1].file, "/sounds/bg.ogg");
    EXPECT_TRUE(held.made->records()[1].loop);

    // From then on everything goes through, in order.
    EXPECT_EQ(deferred.playEffect("/sounds/chumo.ogg", false), 1u);
    deferred.pauseMusic();
    deferred.setMusicVolume(0.2f);
    deferred.stopEffect(1);
    deferred.end();
    EXPECT_EQ(kinds(*held.made),
              (std::vector<std::string>{"music-volume", "music", "effect", "pause-music",
                                        "music-volume", "stop-effect", "end"}));
}

TEST(DeferredAudioBackend, AnOpenedBackendTakesEveryCallAndANullOneIsSilent) {
    HeldOpener held;
    held.letFinish();
    DeferredAudioBackend deferred(held.opener());
    ASSERT_EQ(deferred.opened(), held.made);
    deferred.pauseAllEffects();
    deferred.setMusicVolume(0.5f);
    EXPECT_EQ(kinds(*held.made), (std::vector<std::string>{"pause-effects", "music-volume"}));

    // An opener that found nothing to play on: sounds are still answered, quietly.
    DeferredAudioBackend silent([] { return std::unique_ptr<AudioBackend>(); });
    EXPECT_NE(silent.playEffect("/sounds/chumo.ogg", false), 0u);
    EXPECT_NE(dynamic_cast<RecordingAudioBackend*>(silent.opened()), nullptr);
}

}  // namespace
