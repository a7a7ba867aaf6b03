// The few building blocks the sound generator draws with: oscillators, envelopes, seeded
// noise, a band-pass filter and a stereo buffer that notes are added into.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfxgen {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

// Interleaved stereo frames.
struct Stereo {
    explicit Stereo(double seconds);
    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
    // Adds a sample at frame `frame`; with `wrap` a frame past the end lands at the start,
    // so a loop's tails ring into its beginning.
    void add(std::int64_t frame, float left, float right, bool wrap = false);
    // Scales the whole buffer so its loudest sample is `peak`.
    void normalise(float peak);
    // Short linear fades at both ends against clicks (not for loops).
    void fadeEdges(double seconds);
    // Both of the above: a finished one-shot sound.
    void finish(float peak, double fadeSeconds) {
        normalise(peak);
        fadeEdges(fadeSeconds);
    }
    std::vector<float> samples;
};

// Frequency of a MIDI note number (69 = A 440).
double noteFrequency(double note);

// 0 at t <= 0, rising over `attack` seconds, then falling exponentially with time constant `decay`.
double pluck(double t, double attack, double decay);
// A raised-cosine bump over [0, length]: symmetric, so it sounds the same backward.
double swell(double t, double length);

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed) : mState(seed) {}
    float next();

private:
    std::uint32_t mState;
};

// A state-variable band-pass whose centre can move per sample.
class BandPass {
public:
    explicit BandPass(double q) : mDamping(1.0 / q) {}
    float process(float input, double centre);

private:
    double mDamping;
    double mLow = 0.0, mBand = 0.0;
};

// A one-pole low-pass that takes the hiss off noise.
class LowPass {
public:
    explicit LowPass(double cutoff) : mCoefficient(1.0 - std::exp(-2.0 * kPi * cutoff / kRate)) {}
    float process(float input);

private:
    double mCoefficient;
    double mState = 0.0;
};

// A struck tone: partials at ratios of the base frequency, each with its own level and decay.
struct Partial {
    double ratio, level, decay;
};
void addStruck(Stereo& out, double start, double frequency, const std::vector<Partial>& partials, double level,
               double pan, double length);

// One sound file a generator writes: its path below the output folder and its recipe.
struct Recipe {
    const char* file;
    Stereo (*make)();
};
// The main of a sound generator: `tool OUTPUT_DIR` writes every recipe there as OGG Vorbis,
// making folders as needed. 0 on success, 1 on a failed write, 2 on bad arguments.
int writeRecipes(int argc, char** argv, const char* toolName, const Recipe* recipes, std::size_t count);
template <std::size_t N>
int writeRecipes(int argc, char** argv, const char* toolName, const Recipe (&recipes)[N]) {
    return writeRecipes(argc, argv, toolName, recipes, N);
}

} // namespace sfxgen
