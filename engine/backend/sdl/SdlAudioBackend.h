#pragma once
#include <SDL_mixer.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/SdlMixerLibrary.h"
#include "engine/platform/Audio.h"

namespace engine {

// Plays sound through SDL_mixer. The mixer is process-wide, so only one of these may be open at
// a time. When no audio device can be opened (no sound card, a remote session) or SDL_mixer
// cannot be loaded it logs one line and plays nothing, still answering handles, so that the game
// runs the same without sound. The mixer library is loaded only once a device has opened.
//
// An effect's handle names the channel it plays on and how many sounds that channel had started
// by then, so a handle kept after its sound ended never reaches the next sound on that channel.
class SdlAudioBackend : public AudioBackend {
  public:
    static constexpr int kVoiceChannel = 0;
    SdlAudioBackend();
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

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
    // On a channel of its own (kVoiceChannel), which effects never take: a new voice cuts the
    // one before.
    unsigned playVoice(const std::string& path) override;
    // Closes the mixer; afterwards the backend plays nothing, as when no device was found.
    void end() override;

    // What the mixer is doing, for the script driver and tests.
    bool deviceOpen() const { return open_; }
    // True while music plays, paused or not.
    bool musicPlaying() const;
    bool musicPaused() const;
    // The mixer's music volume, 0 to MIX_MAX_VOLUME.
    int mixerMusicVolume() const;
    // The channel of a sound that still plays (paused or not), or -1.
    int effectChannel(unsigned handle) const;
    bool effectPlaying(unsigned handle) const { return effectChannel(handle) >= 0; }
    bool effectPaused(unsigned handle) const;
    bool musicLoaded() const { return music_ != nullptr; }

  private:
    Mix_Chunk* chunk(const std::string& path);
    int startOnFreeChannel(Mix_Chunk* sound, bool loop);
    void freeMusic();

    const SdlMixerLibrary* mix_ = nullptr;  // set while a device may be open
    bool open_ = false;
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    int musicVolume_ = MIX_MAX_VOLUME;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    // Per channel: how many sounds it has started.
    std::vector<unsigned> started_;
    // Handles answered while no device is open.
    unsigned silentHandle_ = 0;
};

}  // namespace engine
