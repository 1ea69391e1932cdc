#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace desktop {

// The audio back end on SDL_mixer: effects on mixing channels, one background music. Sound
// files are found through the engine's file lookup.
class SdlMixerAudio : public eng::AudioBackend {
  public:
    // Null, with a log line, when no audio device can be opened.
    static std::unique_ptr<SdlMixerAudio> open();
    ~SdlMixerAudio() override;

    void preloadEffect(const std::string& name) override;
    eng::AudioHandle playEffect(const std::string& name, bool loop) override;
    void stopEffect(eng::AudioHandle handle) override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& name) override;
    void setEffectsVolume(float volume) override;

    void preloadMusic(const std::string& name) override;
    void playMusic(const std::string& name, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    void shutdown() override;

    // Whether the effect of `handle` is still sounding.
    bool isEffectPlaying(eng::AudioHandle handle) const;

  private:
    SdlMixerAudio() = default;
    Mix_Chunk* effect(const std::string& name);
    Mix_Music* music(const std::string& name);
    // The channel that plays `handle` now, or -1.
    int channelOf(eng::AudioHandle handle) const;

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> effects_;
    std::map<std::string, Mix_Music*> musics_;
    std::vector<eng::AudioHandle> channelHandles_;  // the handle each channel last played
    eng::AudioHandle lastHandle_ = 0;
    int effectsVolume_ = 128;
};

// Installs the audio back end: SDL_mixer, or the recorder (with a log line saying why) when
// muted or when there is no audio device.
void installAudio(bool mute);

}  // namespace desktop
