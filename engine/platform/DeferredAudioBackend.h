#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "engine/platform/Audio.h"

namespace engine {

// Opens another backend on a worker thread, so that probing for a sound device and loading the
// sound libraries stay off the start-up path (with no sound server, SDL's probe and the
// teardown of a failed one take about a tenth of a second). Until the first sound is asked for
// nothing can be playing, so calls that only act on sounds in play do nothing and the music
// volume is remembered for the opened backend; the first sound, and end(), wait for it.
class DeferredAudioBackend : public AudioBackend {
  public:
    using Opener = std::function<std::unique_ptr<AudioBackend>()>;
    // `open` runs on the worker; a null result plays nothing (a recording backend stands in).
    explicit DeferredAudioBackend(Opener open);
    // Waits for the worker.
    ~DeferredAudioBackend() override;
    DeferredAudioBackend(const DeferredAudioBackend&) = delete;
    DeferredAudioBackend& operator=(const DeferredAudioBackend&) = delete;

    // The opened backend, waiting for the worker if it is still busy.
    AudioBackend* opened();

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned handle) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    unsigned playVoice(const std::string& path) override;
    void end() override;

  private:
    // The opened backend if the worker is done, else null (no waiting).
    AudioBackend* ifOpened();
    // Where a call about sounds in play goes: nowhere while none can be playing.
    AudioBackend* forPlaying() { return played_ ? opened() : ifOpened(); }
    void adopt();

    std::thread worker_;
    std::atomic<bool> done_{false};
    std::unique_ptr<AudioBackend> made_;  // written by the worker before done_
    AudioBackend* backend_ = nullptr;     // made_, once the worker is joined
    bool played_ = false;
    std::optional<float> volume_;
};

}  // namespace engine
