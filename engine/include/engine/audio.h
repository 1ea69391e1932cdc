#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Identifies one playing effect; 0 is never a valid handle.
using AudioHandle = unsigned int;

// What an audio implementation provides. Volumes arrive clamped to 0..1. Real back ends look the
// names up through the file lookup (files.h); a back end starts at full volume.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual void preloadEffect(const std::string& name) = 0;
    virtual AudioHandle playEffect(const std::string& name, bool loop) = 0;
    virtual void stopEffect(AudioHandle handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void unloadEffect(const std::string& name) = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual void preloadMusic(const std::string& name) = 0;
    virtual void playMusic(const std::string& name, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Stops everything and frees what is loaded.
    virtual void shutdown() = 0;
};

// The process-wide audio engine the game talks to. It keeps the volumes and forwards every call
// to the installed back end, so a handle to it stays valid when a host swaps the back end.
class AudioEngine {
  public:
    AudioEngine();

    void preloadEffect(const std::string& name) { backend_->preloadEffect(name); }
    AudioHandle playEffect(const std::string& name, bool loop = false) {
        return backend_->playEffect(name, loop);
    }
    void stopEffect(AudioHandle handle) { backend_->stopEffect(handle); }
    void stopAllEffects() { backend_->stopAllEffects(); }
    void unloadEffect(const std::string& name) { backend_->unloadEffect(name); }
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

    void preloadMusic(const std::string& name) { backend_->preloadMusic(name); }
    void playMusic(const std::string& name, bool loop = false) { backend_->playMusic(name, loop); }
    void stopMusic() { backend_->stopMusic(); }
    void pauseMusic() { backend_->pauseMusic(); }
    void resumeMusic() { backend_->resumeMusic(); }
    bool isMusicPlaying() const { return backend_->isMusicPlaying(); }
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }

    void shutdown() { backend_->shutdown(); }

    // Installs a back end and hands it the current volumes; null installs a new recorder.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

  private:
    std::unique_ptr<AudioBackend> backend_;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
};

AudioEngine& audio();

// The headless back end: plays nothing and records every call in order.
class RecordingAudio : public AudioBackend {
  public:
    enum class Op {
        preloadEffect,
        playEffect,
        stopEffect,
        stopAllEffects,
        unloadEffect,
        setEffectsVolume,
        preloadMusic,
        playMusic,
        stopMusic,
        pauseMusic,
        resumeMusic,
        setMusicVolume,
        shutdown,
    };
    // Only the fields that the operation has are set.
    struct Call {
        Op op;
        std::string name = {};
        bool loop = false;
        AudioHandle handle = 0;
        float volume = 0.0f;

        bool operator==(const Call&) const = default;
    };

    void preloadEffect(const std::string& name) override;
    AudioHandle playEffect(const std::string& name, bool loop) override;
    void stopEffect(AudioHandle handle) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& name) override;
    void setEffectsVolume(float volume) override;
    void preloadMusic(const std::string& name) override;
    void playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return !music_.empty() && !musicPaused_; }
    void setMusicVolume(float volume) override;
    void shutdown() override;

    // At most this many calls are kept between takes; the oldest go first.
    static constexpr size_t kMaxCalls = 10000;

    // The calls since the previous take.
    const std::vector<Call>& calls() const { return calls_; }
    // Returns the calls since the previous take and forgets them.
    std::vector<Call> takeCalls();

    // The music started last and not stopped (empty if none), paused or not.
    const std::string& music() const { return music_; }
    // The looping effects that are still playing, by handle.
    const std::map<AudioHandle, std::string>& loopingEffects() const { return loops_; }

  private:
    void record(Call call);

    std::vector<Call> calls_;
    AudioHandle lastHandle_ = 0;
    std::map<AudioHandle, std::string> loops_;
    std::string music_;
    bool musicPaused_ = false;
};

const char* toString(RecordingAudio::Op op);

// The installed back end if it is the recorder, else null.
RecordingAudio* recordingAudio();

}  // namespace eng
