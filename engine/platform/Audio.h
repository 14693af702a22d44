#pragma once
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// What actually plays sound: SDL_mixer on the desktop, a recorder when headless. Paths given
// to a backend are full paths of existing files.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    // `releaseData` drops the decoded music; otherwise it stays loaded for a quick restart.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    // A handle for stopEffect; 0 means nothing plays.
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    // A spoken voice: an effect to the mixer, told apart so that a record shows it.
    virtual unsigned playVoice(const std::string& path) { return playEffect(path, false); }
    virtual void end() = 0;
};

// One call made to the recording backend.
struct AudioRecord {
    explicit AudioRecord(std::string kind_, std::string file_ = {}, bool loop_ = false)
        : kind(std::move(kind_)), file(std::move(file_)), loop(loop_) {}

    // "music", "stop-music", "pause-music", "resume-music", "music-volume", "effect",
    // "stop-effect", "pause-effects", "resume-effects", "stop-effects", "voice" or "end".
    std::string kind;
    std::string file;
    bool loop = false;
    float volume = 0;
    unsigned handle = 0;  // the handle handed out ("effect") or asked to stop ("stop-effect")
    bool releaseData = false;
};

// The headless backend: plays nothing and remembers every call.
class RecordingAudioBackend : public AudioBackend {
  public:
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

    // The last kKept calls, so a long session does not keep every sound it ever played.
    static constexpr size_t kKept = 1000;
    const std::deque<AudioRecord>& records() const { return records_; }
    void clear() { records_.clear(); }

  private:
    void add(const char* kind) { add(AudioRecord(kind)); }
    void add(AudioRecord r) {
        if (records_.size() >= kKept) records_.pop_front();
        records_.push_back(std::move(r));
    }

    std::deque<AudioRecord> records_;
    unsigned nextHandle_ = 1;
};

// A sound the game asked for, kept whether or not its file exists, so that a run without the
// sound files still shows what it would have played.
struct SoundRequest {
    std::string kind;  // "music", "effect" or "voice"
    std::string name;  // the name as asked
    std::string path;  // the file that played; empty when it was not found
    bool loop = false;
};

// The audio engine the game talks to: resolves sound names through FileUtils and forwards to
// the backend. Starts with a recording backend.
class AudioEngine {
  public:
    static AudioEngine* getInstance();

    // A null backend installs a fresh recording one.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }
    // A fresh recording backend, no requests, full volume: a clean start for tests.
    void reset();

    void playMusic(const std::string& name, bool loop);
    void stopMusic(bool releaseData = false);
    void pauseMusic();
    void resumeMusic();
    // Clamped to 0..1.
    void setMusicVolume(float volume);
    float getMusicVolume() const { return musicVolume_; }
    // The backend's handle, or 0 when the file is missing.
    unsigned playEffect(const std::string& name, bool loop = false);
    void stopEffect(unsigned handle);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void end();

    // Speech: one voice at a time, and the music ducks under it until it ends. playVoice stops
    // the voice that plays and anything queued; queueVoice says `name` after them. A voice
    // ends when its file's length has passed in update() (the director calls it every frame,
    // paused or not), so the manual clock of a test hears the same as the window.
    void playVoice(const std::string& name);
    void queueVoice(const std::string& name);
    void stopVoice();
    bool voicePlaying() const { return voiceHandle_ != 0 || !voiceQueue_.empty(); }
    // The name of the voice that plays, or "".
    const std::string& currentVoice() const { return voiceName_; }
    void update(float dt);
    // The music's volume while a voice plays, as a share of the volume set.
    static constexpr float kDuckedMusic = 0.3f;

    // The sounds asked for, in order: the last kRequestsKept of them, so a long session does
    // not keep every sound it ever asked for.
    static constexpr size_t kRequestsKept = 1000;
    const std::deque<SoundRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }

  private:
    AudioEngine();
    // The full path of a sound, or "" (and one log line) when it is missing.
    std::string resolve(const std::string& name) const;
    void startNextVoice();
    void applyMusicVolume();

    std::unique_ptr<AudioBackend> backend_;
    void ask(SoundRequest request);

    std::deque<SoundRequest> requests_;
    float musicVolume_ = 1.0f;
    std::vector<std::string> voiceQueue_;
    std::string voiceName_;
    unsigned voiceHandle_ = 0;
    double voiceLeft_ = 0;
    bool ducked_ = false;
};

}  // namespace engine
