// Sound effects and the two music loops, synthesised. Looping sounds wrap their notes around the
// end, so the last sample runs smoothly into the first.
#include <cmath>
#include <string>

#include "audio.h"
#include "families.h"

namespace assetgen {

namespace {

// Turns semitone steps and frequencies into short effects and loops, and stores them in the pack.
// writeSounds() builds a Track per sound by layering tones and noise, and emit() then sets its
// loudness and stores the samples. Layer volumes therefore matter only relative to each other.
// Looping sounds pass a final true to tone() and noise(), and their lengths are chosen so that the
// beats or wave cycles fill the track exactly.
float noteHz(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

// The track is normalised in place, so emit() comes last, after the layers and any tremolo. The
// peak sets how loud a sound is beside the others, for example 0.35 for the moving shuttle and
// 0.85 for its explosion.
void emit(Pack& pack, const std::string& name, Track& t, float peak = 0.8f) {
    t.normalise(peak);
    pack.sound(name, t.samples(), kSampleRate);
}

// A short falling tone, 1800 to 1260 Hz for the high button, with a quieter and shorter layer an
// octave above that sharpens the start.
Track click(float hz) {
    Track t(0.06f);
    t.tone(0, 0.06f, hz, hz * 0.7f, Wave::Sine, 1, {0.002f, 0.015f});
    t.tone(0, 0.02f, hz * 2, hz * 2, Wave::Triangle, 0.3f, {0.001f, 0.006f});
    return t;
}

// Noise sweeping down over the whole length plus a low tone for the first 60 percent. With 0.7 s
// and 90 Hz the tone lasts 0.42 s and falls to 36 Hz.
Track explosion(float length, float lowHz, uint32_t seed) {
    Track t(length);
    t.noise(0, length, 3000, 150, 1, {0.003f, length * 0.3f}, seed);
    t.tone(0, length * 0.6f, lowHz, lowHz * 0.4f, Wave::Sine, 0.8f, {0.002f, length * 0.2f});
    return t;
}

// Peaceful loop: 16 s at 120 beats a minute, four chords of two bars each.
Track peaceMusic() {
    const float beat = 0.5f, bar = 4 * beat;
    Track t(16);
    const int chords[4][3] = {
        {-9, -5, -2}, {-12, -9, -5}, {-16, -12, -9}, {-14, -10, -7}};  // C, Am, F, G
    const int bass[4] = {-21, -24, -28, -26};
    for (int c = 0; c < 4; ++c) {
        // A chord lasts two bars of 2 s, so the four start at 0, 4, 8 and 12 s and fill the 16 s
        // track. A change of tempo or chord count needs a new track length.
        const float start = float(c) * 2 * bar;
        for (int n : chords[c]) {
            // Chords run 0.3 s into the next one to avoid a gap; the last ends at 16.3 s and wraps
            // its tail onto the first.
            t.tone(start, 2 * bar + 0.3f, noteHz(n), noteHz(n), Wave::Triangle, 0.12f, {0.4f, 0},
                   true);
            // The second layer is 0.3 percent sharp, about 262.4 against 261.6 Hz for the first
            // note, which makes the chord shimmer slowly.
            t.tone(start, 2 * bar + 0.3f, noteHz(n) * 1.003f, noteHz(n) * 1.003f, Wave::Sine, 0.1f,
                   {0.5f, 0}, true);
        }
        for (int b = 0; b < 8; ++b)
            t.tone(start + float(b) * beat, beat * 0.9f, noteHz(bass[c]), noteHz(bass[c]),
                   Wave::Sine, 0.35f, {0.01f, 0.3f}, true);
        for (int s = 0; s < 16; ++s) {
            // Steps through the chord's three notes an octave up; steps 5 and 11 go up one octave
            // more. In the first chord step 5 gives -2 + 12 + 12 = 22.
            const int n = chords[c][s % 3] + 12 + (s % 6 == 5 ? 12 : 0);
            t.tone(start + float(s) * beat / 2, beat * 0.8f, noteHz(n), noteHz(n), Wave::Sine,
                   0.09f, {0.005f, 0.25f}, true);
        }
    }
    // Ticks fall halfway between the beats, from 0.25 to 15.75 s, with a new seed for each so they
    // do not sound identical.
    for (int b = 0; b < 32; ++b)
        t.noise(float(b) * beat + beat / 2, 0.05f, 8000, 6000, 0.05f, {0.001f, 0.02f},
                7u + uint32_t(b), true);
    return t;
}

// Warning loop: 8 s at 150 beats a minute, a driving minor ostinato with an alarm figure.
Track warningMusic() {
    const float beat = 0.4f;
    Track t(8);
    const int line[8] = {-21, -21, -9, -21, -19, -19, -7, -18};
    // 40 steps of 0.2 s fill the 8 s exactly, playing the eight-note line five times. Changing its
    // length has to keep a whole number of repeats, or the loop will stumble.
    for (int i = 0; i < 40; ++i) {
        const int n = line[i % 8];
        t.tone(float(i) * beat / 2, beat / 2 * 0.9f, noteHz(n), noteHz(n), Wave::Saw, 0.22f,
               {0.004f, 0.12f}, true);
    }
    for (int b = 0; b < 20; ++b) {
        t.tone(float(b) * beat, 0.15f, 120, 45, Wave::Sine, 0.6f, {0.002f, 0.06f}, true);
        // The noise hit joins the drum on the odd beats, the second and fourth of each group of
        // four.
        if (b % 2)
            t.noise(float(b) * beat, 0.12f, 5000, 1500, 0.25f, {0.001f, 0.05f}, 31u + uint32_t(b),
                    true);
    }
    // The alarm comes once per run of the bass line (8 * 0.2 = 1.6 s): two notes a semitone apart
    // in the first half, a rest in the second.
    for (int k = 0; k < 5; ++k) {
        const float s = float(k) * 1.6f;
        t.tone(s, 0.4f, noteHz(3), noteHz(3), Wave::Square, 0.07f, {0.01f, 0}, true);
        t.tone(s + 0.4f, 0.4f, noteHz(2), noteHz(2), Wave::Square, 0.07f, {0.01f, 0}, true);
    }
    return t;
}

// A steady hum of `length` seconds whose partials repeat exactly over the loop.
Track hum(float length, float base, float wobble, uint32_t seed) {
    Track t(length);
    // Rounds to whole cycles so that the wave ends where it began: a base of 131 Hz over 0.5 s
    // would give 65.5 cycles, rounded to 66, or 132 Hz. Twice and three times f then fit as well.
    const float cycles = std::round(base * length);
    const float f = cycles / length;
    // The extra 0.02 s wraps onto the start, where the layer is still fading in, so the level does
    // not dip at the seam.
    t.tone(0, length + 0.02f, f, f, Wave::Sine, 0.6f, {0.01f, 0}, true);
    t.tone(0, length + 0.02f, 2 * f, 2 * f, Wave::Triangle, 0.25f, {0.01f, 0}, true);
    t.tone(0, length + 0.02f, 3 * f, 3 * f, Wave::Sine, 0.12f, {0.01f, 0}, true);
    t.noise(0, length + 0.02f, 900, 900, 0.15f, {0.01f, 0}, seed, true);
    // The wobble is not rounded like the pitch: wobble times length should be a whole number, as
    // with 6 and 3 over 1 s.
    t.tremolo(wobble, 0.35f);
    return t;
}

}  // namespace

void writeSounds(Pack& pack) {
    {
        Track t = click(1800);
        emit(pack, "buttonClick_High.m4a", t, 0.6f);
    }
    {
        Track t = click(700);
        emit(pack, "buttonClick_Low.m4a", t, 0.6f);
    }
    {
        Track t(0.18f);
        t.noise(0, 0.18f, 400, 2500, 1, {0.03f, 0.06f}, 3);
        emit(pack, "shuttleMove.m4a", t, 0.35f);
    }
    {
        Track t = explosion(0.7f, 90, 5);
        emit(pack, "shuttleBoom.m4a", t, 0.85f);
    }
    {
        Track t(0.35f);
        t.tone(0, 0.1f, noteHz(14), noteHz(14), Wave::Square, 0.5f, {0.002f, 0.05f});
        // Starts 0.03 s before the first note ends, so the two run together, and ends with the
        // track at 0.35 s.
        t.tone(0.07f, 0.28f, noteHz(19), noteHz(19), Wave::Square, 0.5f, {0.002f, 0.1f});
        emit(pack, "coin_Sound_Effect.m4a", t, 0.5f);
    }
    {
        Track t(0.6f);
        const int steps[5] = {0, 4, 7, 12, 16};
        // Rising notes of a major chord, 0.08 s apart but 0.2 s long, so neighbours overlap. The
        // last ends at 0.52 s, within the 0.6 s track.
        for (int i = 0; i < 5; ++i)
            t.tone(0.08f * float(i), 0.2f, noteHz(steps[i] + 3), noteHz(steps[i] + 3),
                   Wave::Triangle, 0.6f, {0.003f, 0.08f});
        emit(pack, "lifeUp.m4a", t, 0.6f);
    }
    {
        Track t(0.9f);
        t.tone(0, 0.9f, 300, 1500, Wave::Saw, 0.3f, {0.02f, 0.5f});
        t.tone(0, 0.9f, 600, 3000, Wave::Sine, 0.4f, {0.02f, 0.5f});
        t.tremolo(18, 0.5f);
        emit(pack, "super.m4a", t, 0.6f);
    }
    {
        Track t(0.3f);
        t.tone(0, 0.3f, 500, 1200, Wave::Sine, 0.8f, {0.003f, 0.1f});
        t.tone(0.05f, 0.25f, 750, 1800, Wave::Triangle, 0.3f, {0.003f, 0.08f});
        emit(pack, "item_take.m4a", t, 0.55f);
    }
    {
        Track t(0.9f);
        // Three rounds of two 0.15 s notes fill the 0.9 s without pauses.
        for (int i = 0; i < 3; ++i) {
            t.tone(0.3f * float(i), 0.15f, 880, 880, Wave::Square, 0.4f, {0.005f, 0});
            t.tone(0.3f * float(i) + 0.15f, 0.15f, 660, 660, Wave::Square, 0.4f, {0.005f, 0});
        }
        emit(pack, "warning.m4a", t, 0.55f);
    }
    {
        // The drill grinding close below: a rough saw whose pitch wobbles twice over the loop.
        Track t(1.0f);
        // 110 and 55 Hz both complete whole cycles in the 1 s loop, as does the tremolo of 8, so
        // the seam does not click.
        t.tone(0, 1.02f, 110, 110, Wave::Saw, 0.5f, {0.01f, 0}, true);
        t.tone(0, 1.02f, 55, 55, Wave::Square, 0.3f, {0.01f, 0}, true);
        t.noise(0, 1.02f, 1500, 1500, 0.4f, {0.01f, 0}, 9, true);
        t.tremolo(8, 0.4f);
        emit(pack, "nearDrill.m4a", t, 0.5f);
    }
    {
        Track t(0.45f);
        t.noise(0, 0.45f, 9000, 2000, 1, {0.001f, 0.1f}, 13);
        for (float f : {2300.0f, 3100.0f, 4200.0f})
            t.tone(0, 0.4f, f, f * 0.97f, Wave::Sine, 0.25f, {0.001f, 0.12f});
        emit(pack, "iceCrash.m4a", t, 0.7f);
    }
    {
        Track t(0.7f);
        t.noise(0, 0.7f, 600, 4000, 1, {0.25f, 0.2f}, 17);
        t.tone(0, 0.7f, 300, 160, Wave::Saw, 0.2f, {0.25f, 0.2f});
        emit(pack, "speedCar.m4a", t, 0.6f);
    }
    {
        Track t = explosion(0.9f, 70, 19);
        // A second, slower noise layer from 0.1 s to the end of the track lets the blast burn on.
        t.noise(0.1f, 0.8f, 700, 300, 0.6f, {0.05f, 0.3f}, 23);
        emit(pack, "boomFire.m4a", t, 0.8f);
    }
    {
        Track t(0.7f);
        t.tone(0, 0.7f, 90, 90, Wave::Square, 0.5f, {0.002f, 0.3f});
        t.noise(0, 0.7f, 6000, 3000, 0.7f, {0.002f, 0.25f}, 29);
        t.tremolo(35, 0.7f);
        emit(pack, "boomElect.m4a", t, 0.7f);
    }
    {
        Track t(0.3f);
        t.tone(0, 0.08f, 220, 180, Wave::Square, 0.6f, {0.001f, 0.03f});
        t.noise(0, 0.3f, 2500, 800, 0.6f, {0.001f, 0.05f}, 37);
        t.tone(0.12f, 0.15f, 330, 300, Wave::Square, 0.4f, {0.001f, 0.04f});
        emit(pack, "trapStart.m4a", t, 0.6f);
    }
    {
        Track t(0.45f);
        t.tone(0, 0.45f, 120, 50, Wave::Sine, 1, {0.001f, 0.12f});
        t.noise(0, 0.3f, 4000, 500, 0.8f, {0.001f, 0.06f}, 41);
        emit(pack, "trapClose.m4a", t, 0.8f);
    }
    {
        Track t = hum(1.0f, 220, 6, 43);
        emit(pack, "teleportMove.m4a", t, 0.35f);
    }
    {
        Track t = hum(1.0f, 130, 3, 47);
        emit(pack, "wanderMove.m4a", t, 0.35f);
    }
    {
        Track t(0.25f);
        t.tone(0, 0.25f, 900, 1300, Wave::Saw, 0.3f, {0.01f, 0.1f});
        // Applied before the closing tone is added, so the flutter affects the sweep and not the
        // final knock.
        t.tremolo(60, 0.6f);
        t.tone(0.2f, 0.05f, 200, 150, Wave::Square, 0.4f, {0.001f, 0.02f});
        emit(pack, "finger.m4a", t, 0.45f);
    }
    {
        Track t(0.8f);
        t.noise(0, 0.6f, 5000, 1200, 0.7f, {0.02f, 0.3f}, 53);
        // The low thud starts 0.05 s before the sliding noise stops, so the door seems to hit its
        // stop.
        t.tone(0.55f, 0.25f, 140, 60, Wave::Sine, 1, {0.002f, 0.08f});
        emit(pack, "door.m4a", t, 0.7f);
    }
    {
        // The score count: ticks ten times a second.
        Track t(0.5f);
        // Five ticks 0.1 s apart fill the 0.5 s, and the pause after the last equals the others
        // when the sound repeats.
        for (int i = 0; i < 5; ++i)
            t.tone(0.1f * float(i), 0.04f, 2200, 2000, Wave::Square, 0.5f, {0.001f, 0.01f}, true);
        emit(pack, "score.wav", t, 0.4f);
    }
    {
        Track t = peaceMusic();
        emit(pack, "back_peace.m4a", t, 0.7f);
    }
    {
        Track t = warningMusic();
        emit(pack, "back_warning.m4a", t, 0.7f);
    }
}

}  // namespace assetgen
