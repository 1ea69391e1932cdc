/*
 * Passes the engine's audio calls on to the tp_js_audio_* functions. Calls that take a sound name
 * first turn it into a path through soundPath(), and a name that does not resolve goes no further.
 * The only state kept on this side is the last effect handle and a music flag, both set by the
 * calls themselves and not by anything the page reports back.
 */
#include "web_audio.h"

#include <memory>

#include "browser.h"
#include "engine/files.h"
#include "engine/log.h"

namespace web {
namespace {

// These numbers cross into tp_js_audio_music() as its first argument, so both sides must agree on
// them.
enum MusicOp { kPlay = 0, kStop = 1, kPause = 2, kResume = 3 };

// The sound's path in the page's file system; empty, with a log line, when it is not there.
std::string soundPath(const std::string& name) {
    auto path = eng::files::resolve(name);
    if (!path) eng::log::line("audio: no sound " + name);
    return path.value_or("");
}

}  // namespace

WebAudio::WebAudio() {
    tp_js_audio_unlock();
}

void WebAudio::preloadEffect(const std::string& name) {
    if (std::string path = soundPath(name); !path.empty()) tp_js_audio_preload(path.c_str());
}

eng::AudioHandle WebAudio::playEffect(const std::string& name, bool loop) {
    std::string path = soundPath(name);
    if (path.empty()) return 0;
    // Counts up from 1, which leaves 0 free to mean that no effect was started.
    eng::AudioHandle handle = ++lastHandle_;
    tp_js_audio_effect(path.c_str(), loop, handle);
    return handle;
}

void WebAudio::stopEffect(eng::AudioHandle handle) {
    tp_js_audio_stop_effect(handle);
}

void WebAudio::stopAllEffects() {
    tp_js_audio_stop_effects();
}

void WebAudio::unloadEffect(const std::string&) {
    // Decoded buffers are small and shared by the effect's plays; the browser keeps them.
}

void WebAudio::setEffectsVolume(float volume) {
    // Channel 0 is the effects, 1 the music.
    tp_js_audio_volume(0, volume);
}

void WebAudio::preloadMusic(const std::string& name) {
    preloadEffect(name);
}

void WebAudio::playMusic(const std::string& name, bool loop) {
    std::string path = soundPath(name);
    if (path.empty()) return;
    tp_js_audio_music(kPlay, path.c_str(), loop);
    musicPlaying_ = true;
}

void WebAudio::stopMusic() {
    tp_js_audio_music(kStop, "", 0);
    musicPlaying_ = false;
}

void WebAudio::pauseMusic() {
    tp_js_audio_music(kPause, "", 0);
}

void WebAudio::resumeMusic() {
    tp_js_audio_music(kResume, "", 0);
}

bool WebAudio::isMusicPlaying() const {
    // Tells what was last asked for: pausing leaves the flag set, so paused music still counts as
    // playing.
    return musicPlaying_;
}

void WebAudio::setMusicVolume(float volume) {
    tp_js_audio_volume(1, volume);
}

void WebAudio::shutdown() {
    stopAllEffects();
    stopMusic();
}

void installAudio(bool mute) {
    if (mute) {
        eng::log::line("audio: muted; sounds are recorded, not played");
        eng::audio().setBackend(nullptr);
        return;
    }
    eng::audio().setBackend(std::make_unique<WebAudio>());
}

}  // namespace web
