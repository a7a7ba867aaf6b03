#include "PlateSounds.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace objectsfx {

using sfxgen::kPi;
using sfxgen::kRate;
using sfxgen::Stereo;

namespace {

// A sine whose pitch settles from `from` to `to` Hz with time constant `settle`: the slab's
// body knocked into motion. A touch of second harmonic lets it read on small speakers.
void addSettlingTone(Stereo& out, double start, double seconds, double from, double to, double settle,
                     double attack, double decay, double level) {
    const auto first = static_cast<std::int64_t>(start * kRate);
    const auto count = static_cast<std::int64_t>(seconds * kRate);
    // The tail fades over its last 20 ms: cut where it still sounds, it clicked.
    const double release = std::min(0.02, seconds / 2.0);
    double phase = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2.0 * kPi * (to + (from - to) * std::exp(-t / settle)) / kRate;
        const double body = std::sin(phase) + 0.25 * std::sin(2.0 * phase);
        const double tail = std::min(1.0, (seconds - t) / release);
        const auto value = static_cast<float>(level * sfxgen::pluck(t, attack, decay) * tail * body);
        out.add(first + i, value, value);
    }
}

// A very short band of noise, its top softened: the click of stone on stone.
void addClick(Stereo& out, double start, double centre, double decay, double level, std::uint32_t seed) {
    sfxgen::Noise noise(seed);
    sfxgen::BandPass band(1.4);
    sfxgen::LowPass soft(5000.0);
    const auto first = static_cast<std::int64_t>(start * kRate);
    const auto count = static_cast<std::int64_t>(decay * 12.0 * kRate);
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const float grain = soft.process(band.process(noise.next(), centre));
        const auto value = static_cast<float>(level * sfxgen::pluck(t, 0.0004, decay)) * grain;
        out.add(first + i, value, value);
    }
}

// One partial of the chime: its level peaks at the sound's middle and falls off the same way on
// both sides, and its left and right copies sit a hair apart in pitch for a slow shimmer.
struct ChimePartial {
    double ratio, level, spread;
};

} // namespace

Stereo plateDown() {
    Stereo out(0.26);
    addSettlingTone(out, 0.0, 0.24, 200.0, 85.0, 0.025, 0.0015, 0.05, 1.0);
    sfxgen::addStruck(out, 0.0, 150.0, {{1.0, 1.0, 0.04}, {2.4, 0.35, 0.02}, {3.9, 0.15, 0.012}}, 0.35, 0.0, 0.2);
    addClick(out, 0.0, 1800.0, 0.004, 0.35, 211u);
    out.finish(0.55f, 0.003);
    return out;
}

Stereo plateUp() {
    // Higher, quicker and quieter than the press, the pitch rising as the slab springs back.
    Stereo out(0.18);
    addSettlingTone(out, 0.0, 0.16, 230.0, 330.0, 0.015, 0.002, 0.03, 0.6);
    addClick(out, 0.0, 2800.0, 0.003, 0.3, 223u);
    sfxgen::addStruck(out, 0.012, 520.0, {{1.0, 1.0, 0.035}, {2.7, 0.25, 0.015}}, 0.25, 0.1, 0.15);
    out.finish(0.4f, 0.003);
    return out;
}

Stereo plateRing() {
    // Every partial is an odd function of the time from the middle frame, so the whole sound
    // played backward is itself negated: the same chime either way. A struck bell's sharp start
    // would turn into a swell cut off dead; here the peak is a rounded point instead.
    const double base = sfxgen::noteFrequency(81);  // A5
    const std::vector<ChimePartial> partials{{0.5, 0.18, 0.30},  {1.0, 1.0, 0.17},   {2.0, 0.4, 0.10},
                                             {3.0, 0.12, 0.06},  {4.16, 0.1, 0.04},  {5.43, 0.05, 0.025}};
    const double detune = 0.0008;
    const double rounding = 0.008;
    Stereo out(0.9);
    const std::int64_t frames = out.frames();
    const double middle = static_cast<double>(frames - 1) / 2.0;
    const double length = static_cast<double>(frames - 1) / kRate;
    for (std::int64_t i = 0; i < frames; ++i) {
        const double d = (static_cast<double>(i) - middle) / kRate;
        const double distance = std::sqrt(d * d + rounding * rounding) - rounding;
        const double window = sfxgen::swell(static_cast<double>(i) / kRate, length);
        double left = 0.0, right = 0.0;
        for (const ChimePartial& p : partials) {
            const double level = p.level * std::exp(-distance / p.spread) * window;
            const double frequency = base * p.ratio;
            left += level * std::sin(2.0 * kPi * frequency * (1.0 - detune) * d);
            right += level * std::sin(2.0 * kPi * frequency * (1.0 + detune) * d);
        }
        out.add(i, static_cast<float>(left), static_cast<float>(right));
    }
    out.normalise(0.5f);
    return out;
}

} // namespace objectsfx
