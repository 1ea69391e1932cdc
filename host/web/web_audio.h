#pragma once

#include <string>

#include "engine/audio.h"

namespace web {

// The audio back end on Web Audio: each effect a buffer source into the effects' gain, one
// background music into the music's. Sounds are found through the engine's file lookup and
// decoded by the browser. The browser lets sound start only after the first gesture: music
// asked for before then starts at it, effects asked for before then are not heard.
class WebAudio : public eng::AudioBackend {
  public:
    WebAudio();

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

  private:
    eng::AudioHandle lastHandle_ = 0;
    bool musicPlaying_ = false;
};

// Installs the audio back end: Web Audio, or the recorder (with a log line) when muted.
void installAudio(bool mute);

}  // namespace web
