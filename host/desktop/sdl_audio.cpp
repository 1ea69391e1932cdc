/*
 * Plays effects on SDL_mixer channels and one music at a time, loading each sound by name at first
 * use and keeping it in a map until it is unloaded or the mixer shuts down. open() brings up SDL
 * audio and the device before it makes the object, and the open_ flag then gates loading and
 * playing. playEffect() ties a fresh handle to the channel it got, and the later calls on that
 * handle look the channel up again. shutdown() frees the sounds and takes everything down in
 * reverse.
 */
#include "sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/files.h"
#include "engine/log.h"

namespace desktop {
namespace {

constexpr int kChannels = 32;
// About 23 ms at 44.1 kHz: short enough that effects follow the picture.
constexpr int kBufferFrames = 1024;

// Scales 0..1 to SDL_mixer's 0..128, clamping first: 0.5 gives 64 and 1.7 gives 128.
int mixVolume(float volume) {
    return int(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// Whether `file` starts as a RIFF WAVE or an Ogg file, the formats the program ships; it is left
// at its start. Other bytes never reach SDL_mixer, whose decoders of other formats take damaged
// or plain text files for tunes (and leak while reading them).
bool isShippedFormat(SDL_RWops* file) {
    unsigned char head[12] = {};
    size_t n = SDL_RWread(file, head, 1, sizeof head);
    SDL_RWseek(file, 0, RW_SEEK_SET);
    // Bytes 4 to 7 of a RIFF file hold its size, so they are skipped. The checks on n keep a short
    // file from matching on the zero filling.
    if (n >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0)
        return true;
    if (n >= 4 && std::memcmp(head, "OggS", 4) == 0) return true;
    // Mix_GetError reads the same SDL error, so this text ends up in the callers' log lines.
    SDL_SetError("not a WAV or Ogg file");
    return false;
}

// Opens the file just for the check; Mix_LoadMUS later opens the path by itself.
bool isShippedFormat(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return false;
    bool shipped = isShippedFormat(file);
    SDL_RWclose(file);
    return shipped;
}

// Mix_LoadWAV, but the file is closed here: SDL_mixer 2.6 leaks it when the bytes are no sound
// format it knows.
Mix_Chunk* loadChunk(const std::string& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return nullptr;
    // The 0 leaves closing to this function, so the file is closed exactly once on both paths. The
    // chunk holds decoded samples and no longer needs it.
    Mix_Chunk* chunk = isShippedFormat(file) ? Mix_LoadWAV_RW(file, 0) : nullptr;
    SDL_RWclose(file);
    return chunk;
}

}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        eng::log::line(std::string("audio: no audio: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
        eng::log::line(std::string("audio: no audio device: ") + Mix_GetError());
        // No object exists yet whose destructor could clean up, so the steps that succeeded are
        // undone here.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio());
    audio->open_ = true;
    Mix_AllocateChannels(kChannels);
    // One slot for each channel; 0 marks a channel that has played nothing yet.
    audio->channelHandles_.assign(kChannels, 0);
    return audio;
}

SdlMixerAudio::~SdlMixerAudio() {
    shutdown();
}

// Returns the cached chunk or loads it. A failure is not cached, so the next request tries the
// file, and logs, again.
Mix_Chunk* SdlMixerAudio::effect(const std::string& name) {
    auto it = effects_.find(name);
    if (it != effects_.end()) return it->second;
    auto path = eng::files::resolve(name);
    Mix_Chunk* chunk = path ? loadChunk(*path) : nullptr;
    if (!chunk) {
        eng::log::line("audio: cannot load effect " + name + ": " +
                       (path ? Mix_GetError() : "file not found"));
        return nullptr;
    }
    effects_[name] = chunk;
    return chunk;
}

Mix_Music* SdlMixerAudio::music(const std::string& name) {
    auto it = musics_.find(name);
    if (it != musics_.end()) return it->second;
    auto path = eng::files::resolve(name);
    // An unresolved path short-circuits to null, and so does a file of another format, which then
    // never reaches the decoder.
    Mix_Music* m = path && isShippedFormat(*path) ? Mix_LoadMUS(path->c_str()) : nullptr;
    if (!m) {
        eng::log::line("audio: cannot load music " + name + ": " +
                       (path ? Mix_GetError() : "file not found"));
        return nullptr;
    }
    musics_[name] = m;
    return m;
}

int SdlMixerAudio::channelOf(eng::AudioHandle handle) const {
    // Unused channels hold 0 in their slots, so a search for 0 would wrongly match the first of
    // them.
    if (handle == 0) return -1;
    auto it = std::find(channelHandles_.begin(), channelHandles_.end(), handle);
    if (it == channelHandles_.end()) return -1;
    return int(it - channelHandles_.begin());
}

void SdlMixerAudio::preloadEffect(const std::string& name) {
    if (open_) effect(name);
}

eng::AudioHandle SdlMixerAudio::playEffect(const std::string& name, bool loop) {
    if (!open_) return 0;
    Mix_Chunk* chunk = effect(name);
    if (!chunk) return 0;
    // Channel -1 asks for any free one. The last argument counts repeats after the first play: 0
    // plays once, -1 loops forever.
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= int(channelHandles_.size())) return 0;  // every channel busy
    Mix_Volume(channel, effectsVolume_);
    // A reused channel gets a new handle, so the old one can no longer stop it.
    channelHandles_[size_t(channel)] = ++lastHandle_;
    return lastHandle_;
}

void SdlMixerAudio::stopEffect(eng::AudioHandle handle) {
    int channel = channelOf(handle);
    // The test matters beyond unknown handles: Mix_HaltChannel(-1) would silence every channel.
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool SdlMixerAudio::isEffectPlaying(eng::AudioHandle handle) const {
    int channel = channelOf(handle);
    // A slot keeps its handle after the sound has ended, so finding the channel is not enough; the
    // mixer must be asked too.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void SdlMixerAudio::unloadEffect(const std::string& name) {
    auto it = effects_.find(name);
    if (it == effects_.end()) return;
    // Channels still playing the chunk must let go of it before it is freed.
    for (int c = 0; c < int(channelHandles_.size()); ++c)
        if (Mix_GetChunk(c) == it->second) Mix_HaltChannel(c);
    Mix_FreeChunk(it->second);
    effects_.erase(it);
}

void SdlMixerAudio::setEffectsVolume(float volume) {
    // The level is kept even while closed, since playEffect applies it to the channel of each new
    // effect.
    effectsVolume_ = mixVolume(volume);
    if (open_) Mix_Volume(-1, effectsVolume_);
}

void SdlMixerAudio::preloadMusic(const std::string& name) {
    if (open_) music(name);
}

void SdlMixerAudio::playMusic(const std::string& name, bool loop) {
    if (!open_) return;
    Mix_Music* m = music(name);
    if (!m) return;
    // Music counts plays, not repeats: 1 plays it once, where an effect needs 0.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0)
        eng::log::line("audio: cannot play music " + name + ": " + Mix_GetError());
}

void SdlMixerAudio::stopMusic() {
    if (open_) Mix_HaltMusic();
}

void SdlMixerAudio::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlMixerAudio::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

bool SdlMixerAudio::isMusicPlaying() const {
    // SDL_mixer still reports paused music as playing, hence the second test.
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudio::setMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(mixVolume(volume));
}

// Sounds are halted, then freed while the mixer is still up, and only then do the mixer, the
// decoders and the audio subsystem close. With open_ cleared, a second call, such as the
// destructor's after an explicit shutdown, returns at once.
void SdlMixerAudio::shutdown() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : effects_) Mix_FreeChunk(chunk);
    for (auto& [name, m] : musics_) Mix_FreeMusic(m);
    effects_.clear();
    musics_.clear();
    // stopEffect and isEffectPlaying do not test open_; zeroed slots make them find no channel for
    // an old handle.
    channelHandles_.assign(channelHandles_.size(), 0);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

void installAudio(bool mute) {
    if (mute) {
        eng::log::line("audio: muted; sounds are recorded, not played");
        eng::audio().setBackend(nullptr);
        return;
    }
    auto mixer = SdlMixerAudio::open();
    if (!mixer) {
        eng::log::line("audio: no sound; sounds are recorded, not played");
        eng::audio().setBackend(nullptr);
        return;
    }
    eng::audio().setBackend(std::move(mixer));
}

}  // namespace desktop
