#include "engine/platform/Audio.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    records_.emplace_back("music", path, loop);
}
void RecordingAudioBackend::stopMusic(bool releaseData) {
    // The constructor takes only kind, file and loop, so the remaining fields are set on a local
    // record before it is stored.
    AudioRecord r("stop-music");
    r.releaseData = releaseData;
    records_.push_back(r);
}
void RecordingAudioBackend::pauseMusic() {
    add("pause-music");
}
void RecordingAudioBackend::resumeMusic() {
    add("resume-music");
}
void RecordingAudioBackend::setMusicVolume(float volume) {
    AudioRecord r("music-volume");
    r.volume = volume;
    records_.push_back(r);
}
unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    AudioRecord r("effect", path, loop);
    // Handles start at 1, which keeps them apart from the 0 that means nothing plays. clear() does
    // not restart the count: after two effects and a clear(), the next handle is 3.
    r.handle = nextHandle_++;
    records_.push_back(r);
    return r.handle;
}
void RecordingAudioBackend::stopEffect(unsigned handle) {
    AudioRecord r("stop-effect");
    r.handle = handle;
    records_.push_back(r);
}
void RecordingAudioBackend::pauseAllEffects() {
    add("pause-effects");
}
void RecordingAudioBackend::resumeAllEffects() {
    add("resume-effects");
}
void RecordingAudioBackend::stopAllEffects() {
    add("stop-effects");
}
void RecordingAudioBackend::end() {
    add("end");
}

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    // The engine owns the volume, so a new backend is given the current value at once; otherwise
    // it would play at its own level until the next change.
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::reset() {
    backend_ = std::make_unique<RecordingAudioBackend>();
    requests_.clear();
    // The volume is not sent to the new recorder, so its list starts empty, unlike after
    // setBackend(nullptr), which leaves a "music-volume" record.
    musicVolume_ = 1.0f;
}

std::string AudioEngine::resolve(const std::string& name) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) Log::line("AudioEngine: sound \"%s\" not found", name.c_str());
    return path;
}

void AudioEngine::playMusic(const std::string& name, bool loop) {
    std::string path = resolve(name);
    requests_.push_back(SoundRequest{"music", name, path, loop});
    // When the file is missing the backend hears nothing, so music already playing goes on.
    if (!path.empty()) backend_->playMusic(path, loop);
}

void AudioEngine::stopMusic(bool releaseData) {
    backend_->stopMusic(releaseData);
}
void AudioEngine::pauseMusic() {
    backend_->pauseMusic();
}
void AudioEngine::resumeMusic() {
    backend_->resumeMusic();
}

void AudioEngine::setMusicVolume(float volume) {
    // The clamped value is both stored and forwarded: 1.5 is kept and sent as 1.0.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMusicVolume(musicVolume_);
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop) {
    std::string path = resolve(name);
    requests_.push_back(SoundRequest{"effect", name, path, loop});
    return path.empty() ? 0 : backend_->playEffect(path, loop);
}

void AudioEngine::stopEffect(unsigned handle) {
    backend_->stopEffect(handle);
}
void AudioEngine::pauseAllEffects() {
    backend_->pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    backend_->resumeAllEffects();
}
void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}
void AudioEngine::end() {
    backend_->end();
}

}  // namespace engine
