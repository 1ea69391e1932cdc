/*
 * Synthesises notes into a mono float buffer and packs samples as a WAV file in memory. Tones and
 * noise are computed sample by sample, shaped by the envelope and summed into the buffer, so notes
 * may overlap and the sum may exceed 1. Normalising and tremolo work on what has been added so
 * far, so they belong after the notes they should affect. The encoder clips whatever still lies
 * outside -1..1.
 */
#include "audio.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr float kTwoPi = 6.28318531f;

float waveAt(Wave w, float phase) {  // phase in 0..1
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square:
            return phase < 0.5f ? 0.8f : -0.8f;
        case Wave::Saw:
            return 2 * phase - 1;
        case Wave::Triangle:
            return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
    }
    return 0;
}

// The fade is applied last and overrides attack and decay: in a 0.1 s note, t = 0.098 leaves a
// tail of 0.002, so the level is multiplied by 0.4.
float envelopeAt(const Envelope& e, float t, float length) {
    float level = e.attack > 0 ? std::min(1.0f, t / e.attack) : 1.0f;
    if (e.decay > 0 && t > e.attack) level *= std::exp(-(t - e.attack) / e.decay);
    const float tail = length - t;
    if (tail < 0.005f) level *= std::max(0.0f, tail / 0.005f);
    return level;
}

}  // namespace

Track::Track(float seconds) : samples_(size_t(std::lround(seconds * kSampleRate)), 0.0f) {}

void Track::add(size_t index, float v, bool wrap) {
    if (index >= samples_.size()) {
        if (!wrap) return;
        // Index 103 in a track of 100 samples lands on 3. Wrapping needs a track that is not
        // empty, because its size is the divisor.
        index %= samples_.size();
    }
    samples_[index] += v;
}

void Track::tone(float start, float length, float f0, float f1, Wave w, float amp, Envelope env,
                 bool wrap) {
    const size_t first = size_t(std::lround(start * kSampleRate));
    const size_t count = size_t(std::lround(length * kSampleRate));
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
        const float t = float(i) / kSampleRate;
        // Equal times give equal frequency ratios, so a glide from 100 to 400 Hz passes 200 Hz
        // halfway. Both frequencies must be above zero; equal ones give a steady tone.
        const float f = f0 * std::pow(f1 / f0, t / length);
        add(first + i, waveAt(w, float(phase)) * amp * envelopeAt(env, t, length), wrap);
        // Phase is accumulated instead of computed as f * t, which would bend the pitch wrongly
        // during a glide. Dropping the whole part keeps it in the range waveAt expects.
        phase += f / kSampleRate;
        phase -= std::floor(phase);
    }
}

void Track::noise(float start, float length, float c0, float c1, float amp, Envelope env,
                  uint32_t seed, bool wrap) {
    const size_t first = size_t(std::lround(start * kSampleRate));
    const size_t count = size_t(std::lround(length * kSampleRate));
    // The same seed gives the same noise on each run; the unsigned arithmetic relies on wrapping
    // at 32 bits.
    uint32_t state = seed * 2654435761u + 1u;
    float low = 0;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^23 give 0 to just under 2, shifted to -1..1.
        const float white = float(state >> 8) / float(1 << 23) - 1.0f;
        const float t = float(i) / kSampleRate;
        const float cutoff = c0 * std::pow(c1 / c0, t / length);
        // This form keeps k between 0 and 1 for any positive cut-off, so the filter cannot
        // overshoot.
        const float k = 1.0f - std::exp(-kTwoPi * cutoff / kSampleRate);
        low += (white - low) * k;
        add(first + i, low * amp * envelopeAt(env, t, length), wrap);
    }
}

void Track::normalise(float peak) {
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
    // A silent track stays as it is, which avoids dividing by zero.
    if (loudest <= 0) return;
    for (float& s : samples_) s *= peak / loudest;
}

void Track::tremolo(float rate, float depth) {
    // The gain swings between 1 and 1 - depth, starting at 1: depth 0.4 dips to 0.6 half a period
    // in.
    for (size_t i = 0; i < samples_.size(); ++i)
        samples_[i] *= 1 - depth * 0.5f * (1 - std::cos(kTwoPi * rate * float(i) / kSampleRate));
}

std::vector<unsigned char> encodeWav(const std::vector<float>& samples, int rate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<unsigned char> out(44 + size_t(dataBytes));
    size_t at = 0;
    // Bytes are written low first by shifting, so the result does not depend on the host's byte
    // order.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<unsigned char>(v >> (8 * i));
    };
    auto u16 = [&](uint16_t v) {
        out[at++] = static_cast<unsigned char>(v);
        out[at++] = static_cast<unsigned char>(v >> 8);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<unsigned char>(t[i]);
    };
    tag("RIFF");
    // Counts everything after this field: the 44-byte header less the first 8, plus the data. 100
    // samples give 200 data bytes and 236 here.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    // Bytes per second, followed by bytes per sample frame and bits per sample; all three must
    // change together with the format.
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : samples) {
        // Clamping comes before the conversion so that loud samples clip rather than wrap around
        // to the opposite sign.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        u16(static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return out;
}

}  // namespace assetgen
