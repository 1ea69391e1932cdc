/*
 * Checks the audio engine through its recording backend, which notes calls instead of needing
 * sound output, and checks that this record and the log stay bounded. Calls go in through audio(),
 * and the tests read them back from recordingAudio() as a list or as the state of what is playing.
 * The engine is shared between tests, so volumes and playing sounds carry over, and takeCalls is
 * what empties the list.
 */
#include "engine/audio.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <cmath>

namespace eng {
namespace {

using Op = RecordingAudio::Op;
using Call = RecordingAudio::Call;

TEST(AudioTest, TheRecorderKeepsEveryCallInOrder) {
    AudioEngine& a = audio();
    RecordingAudio* recorder = recordingAudio();
    ASSERT_NE(recorder, nullptr);

    a.preloadEffect("buttonClick_Low.m4a");
    a.preloadMusic("back_peace.m4a");
    a.playMusic("back_peace.m4a", true);
    AudioHandle once = a.playEffect("coin_Sound_Effect.m4a");
    AudioHandle hum = a.playEffect("teleportMove.m4a", true);
    a.setEffectsVolume(0.5f);
    a.stopEffect(hum);
    a.pauseMusic();
    a.resumeMusic();
    a.stopMusic();
    a.unloadEffect("buttonClick_Low.m4a");
    a.stopAllEffects();
    a.setMusicVolume(0.25f);
    a.shutdown();

    // A started effect gets a nonzero handle, and a second one gets a different handle, so that
    // stopEffect can tell them apart.
    EXPECT_NE(once, 0u);
    EXPECT_NE(hum, once);
    // Fields left out keep the defaults of Call, so the comparison also fails if a call records a
    // value that does not belong to it.
    const std::vector<Call> expected = {
        {.op = Op::preloadEffect, .name = "buttonClick_Low.m4a"},
        {.op = Op::preloadMusic, .name = "back_peace.m4a"},
        {.op = Op::playMusic, .name = "back_peace.m4a", .loop = true},
        {.op = Op::playEffect, .name = "coin_Sound_Effect.m4a", .handle = once},
        {.op = Op::playEffect, .name = "teleportMove.m4a", .loop = true, .handle = hum},
        {.op = Op::setEffectsVolume, .volume = 0.5f},
        {.op = Op::stopEffect, .handle = hum},
        {.op = Op::pauseMusic},
        {.op = Op::resumeMusic},
        {.op = Op::stopMusic},
        {.op = Op::unloadEffect, .name = "buttonClick_Low.m4a"},
        {.op = Op::stopAllEffects},
        {.op = Op::setMusicVolume, .volume = 0.25f},
        {.op = Op::shutdown},
    };
    EXPECT_EQ(recorder->takeCalls(), expected);
    EXPECT_TRUE(recorder->calls().empty());
    a.playEffect("super.m4a");
    ASSERT_EQ(recorder->takeCalls().size(), 1u);  // only what came since the last take
}

TEST(AudioTest, TheRecorderTracksWhatIsStillPlaying) {
    AudioEngine& a = audio();
    RecordingAudio& recorder = *recordingAudio();
    AudioHandle drill = a.playEffect("nearDrill.m4a", true);
    AudioHandle hum = a.playEffect("teleportMove.m4a", true);
    a.playEffect("shuttleMove.m4a");
    // The third effect was started without looping and is not counted.
    EXPECT_EQ(recorder.loopingEffects().size(), 2u);
    a.stopEffect(drill);
    EXPECT_EQ(recorder.loopingEffects(),
              (std::map<AudioHandle, std::string>{{hum, "teleportMove.m4a"}}));
    // Unloading goes by name, not by handle, and also ends a loop still playing from that file.
    a.unloadEffect("teleportMove.m4a");
    EXPECT_TRUE(recorder.loopingEffects().empty());

    EXPECT_FALSE(a.isMusicPlaying());
    a.resumeMusic();  // nothing to resume
    EXPECT_FALSE(a.isMusicPlaying());
    a.playMusic("back_warning.m4a", true);
    EXPECT_TRUE(a.isMusicPlaying());
    a.pauseMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    // Pausing keeps the name so that resuming has something to go on with; stopping clears it, as
    // the last check shows.
    EXPECT_EQ(recorder.music(), "back_warning.m4a");
    a.resumeMusic();
    EXPECT_TRUE(a.isMusicPlaying());
    a.stopMusic();
    EXPECT_FALSE(a.isMusicPlaying());
    EXPECT_EQ(recorder.music(), "");
}

TEST(AudioTest, VolumesAreClampedAndHandedToANewBackend) {
    struct Case {
        float given;
        float kept;
    };
    // Comparisons with NaN are false, so a plain range check could let it through; it has to
    // become 0. The value 0.3 comes last because the effects volume keeps it for the handover
    // below.
    for (Case c : {Case{1.5f, 1.0f}, Case{-0.1f, 0.0f}, Case{NAN, 0.0f}, Case{0.3f, 0.3f}}) {
        audio().setMusicVolume(c.given);
        audio().setEffectsVolume(c.given);
        EXPECT_EQ(audio().musicVolume(), c.kept) << c.given;
        EXPECT_EQ(audio().effectsVolume(), c.kept) << c.given;
        // The last call recorded is the one for effects, and it carries the clamped value rather
        // than the given one.
        EXPECT_EQ(recordingAudio()->calls().back().volume, c.kept) << c.given;
    }

    audio().setMusicVolume(0.0f);
    // The old recorder is replaced, so recordingAudio() is asked again afterwards. Effects stay at
    // 0.3 and music is at 0, and the different values would expose a mix-up of the two.
    audio().setBackend(nullptr);  // a fresh recorder
    const std::vector<Call> handedOver = {
        {.op = Op::setEffectsVolume, .volume = 0.3f},
        {.op = Op::setMusicVolume, .volume = 0.0f},
    };
    EXPECT_EQ(recordingAudio()->takeCalls(), handedOver);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Hosts that never read their records (the muted desktop program) must not grow without end.
TEST(RecordsTest, TheAudioRecorderAndTheLogKeepOnlyTheNewestEntries) {
    RecordingAudio recorder;
    for (size_t i = 0; i < RecordingAudio::kMaxCalls + 5; ++i)
        recorder.stopEffect(AudioHandle(i + 1));
    // The limit is an upper bound, so the recorder may drop old entries in blocks. The newest must
    // survive: the last i is kMaxCalls + 4, which gives handle kMaxCalls + 5.
    EXPECT_LE(recorder.calls().size(), RecordingAudio::kMaxCalls);
    EXPECT_EQ(recorder.calls().back().handle, AudioHandle(RecordingAudio::kMaxCalls + 5));

    log::setEcho(false);
    // Numbering starts at 0, so the last of the kMaxLines + 5 lines ends in kMaxLines + 4.
    for (size_t i = 0; i < log::kMaxLines + 5; ++i) log::line("line " + std::to_string(i));
    EXPECT_LE(log::lines().size(), log::kMaxLines);
    EXPECT_EQ(log::lines().back(), "line " + std::to_string(log::kMaxLines + 4));
}

}  // namespace
}  // namespace eng
