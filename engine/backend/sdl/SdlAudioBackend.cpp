/*
 * Music runs on the mixer's single music stream, while effects and voices run on numbered
 * channels. An effect's path is turned into a cached chunk, the chunk is started on a channel, and
 * that channel's start count goes into the handle the caller gets. Later calls take the handle
 * apart and check it against started_, which must keep one entry for each mixer channel. open_ is
 * set once the constructor has got through every step that can turn sound off, and end() clears
 * it; the public calls test it before they touch the mixer.
 */
#include "engine/backend/sdl/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace engine {

namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = 1024;
constexpr int kFirstChannels = 16;
// A handle keeps the channel (plus one, so no handle is 0) in its low bits.
constexpr unsigned kChannelBits = 8;
// Channel 254 is stored as 255, the largest value 8 bits hold, so there can be 255 channels and
// not 256.
constexpr int kMaxChannels = (1 << kChannelBits) - 1;
// With a 32-bit unsigned this keeps 24 bits of the count, which is what is left above the channel
// bits.
constexpr unsigned kStartedMask = ~0u >> kChannelBits;

// Channel 2 with 5 sounds started gives (5 << 8) | 3 = 1283. A count too big for its bits wraps
// here, and effectChannel() compares through this same function, so both sides wrap alike.
unsigned makeHandle(int channel, unsigned started) {
    return ((started & kStartedMask) << kChannelBits) | static_cast<unsigned>(channel + 1);
}

// Whether the default output device opens, asked of SDL itself so that a machine without one
// never loads the mixer.
bool deviceOpens() {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = MIX_DEFAULT_FORMAT;
    want.channels = 2;
    want.samples = kChunkFrames;
    // Any change of format is allowed, so a device that runs at another rate or sample format
    // still counts as present.
    SDL_AudioDeviceID probe =
        SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (probe == 0) return false;
    SDL_CloseAudioDevice(probe);
    return true;
}

}  // namespace

// Each step that fails undoes the ones before it and returns with open_ still false. The SDL audio
// subsystem is counted, so each early return after its start has to give it back.
SdlAudioBackend::SdlAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::line("SdlAudioBackend: no audio (%s); sound is off", SDL_GetError());
        return;
    }
    if (!deviceOpens()) {
        Log::line("SdlAudioBackend: no audio device (%s); sound is off", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // A null here has already been logged by the loader, so this branch adds no line of its own.
    mix_ = SdlMixerLibrary::get();
    if (!mix_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    if (mix_->OpenAudio(kRate, MIX_DEFAULT_FORMAT, 2, kChunkFrames) != 0) {
        Log::line("SdlAudioBackend: no audio device (%s); sound is off", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    // A missing decoder is logged but does not turn the sound off.
    if ((mix_->Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::line("SdlAudioBackend: no Ogg Vorbis decoder (%s)", Mix_GetError());
    open_ = true;
    // The table is sized by the number of channels the mixer says it has, not by the number asked
    // for.
    started_.assign(static_cast<size_t>(mix_->AllocateChannels(kFirstChannels)), 0);
    // The first channel is the voice's: effects are started on the others only.
    mix_->ReserveChannels(kVoiceChannel + 1);
}

SdlAudioBackend::~SdlAudioBackend() {
    end();
}

// music_ is set only while the mixer is open, so mix_ is valid whenever there is something to
// free.
void SdlAudioBackend::freeMusic() {
    if (music_) mix_->FreeMusic(music_);
    music_ = nullptr;
    musicPath_.clear();
}

void SdlAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!open_) return;
    // The path already loaded is started again without reading the file.
    if (!music_ || path != musicPath_) {
        // Loaded before the old one is let go, so a bad file leaves the current music playing.
        Mix_Music* loaded = mix_->LoadMUS(path.c_str());
        if (!loaded) {
            Log::line("SdlAudioBackend: cannot load music \"%s\": %s", path.c_str(),
                      Mix_GetError());
            return;
        }
        freeMusic();
        music_ = loaded;
        musicPath_ = path;
    }
    if (mix_->PlayMusic(music_, loop ? -1 : 0) != 0)
        Log::line("SdlAudioBackend: cannot play music \"%s\": %s", path.c_str(), Mix_GetError());
}

// Without releaseData the music stays loaded, and playMusic() with the same path can start it
// without a load.
void SdlAudioBackend::stopMusic(bool releaseData) {
    if (!open_) return;
    mix_->HaltMusic();
    if (releaseData) freeMusic();
}

void SdlAudioBackend::pauseMusic() {
    if (open_) mix_->PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (open_) mix_->ResumeMusic();
}

// 0.5 becomes 64 of MIX_MAX_VOLUME's 128. The value is kept even with no device, so
// mixerMusicVolume() can still answer it.
void SdlAudioBackend::setMusicVolume(float volume) {
    musicVolume_ =
        static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * float(MIX_MAX_VOLUME)));
    if (open_) mix_->VolumeMusic(musicVolume_);
}

// Chunks stay cached, and owned here, until end(). A failed load is not cached, so the next call
// tries the file again.
Mix_Chunk* SdlAudioBackend::chunk(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* loaded = mix_->LoadWAV(path.c_str());
    if (!loaded) {
        Log::line("SdlAudioBackend: cannot load effect \"%s\": %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_.emplace(path, loaded);
    return loaded;
}

int SdlAudioBackend::startOnFreeChannel(Mix_Chunk* sound, bool loop) {
    for (;;) {
        int channel = mix_->PlayChannel(-1, sound, loop ? -1 : 0);
        if (channel >= 0) return channel;
        int have = static_cast<int>(started_.size());
        // The voice's channel is never free for an effect, playing or not.
        int busy = mix_->Playing(-1) - (mix_->Playing(kVoiceChannel) ? 1 : 0);
        // Fewer effects playing than there are channels for them means a channel was free, so the
        // failure has another cause and more channels would not help. With 16 channels, 15 effects
        // and a voice, busy is 16 - 1 = 15, which is not below 15, so the pool grows.
        if (busy < have - (kVoiceChannel + 1)) {
            Log::line("SdlAudioBackend: cannot play an effect: %s", Mix_GetError());
            return -1;
        }
        if (have >= kMaxChannels) {
            Log::line("SdlAudioBackend: all %d channels are busy", have);
            return -1;
        }
        // Every channel is busy: open more rather than drop the sound.
        int now = mix_->AllocateChannels(std::min(have * 2, kMaxChannels));
        // The pool grows 16, 32, 64, 128, 255. Without growth the loop would repeat the same
        // failure for ever.
        if (now <= have) {
            Log::line("SdlAudioBackend: cannot open more channels: %s", Mix_GetError());
            return -1;
        }
        // Old counts are kept, so handles given out before the growth still match.
        started_.resize(static_cast<size_t>(now), 0);
    }
}

unsigned SdlAudioBackend::playEffect(const std::string& path, bool loop) {
    if (!open_) {
        // 0 means failure to the caller, so the counter steps over it when it wraps.
        if (++silentHandle_ == 0) ++silentHandle_;
        return silentHandle_;
    }
    Mix_Chunk* sound = chunk(path);
    if (!sound) return 0;
    int channel = startOnFreeChannel(sound, loop);
    if (channel < 0) return 0;
    return makeHandle(channel, ++started_[static_cast<size_t>(channel)]);
}

unsigned SdlAudioBackend::playVoice(const std::string& path) {
    if (!open_) {
        if (++silentHandle_ == 0) ++silentHandle_;
        return silentHandle_;
    }
    Mix_Chunk* sound = chunk(path);
    if (!sound) return 0;
    // The chunk is loaded before this, so a voice file that cannot be read leaves the current
    // voice playing.
    mix_->HaltChannel(kVoiceChannel);
    if (mix_->PlayChannel(kVoiceChannel, sound, 0) != kVoiceChannel) {
        Log::line("SdlAudioBackend: cannot play a voice: %s", Mix_GetError());
        return 0;
    }
    return makeHandle(kVoiceChannel, ++started_[kVoiceChannel]);
}

// Handle 0 decodes to channel -1 and is refused. Handle 1283 decodes to channel 2; once that
// channel has started a sixth sound, the rebuilt handle is 1539 and the old one no longer matches.
int SdlAudioBackend::effectChannel(unsigned handle) const {
    if (!open_) return -1;
    int channel = static_cast<int>(handle & ((1u << kChannelBits) - 1)) - 1;
    if (channel < 0 || channel >= static_cast<int>(started_.size())) return -1;
    if (makeHandle(channel, started_[static_cast<size_t>(channel)]) != handle) return -1;
    return mix_->Playing(channel) ? channel : -1;
}

void SdlAudioBackend::stopEffect(unsigned handle) {
    int channel = effectChannel(handle);
    if (channel >= 0) mix_->HaltChannel(channel);
}

bool SdlAudioBackend::effectPaused(unsigned handle) const {
    int channel = effectChannel(handle);
    return channel >= 0 && mix_->Paused(channel);
}

void SdlAudioBackend::pauseAllEffects() {
    // -1 addresses every channel, so the voice is paused along with the effects.
    if (open_) mix_->Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    if (open_) mix_->Resume(-1);
}

void SdlAudioBackend::stopAllEffects() {
    if (open_) mix_->HaltChannel(-1);
}

bool SdlAudioBackend::musicPlaying() const {
    return open_ && mix_->PlayingMusic();
}

bool SdlAudioBackend::musicPaused() const {
    return musicPlaying() && mix_->PausedMusic();
}

int SdlAudioBackend::mixerMusicVolume() const {
    // -1 asks the mixer for its volume without changing it.
    return open_ ? mix_->VolumeMusic(-1) : musicVolume_;
}

// Channels and music are halted before their data is freed, and the data is freed before the mixer
// closes. A second call returns at once, so the destructor may follow an explicit end().
void SdlAudioBackend::end() {
    if (!open_) return;
    mix_->HaltChannel(-1);
    mix_->HaltMusic();
    freeMusic();
    for (auto& [path, sound] : chunks_) mix_->FreeChunk(sound);
    chunks_.clear();
    started_.clear();
    mix_->CloseAudio();
    mix_->Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

}  // namespace engine
