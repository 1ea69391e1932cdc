// A small synthesiser for the pack's effects and music: mono float samples at 22050 Hz.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 22050;

enum class Wave { Sine, Square, Saw, Triangle };

// Attack rises linearly; after it the level decays exponentially with time constant `decay`
// (0 holds it); every note fades out over its last 5 ms so it never clicks.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.0f;
};

class Track {
  public:
    explicit Track(float seconds);

    std::vector<float>& samples() { return samples_; }
    float seconds() const { return float(samples_.size()) / kSampleRate; }

    // A tone gliding exponentially from f0 to f1 Hz. With wrap set, the part past the end of the
    // track continues at its start (for seamless loops).
    void tone(float start, float length, float f0, float f1, Wave w, float amp, Envelope env,
              bool wrap = false);
    // White noise through a one-pole low-pass whose cut-off glides from c0 to c1 Hz.
    void noise(float start, float length, float c0, float c1, float amp, Envelope env,
               uint32_t seed, bool wrap = false);
    // Scales the track so its loudest sample has magnitude `peak`.
    void normalise(float peak);
    // Multiplies the track by a tremolo of the given rate and depth.
    void tremolo(float rate, float depth);

  private:
    void add(size_t index, float v, bool wrap);

    std::vector<float> samples_;
};

// 16-bit PCM mono WAV.
std::vector<unsigned char> encodeWav(const std::vector<float>& samples, int rate);

}  // namespace assetgen
