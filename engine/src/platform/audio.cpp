/*
 * Sends sound settings to a replaceable backend and supplies a default backend that plays nothing.
 * The engine keeps both volumes itself, so they survive a change of backend. The recording backend
 * notes each request in a bounded list that takeCalls hands over, and tracks which loops and which
 * music would be playing. That state is separate from the list: taking the calls does not reset
 * it.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {
namespace {

float clampedVolume(float volume) {
    // std::clamp would let a NaN through, since every comparison with it is false.
    if (std::isnan(volume)) return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

AudioEngine::AudioEngine() : backend_(std::make_unique<RecordingAudio>()) {}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampedVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume_ = clampedVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null brings back the recording backend, so backend_ is never null.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudio>();
    // A new backend does not know the current volumes and has to be told before it plays.
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

AudioEngine& audio() {
    static AudioEngine engine;
    return engine;
}

RecordingAudio* recordingAudio() {
    // Null while a backend of another type is installed.
    return dynamic_cast<RecordingAudio*>(&audio().backend());
}

// Drops the oldest tenth at once, so the costly shift of the vector is rare. With a limit of 1000,
// the next call at the limit drops 100 and leaves 901.
void RecordingAudio::record(Call call) {
    // A host that never takes the calls (a muted desktop program) must not grow without end.
    if (calls_.size() >= kMaxCalls) calls_.erase(calls_.begin(), calls_.begin() + kMaxCalls / 10);
    calls_.push_back(std::move(call));
}

void RecordingAudio::preloadEffect(const std::string& name) {
    record({.op = Op::preloadEffect, .name = name});
}

AudioHandle RecordingAudio::playEffect(const std::string& name, bool loop) {
    AudioHandle handle = ++lastHandle_;
    // Only loops are remembered; a sound played once ends by itself and needs no stop.
    if (loop) loops_[handle] = name;
    record({.op = Op::playEffect, .name = name, .loop = loop, .handle = handle});
    return handle;
}

void RecordingAudio::stopEffect(AudioHandle handle) {
    // An unknown or already stopped handle changes nothing here, but the call is still recorded.
    loops_.erase(handle);
    record({.op = Op::stopEffect, .handle = handle});
}

void RecordingAudio::stopAllEffects() {
    loops_.clear();
    record({.op = Op::stopAllEffects});
}

void RecordingAudio::unloadEffect(const std::string& name) {
    // Several handles may loop the same sound, so this searches by name and drops them all.
    std::erase_if(loops_, [&](const auto& loop) { return loop.second == name; });
    record({.op = Op::unloadEffect, .name = name});
}

void RecordingAudio::setEffectsVolume(float volume) {
    record({.op = Op::setEffectsVolume, .volume = volume});
}

void RecordingAudio::preloadMusic(const std::string& name) {
    record({.op = Op::preloadMusic, .name = name});
}

void RecordingAudio::playMusic(const std::string& name, bool loop) {
    music_ = name;
    musicPaused_ = false;
    record({.op = Op::playMusic, .name = name, .loop = loop});
}

void RecordingAudio::stopMusic() {
    music_.clear();
    musicPaused_ = false;
    record({.op = Op::stopMusic});
}

void RecordingAudio::pauseMusic() {
    // Without music there is nothing to pause, so the flag is never true while music_ is empty.
    // The request is recorded either way.
    if (!music_.empty()) musicPaused_ = true;
    record({.op = Op::pauseMusic});
}

void RecordingAudio::resumeMusic() {
    musicPaused_ = false;
    record({.op = Op::resumeMusic});
}

void RecordingAudio::setMusicVolume(float volume) {
    record({.op = Op::setMusicVolume, .volume = volume});
}

void RecordingAudio::shutdown() {
    loops_.clear();
    music_.clear();
    musicPaused_ = false;
    // Recorded after the playing state is cleared; the earlier calls stay in the list and can
    // still be taken.
    record({.op = Op::shutdown});
}

std::vector<RecordingAudio::Call> RecordingAudio::takeCalls() {
    return std::exchange(calls_, {});
}

const char* toString(RecordingAudio::Op op) {
    using Op = RecordingAudio::Op;
    // There is no default case, which lets compilers warn when a new Op has no name here.
    switch (op) {
        case Op::preloadEffect:
            return "preloadEffect";
        case Op::playEffect:
            return "playEffect";
        case Op::stopEffect:
            return "stopEffect";
        case Op::stopAllEffects:
            return "stopAllEffects";
        case Op::unloadEffect:
            return "unloadEffect";
        case Op::setEffectsVolume:
            return "setEffectsVolume";
        case Op::preloadMusic:
            return "preloadMusic";
        case Op::playMusic:
            return "playMusic";
        case Op::stopMusic:
            return "stopMusic";
        case Op::pauseMusic:
            return "pauseMusic";
        case Op::resumeMusic:
            return "resumeMusic";
        case Op::setMusicVolume:
            return "setMusicVolume";
        case Op::shutdown:
            return "shutdown";
    }
    return "unknown";
}

}  // namespace eng
