/*
 * Mixes voices into an interleaved buffer and writes the finished sounds to disk. Callers shape
 * samples with the envelopes, noise and filters and sum them through Stereo::add; writeRecipes
 * then runs each recipe and encodes its buffer. Noise and the filters carry state from call to
 * call, so each filter needs one call per frame, in frame order, and its own instance per channel.
 */
#include "Synth.h"

#include "platform/FileSystem.h"
#include "platform/audio/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace sfxgen {

Stereo::Stereo(double seconds) : samples(static_cast<std::size_t>(seconds * kRate) * 2, 0.0f) {}

void Stereo::add(std::int64_t frame, float left, float right, bool wrap) {
    const std::int64_t count = frames();
    // The remainder keeps the sign of a negative frame, hence the second step: with 100 frames, -5
    // gives -5, then 95. The buffer must not be empty here.
    if (wrap)
        frame = ((frame % count) + count) % count;
    // Dropping outside frames lets a voice run past the end without the caller trimming it.
    if (frame < 0 || frame >= count)
        return;
    samples[static_cast<std::size_t>(frame) * 2] += left;
    samples[static_cast<std::size_t>(frame) * 2 + 1] += right;
}

void Stereo::normalise(float peak) {
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    // A silent buffer stays as it is, which avoids dividing by zero.
    if (loudest > 0.0f)
        for (float& s : samples)
            s *= peak / loudest;
}

void Stereo::fadeEdges(double seconds) {
    // Capping at half the buffer keeps the two ramps from overlapping and fading a frame twice.
    const auto fade = std::min<std::int64_t>(static_cast<std::int64_t>(seconds * kRate), frames() / 2);
    for (std::int64_t i = 0; i < fade; ++i) {
        const float gain = static_cast<float>(i) / static_cast<float>(fade);
        const auto head = static_cast<std::size_t>(i) * 2;
        const auto tail = static_cast<std::size_t>(frames() - 1 - i) * 2;
        for (std::size_t c = 0; c < 2; ++c) {
            samples[head + c] *= gain;
            samples[tail + c] *= gain;
        }
    }
}

double noteFrequency(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

double pluck(double t, double attack, double decay) {
    if (t <= 0.0)
        return 0.0;
    // The decay already runs during the rise, so the peak stays below 1: with attack 0.05 and
    // decay 0.15, the value at 0.05 s is about 0.72.
    const double rise = t < attack ? std::sin(0.5 * kPi * t / attack) : 1.0;
    return rise * std::exp(-t / decay);
}

double swell(double t, double length) {
    if (t <= 0.0 || t >= length)
        return 0.0;
    return 0.5 - 0.5 * std::cos(2.0 * kPi * t / length);
}

// The seed must not be zero, since shifts and xors would keep the state at zero for good.
float Noise::next() {
    // xorshift32: cheap, and the same numbers on every build.
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return static_cast<float>(mState) / 2147483648.0f - 1.0f;
}

float LowPass::process(float input) {
    mState += mCoefficient * (input - mState);
    return static_cast<float>(mState);
}

float BandPass::process(float input, double centre) {
    // The cap of 7350 Hz keeps f at or below 1; larger steps can make this feedback loop unstable.
    const double f = 2.0 * std::sin(kPi * std::min(centre, kRate / 6.0) / kRate);
    // Order matters: high uses the previous state, band the new high, and low the new band.
    const double high = input - mLow - mDamping * mBand;
    mBand += f * high;
    mLow += f * mBand;
    return static_cast<float>(mBand);
}

void addStruck(Stereo& out, double start, double frequency, const std::vector<Partial>& partials, double level,
               double pan, double length) {
    const auto first = static_cast<std::int64_t>(start * kRate);
    const auto count = static_cast<std::int64_t>(length * kRate);
    // Panning only lowers the far side: pan 0.4 gives left 0.6 and right 1.0 of the level. Keep
    // pan within -1 to 1, or the far gain turns negative.
    const auto left = static_cast<float>(level * std::min(1.0, 1.0 - pan));
    const auto right = static_cast<float>(level * std::min(1.0, 1.0 + pan));
    // The last 40 ms fade out, so a tone cut at its length ends without a click.
    const double release = std::min(0.04, length / 2);
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = 0.0;
        for (const Partial& p : partials)
            value += p.level * pluck(t, 0.002, p.decay) * std::sin(2.0 * kPi * frequency * p.ratio * t);
        value *= std::min(1.0, (length - t) / release);
        out.add(first + i, static_cast<float>(value) * left, static_cast<float>(value) * right);
    }
}

int writeRecipes(int argc, char** argv, const char* toolName, const Recipe* recipes, std::size_t count) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", toolName);
        return 2;
    }
    const std::string root = argv[1];
    for (std::size_t i = 0; i < count; ++i) {
        const std::string path = root + "/" + recipes[i].file;
        // The path has at least the slash added above, so rfind finds one; a recipe file may name
        // subfolders.
        const std::string folder = path.substr(0, path.rfind('/'));
        if (!platform::createDirectories(folder)) {
            std::fprintf(stderr, "Cannot make folder %s\n", folder.c_str());
            return 1;
        }
        // The first failure ends the run, and files already written stay.
        const Stereo sound = recipes[i].make();
        if (!platform::writeSoundFile(path, sound.samples.data(), sound.frames(), 2, kRate,
                                      platform::SoundFileFormat::OggVorbis))
            return 1;
    }
    return 0;
}

} // namespace sfxgen
