/*
 * Turns sound names into full paths and passes them to one backend, either a player or a recorder
 * that keeps a bounded list of calls. Music, effects and voices are noted as requests before their
 * path is checked, so missing files show up too. Voices share a queue, a handle, the time left and
 * a ducked flag: startNextVoice takes the next playable name, and update() counts its time down
 * and then calls it again.
 */
#include "engine/platform/Audio.h"

#include <algorithm>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/Voices.h"

namespace engine {

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
    add(AudioRecord("music", path, loop));
}
void RecordingAudioBackend::stopMusic(bool releaseData) {
    AudioRecord r("stop-music");
    r.releaseData = releaseData;
    add(r);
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
    add(r);
}
unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop) {
    AudioRecord r("effect", path, loop);
    // Effects and voices draw on one counter that starts at 1, so their handles differ and 0 stays
    // free for "nothing plays".
    r.handle = nextHandle_++;
    add(r);
    return r.handle;
}
void RecordingAudioBackend::stopEffect(unsigned handle) {
    AudioRecord r("stop-effect");
    r.handle = handle;
    add(r);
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
unsigned RecordingAudioBackend::playVoice(const std::string& path) {
    AudioRecord r("voice", path, false);
    r.handle = nextHandle_++;
    add(r);
    return r.handle;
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
    // The assignment destroys the old backend, and the voice handle goes with it, so the voice
    // state below is dropped without a stopEffect call.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    voiceQueue_.clear();
    voiceName_.clear();
    voiceHandle_ = 0;
    ducked_ = false;
    // A new backend knows nothing of the volume set earlier; it gets the full value because
    // ducked_ has just been cleared.
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::reset() {
    // Unlike setBackend, no volume is sent, so the new recorder starts with no records.
    backend_ = std::make_unique<RecordingAudioBackend>();
    requests_.clear();
    musicVolume_ = 1.0f;
    voiceQueue_.clear();
    voiceName_.clear();
    voiceHandle_ = 0;
    ducked_ = false;
}

std::string AudioEngine::resolve(const std::string& name) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) Log::line("AudioEngine: sound \"%s\" not found", name.c_str());
    return path;
}

void AudioEngine::ask(SoundRequest request) {
    if (requests_.size() >= kRequestsKept) requests_.pop_front();
    requests_.push_back(std::move(request));
}

void AudioEngine::playMusic(const std::string& name, bool loop) {
    std::string path = resolve(name);
    ask(SoundRequest{"music", name, path, loop});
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
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    applyMusicVolume();
}

void AudioEngine::applyMusicVolume() {
    // With 0.5 set and a voice playing the backend gets 0.15, while getMusicVolume still returns
    // 0.5.
    backend_->setMusicVolume(ducked_ ? musicVolume_ * kDuckedMusic : musicVolume_);
}

void AudioEngine::playVoice(const std::string& name) {
    voiceQueue_.clear();
    if (voiceHandle_) backend_->stopEffect(voiceHandle_);
    // startNextVoice does nothing while a handle is set, so it is cleared first. ducked_ is left
    // alone: if the new voice starts, the music stays low without a jump between the two.
    voiceHandle_ = 0;
    voiceQueue_.push_back(name);
    startNextVoice();
}

void AudioEngine::queueVoice(const std::string& name) {
    voiceQueue_.push_back(name);
    // When a voice is already playing, update() reaches this name once the earlier ones are over.
    if (!voiceHandle_) startNextVoice();
}

void AudioEngine::stopVoice() {
    voiceQueue_.clear();
    if (voiceHandle_) backend_->stopEffect(voiceHandle_);
    voiceHandle_ = 0;
    // With the queue empty this starts nothing; it clears the voice's name and brings the music
    // back up.
    startNextVoice();
}

void AudioEngine::startNextVoice() {
    voiceName_.clear();
    // Each turn removes one name, and a voice that can't play is passed over at once. With a
    // missing file queued before a good one, the good one starts in the same call.
    while (!voiceQueue_.empty() && !voiceHandle_) {
        std::string name = voiceQueue_.front();
        voiceQueue_.erase(voiceQueue_.begin());
        std::string path = resolve(name);
        // Noted when its turn comes, not when queued, so a name cleared from the queue while
        // waiting leaves no request.
        ask(SoundRequest{"voice", name, path, false});
        std::string bytes;
        if (path.empty() || !FileUtils::readWholeFile(path, bytes)) continue;
        double seconds = Voices::oggSeconds(bytes);
        // The length is what update() counts down to end the voice, so one without a positive
        // length is not started.
        if (seconds <= 0) {
            Log::line("AudioEngine: \"%s\" is not an Ogg Vorbis voice", name.c_str());
            continue;
        }
        voiceHandle_ = backend_->playVoice(path);
        if (!voiceHandle_) continue;
        voiceName_ = name;
        voiceLeft_ = seconds;
    }
    // Decided after the loop, so back-to-back voices send no volume call between them.
    bool duck = voiceHandle_ != 0;
    if (duck != ducked_) {
        ducked_ = duck;
        applyMusicVolume();
    }
}

void AudioEngine::update(float dt) {
    if (!voiceHandle_) return;
    voiceLeft_ -= dt;
    // With 0.05 s left and a dt of 0.1 the voice is over; the extra 0.05 is not taken from the
    // next voice, which starts with its full length.
    if (voiceLeft_ > 0) return;
    voiceHandle_ = 0;
    startNextVoice();
}

unsigned AudioEngine::playEffect(const std::string& name, bool loop) {
    std::string path = resolve(name);
    ask(SoundRequest{"effect", name, path, loop});
    // A missing file gives 0 without reaching the backend.
    return path.empty() ? 0 : backend_->playEffect(path, loop);
}

void AudioEngine::stopEffect(unsigned handle) {
    backend_->stopEffect(handle);
}
void AudioEngine::pauseAllEffects() {
    // A voice paused here would never be heard to its end: it stops instead.
    stopVoice();
    backend_->pauseAllEffects();
}
void AudioEngine::resumeAllEffects() {
    backend_->resumeAllEffects();
}
void AudioEngine::stopAllEffects() {
    // The backend call alone would leave the handle and queue set here, and update() would later
    // start the next queued voice.
    stopVoice();
    backend_->stopAllEffects();
}
void AudioEngine::end() {
    voiceQueue_.clear();
    voiceHandle_ = 0;
    ducked_ = false;
    backend_->end();
}

}  // namespace engine
