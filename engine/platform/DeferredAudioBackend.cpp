/*
 * Opens the real backend on a worker thread and forwards calls to it. adopt() is the one handover:
 * it joins the worker, then sets backend_, which is used directly from then on. Calls that start a
 * sound, and end(), wait for the opening through opened(), while a volume set early is held until
 * adoption.
 */
#include "engine/platform/DeferredAudioBackend.h"

#include <system_error>

#include "engine/platform/Log.h"

namespace engine {

DeferredAudioBackend::DeferredAudioBackend(Opener open) {
    auto work = [this, open = std::move(open)] {
        made_ = open ? open() : nullptr;
        // Set last, after made_ is filled in, so ifOpened() adopts only when the opening is over.
        done_ = true;
    };
    try {
        worker_ = std::thread(work);
    } catch (const std::system_error& e) {
        Log::line("DeferredAudioBackend: no worker thread (%s); opening sound now", e.what());
        // std::thread was given a copy of work, so the opener is still here to call.
        work();
    }
}

DeferredAudioBackend::~DeferredAudioBackend() {
    // The worker writes to this object's members, so it must finish before they go.
    if (worker_.joinable()) worker_.join();
}

void DeferredAudioBackend::adopt() {
    if (worker_.joinable()) worker_.join();
    // A missing opener, or one that returns null, ends in a recorder, so backend_ is set either
    // way.
    if (!made_) made_ = std::make_unique<RecordingAudioBackend>();
    backend_ = made_.get();
    if (volume_) backend_->setMusicVolume(*volume_);
    volume_.reset();
}

AudioBackend* DeferredAudioBackend::opened() {
    if (!backend_) adopt();
    return backend_;
}

AudioBackend* DeferredAudioBackend::ifOpened() {
    if (!backend_ && done_) adopt();
    return backend_;
}

void DeferredAudioBackend::playMusic(const std::string& path, bool loop) {
    played_ = true;
    opened()->playMusic(path, loop);
}

void DeferredAudioBackend::stopMusic(bool releaseData) {
    if (AudioBackend* b = forPlaying()) b->stopMusic(releaseData);
}
void DeferredAudioBackend::pauseMusic() {
    if (AudioBackend* b = forPlaying()) b->pauseMusic();
}
void DeferredAudioBackend::resumeMusic() {
    if (AudioBackend* b = forPlaying()) b->resumeMusic();
}

void DeferredAudioBackend::setMusicVolume(float volume) {
    if (AudioBackend* b = ifOpened()) {
        b->setMusicVolume(volume);
    } else {
        // Only the latest value is kept: 0.2 and then 0.7 before adoption reach the backend as one
        // call with 0.7.
        volume_ = volume;
    }
}

unsigned DeferredAudioBackend::playEffect(const std::string& path, bool loop) {
    played_ = true;
    return opened()->playEffect(path, loop);
}

unsigned DeferredAudioBackend::playVoice(const std::string& path) {
    played_ = true;
    return opened()->playVoice(path);
}

void DeferredAudioBackend::stopEffect(unsigned handle) {
    if (AudioBackend* b = forPlaying()) b->stopEffect(handle);
}
void DeferredAudioBackend::pauseAllEffects() {
    if (AudioBackend* b = forPlaying()) b->pauseAllEffects();
}
void DeferredAudioBackend::resumeAllEffects() {
    if (AudioBackend* b = forPlaying()) b->resumeAllEffects();
}
void DeferredAudioBackend::stopAllEffects() {
    if (AudioBackend* b = forPlaying()) b->stopAllEffects();
}

void DeferredAudioBackend::end() {
    opened()->end();
}

}  // namespace engine
