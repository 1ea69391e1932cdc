/*
 * Runs the SDL_mixer audio backend against small sound files written for each test, on a driver
 * that needs no sound card. The fixture sets the driver, writes the files and opens the backend,
 * in that order; the tests then follow effects by their handles and music by its playing state.
 * Failures to load are checked through the engine's log. The last test goes through installAudio
 * instead, which chooses the audio used by the whole engine.
 */
#include "sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/log.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

// A mono 16-bit tone of `seconds`.
void writeTone(const fs::path& file, double seconds) {
    // Two bytes a sample: 3 seconds are 66150 samples and 132300 bytes, while 0.05 seconds are
    // 1102.5 samples, cut to 1102.
    const uint32_t rate = 22050, samples = uint32_t(rate * seconds), bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // Numbers are written in the host's byte order, and WAV wants the low byte first, so this
    // relies on a little-endian host.
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: a 44-byte header less 8 is 36, plus the
    // samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM, and the 1 after it is the channel count.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    // At 0.06 radians a sample the tone is about 210 Hz. Going through int16_t keeps the bit
    // pattern of the negative half.
    for (uint32_t i = 0; i < samples; ++i) u16(uint16_t(int16_t(8000 * std::sin(i * 0.06))));
}

// Polls every 10 ms, up to 300 times, so it gives up after about 3 seconds but returns as soon as
// the condition holds.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 300; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Matches part of any line still in the log, including lines from earlier steps, so a test that
// needs a fresh message clears the log first.
bool logged(const std::string& text) {
    for (const auto& line : eng::log::lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// SDL_mixer on SDL's dummy driver, which has no device but plays in real time.
class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Set before the backend opens, because SDL looks at this variable when its audio starts.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test programs running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("tumbleport-audio-test-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        writeTone(dir_ / "long.wav", 3.0);
        writeTone(dir_ / "short.wav", 0.05);
        audio_ = SdlMixerAudio::open();
        // If this fails the test's body is skipped, but TearDown still runs and copes with the
        // null pointer.
        ASSERT_TRUE(audio_);
    }
    void TearDown() override {
        // Closes the backend before the files it plays from are deleted.
        audio_.reset();
        fs::remove_all(dir_);
    }
    std::string file(const char* name) const { return (dir_ / name).string(); }

    fs::path dir_;
    std::unique_ptr<SdlMixerAudio> audio_;
};

TEST_F(SdlAudioTest, EffectsHaveHandlesAndStopOneByOne) {
    audio_->setEffectsVolume(0.5f);
    eng::AudioHandle a = audio_->playEffect(file("long.wav"), false);
    eng::AudioHandle b = audio_->playEffect(file("long.wav"), false);
    // Handle 0 means that nothing was played, so a real effect must not get it.
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio_->isEffectPlaying(a));
    EXPECT_TRUE(audio_->isEffectPlaying(b));
    // A volume of -1 only asks, and channel -1 gives the average over all channels: 0.5 of 128 is
    // 64.
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME / 2) << "effects play at the effects volume";
    audio_->stopEffect(a);
    // The file lasts 3 seconds, so silence this early comes from the stop and not from the sound's
    // end.
    EXPECT_FALSE(audio_->isEffectPlaying(a));
    EXPECT_TRUE(audio_->isEffectPlaying(b));
    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->isEffectPlaying(b));
}

TEST_F(SdlAudioTest, LoopingEffectsGoOnAndFinishedOnesEnd) {
    eng::AudioHandle once = audio_->playEffect(file("short.wav"), false);
    eng::AudioHandle looping = audio_->playEffect(file("short.wav"), true);
    ASSERT_TRUE(eventually([&] { return !audio_->isEffectPlaying(once); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // four times its length
    EXPECT_TRUE(audio_->isEffectPlaying(looping));
    audio_->stopEffect(looping);
    EXPECT_FALSE(audio_->isEffectPlaying(looping));
}

TEST_F(SdlAudioTest, AnOldHandleCannotStopTheEffectThatReusedItsChannel) {
    eng::AudioHandle old = audio_->playEffect(file("short.wav"), false);
    ASSERT_TRUE(eventually([&] { return !audio_->isEffectPlaying(old); }));
    // The old effect has ended, so its channel is free for this one. A handle that was no more
    // than a channel number would now stop the wrong sound.
    eng::AudioHandle current = audio_->playEffect(file("long.wav"), false);
    audio_->stopEffect(old);
    EXPECT_TRUE(audio_->isEffectPlaying(current));
}

TEST_F(SdlAudioTest, UnloadingStopsTheEffectAndPlayingLoadsItAgain) {
    audio_->preloadEffect(file("long.wav"));
    // Looped, so that it cannot end by itself before the unload is checked.
    eng::AudioHandle h = audio_->playEffect(file("long.wav"), true);
    audio_->unloadEffect(file("long.wav"));
    EXPECT_FALSE(audio_->isEffectPlaying(h));
    EXPECT_TRUE(audio_->isEffectPlaying(audio_->playEffect(file("long.wav"), false)));
}

TEST_F(SdlAudioTest, MusicPausesResumesAndStops) {
    audio_->playMusic(file("long.wav"), true);
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->pauseMusic();
    // Paused music counts as not playing, though it can still be resumed.
    EXPECT_FALSE(audio_->isMusicPlaying());
    audio_->resumeMusic();
    EXPECT_TRUE(audio_->isMusicPlaying());
    audio_->stopMusic();
    EXPECT_FALSE(audio_->isMusicPlaying());
}

TEST_F(SdlAudioTest, MissingSoundsPlayNothingAndSaySo) {
    EXPECT_EQ(audio_->playEffect(file("none.wav"), false), 0u);
    EXPECT_TRUE(logged("audio: cannot load effect " + file("none.wav")));
    audio_->playMusic("none.m4a", true);
    EXPECT_FALSE(audio_->isMusicPlaying());
    EXPECT_TRUE(logged("audio: cannot load music none.m4a: file not found"));
}

// Files that are no WAV or Ogg sound (text; damaged bytes another decoder would take for a
// tracker module) are refused like missing ones, and nothing of the attempt is left behind (the
// sanitizer build checks for leaks).
TEST_F(SdlAudioTest, FilesThatAreNoShippedSoundPlayNothingAndSaySo) {
    // The length is given because the bytes contain zeros; without it the string would end after
    // the first six.
    const std::string module("K:IFF\x84\0\0\0MODEfmdata`\x84\0\0", 23);
    for (const auto& [name, bytes] :
         {std::pair{"text.wav", std::string("not a sound")}, std::pair{"module.wav", module}}) {
        SCOPED_TRACE(name);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before it is played.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        EXPECT_EQ(audio_->playEffect(file(name), false), 0u);
        EXPECT_TRUE(logged("audio: cannot load effect " + file(name) + ": "));
        audio_->playMusic(file(name), true);
        EXPECT_FALSE(audio_->isMusicPlaying());
        EXPECT_TRUE(logged("audio: cannot load music " + file(name) + ": "));
    }
}

TEST(InstallAudio, MutedOrWithoutADeviceSoundsAreRecorded) {
    installAudio(true);
    EXPECT_NE(eng::recordingAudio(), nullptr);
    EXPECT_TRUE(logged("audio: muted"));

    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // Drops the earlier lines, so the message looked for below comes from this installAudio call.
    eng::log::clear();
    installAudio(false);
    EXPECT_NE(eng::recordingAudio(), nullptr);
    EXPECT_TRUE(logged("audio: no sound"));

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    installAudio(false);
    EXPECT_EQ(eng::recordingAudio(), nullptr) << "SDL_mixer is installed";
    // No fixture owns the installed backend, so it is shut down here.
    eng::audio().shutdown();
}

}  // namespace
}  // namespace desktop
