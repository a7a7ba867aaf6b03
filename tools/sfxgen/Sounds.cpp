#include "Sounds.h"

#include <cmath>

namespace sfxgen {

namespace {

// Soft mallet: a round fundamental with two quick overtones.
const std::vector<Partial> kMallet{{1.0, 1.0, 0.14}, {2.76, 0.22, 0.06}, {5.4, 0.08, 0.025}};

// Paper sliding: band-passed noise whose centre moves from `from` to `to` Hz, with a little
// grain from slow random amplitude changes.
void addRustle(Stereo& out, double seconds, double from, double to, std::uint32_t seed) {
    Noise noise(seed);
    Noise grain(seed * 7u + 1u);
    BandPass left(2.5), right(2.5);
    LowPass softLeft(4500.0), softRight(4500.0);
    const auto count = static_cast<std::int64_t>(seconds * kRate);
    float texture = 1.0f;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        if (i % 400 == 0)
            texture = 0.75f + 0.25f * grain.next();
        const double centre = from * std::pow(to / from, t);
        const double envelope = std::sin(kPi * std::pow(t, 0.7)) * texture;
        const float l = softLeft.process(left.process(noise.next(), centre));
        const float r = softRight.process(right.process(noise.next(), centre * 1.03));
        out.add(i, static_cast<float>(envelope) * l * 0.5f, static_cast<float>(envelope) * r * 0.5f);
    }
}

// A short, soft knock whose pitch sinks a little: the scroll's rod settling.
void addKnock(Stereo& out, double start, double frequency, double level) {
    const auto first = static_cast<std::int64_t>(start * kRate);
    double phase = 0.0;
    for (std::int64_t i = 0; i < kRate / 8; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2.0 * kPi * frequency * (1.0 - 0.3 * std::min(1.0, t / 0.08)) / kRate;
        const auto value = static_cast<float>(level * pluck(t, 0.003, 0.035) * std::sin(phase));
        out.add(first + i, value, value);
    }
}

// Paper sliding from one brightness to another, then the rod's knock.
struct ScrollMotion {
    double seconds, rustleSeconds, rustleFrom, rustleTo;
    std::uint32_t seed;
    double knockAt, knockFrequency, knockLevel;
};

Stereo scroll(const ScrollMotion& m) {
    Stereo out(m.seconds);
    addRustle(out, m.rustleSeconds, m.rustleFrom, m.rustleTo, m.seed);
    addKnock(out, m.knockAt, m.knockFrequency, m.knockLevel);
    out.finish(0.6f, 0.004);
    return out;
}

} // namespace

Stereo scrollOpen() {
    return scroll({0.55, 0.42, 500.0, 2600.0, 11u, 0.40, 330.0, 0.35});
}

Stereo scrollClose() {
    return scroll({0.5, 0.36, 2600.0, 450.0, 23u, 0.33, 150.0, 0.6});
}

Stereo buttonPressed() {
    Stereo out(0.1);
    Noise noise(5u);
    BandPass tick(1.5);
    double phase = 0.0;
    for (std::int64_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += 2.0 * kPi * (1300.0 - 400.0 * std::min(1.0, t / 0.03)) / kRate;
        double value = 0.8 * pluck(t, 0.001, 0.018) * std::sin(phase);
        value += 0.3 * pluck(t, 0.0005, 0.003) * tick.process(noise.next(), 3500.0);
        out.add(i, static_cast<float>(value), static_cast<float>(value));
    }
    out.finish(0.5f, 0.002);
    return out;
}

Stereo fanOpen() {
    Stereo out(0.45);
    addRustle(out, 0.3, 1200.0, 2200.0, 37u);
    // Seven ribs flick open, each sooner and a little higher than the last, sweeping left to right.
    double start = 0.02;
    double gap = 0.055;
    Noise noise(41u);
    for (int rib = 0; rib < 7; ++rib) {
        const double pan = -0.6 + 0.2 * rib;
        addStruck(out, start, 1800.0 + 140.0 * rib, {{1.0, 1.0, 0.012}, {2.3, 0.4, 0.006}}, 0.35, pan, 0.05);
        BandPass snap(3.0);
        const auto first = static_cast<std::int64_t>(start * kRate);
        for (std::int64_t i = 0; i < kRate / 100; ++i) {
            const auto value = static_cast<float>(0.3 * pluck(static_cast<double>(i) / kRate, 0.0005, 0.003)) *
                               snap.process(noise.next(), 4000.0);
            out.add(first + i, value * static_cast<float>(1.0 - pan), value * static_cast<float>(1.0 + pan));
        }
        start += gap;
        gap *= 0.82;
    }
    out.finish(0.55f, 0.003);
    return out;
}

Stereo mainMenuSelect() {
    Stereo out(0.45);
    addStruck(out, 0.0, noteFrequency(81), kMallet, 0.6, -0.1, 0.38);  // A5
    addStruck(out, 0.07, noteFrequency(88), kMallet, 0.5, 0.1, 0.38);  // E6
    out.finish(0.5f, 0.002);
    return out;
}

Stereo pauseMenuSelect() {
    Stereo out(0.3);
    addStruck(out, 0.0, noteFrequency(74), kMallet, 0.6, 0.0, 0.3);  // D5
    out.finish(0.45f, 0.002);
    return out;
}

Stereo splashLogo() {
    Stereo out(1.8);
    const std::vector<Partial> bell{{1.0, 1.0, 0.9}, {2.0, 0.35, 0.5}, {3.01, 0.15, 0.3}, {4.2, 0.06, 0.15}};
    addStruck(out, 0.0, noteFrequency(72), bell, 0.45, -0.25, 1.2);   // C5
    addStruck(out, 0.14, noteFrequency(76), bell, 0.4, 0.0, 1.2);    // E5
    addStruck(out, 0.28, noteFrequency(79), bell, 0.45, 0.25, 1.4);  // G5
    addStruck(out, 0.28, noteFrequency(84), kMallet, 0.2, 0.0, 0.8);  // C6 on top
    addRustle(out, 0.9, 3000.0, 6000.0, 53u);
    out.finish(0.55f, 0.004);
    return out;
}

Stereo menuMusic() {
    constexpr double kBeat = 0.75;  // 80 beats a minute
    constexpr double kBar = 4 * kBeat;
    Stereo out(4 * kBar);

    // One bar each: Fmaj7, G6, Em7, Am7, voiced around middle C, with the root an octave down.
    const std::vector<std::vector<int>> chords{{53, 57, 60, 64}, {55, 59, 62, 64}, {52, 55, 59, 62}, {57, 60, 64, 67}};
    const std::vector<int> roots{41, 43, 40, 45};
    struct Note {
        int pitch;
        double beat, beats;  // start and length in beats from the loop's start
    };
    const std::vector<Note> melody{{81, 0, 1.5}, {79, 1.5, 1}, {76, 2.5, 1.5}, {74, 4, 2},   {76, 6, 1},
                                   {79, 7, 1},   {79, 8, 1.5}, {76, 9.5, 1},  {74, 10.5, 1.5}, {72, 12, 2},
                                   {76, 14, 1},  {74, 15, 1}};

    // A voice is a swell of a few harmonics; it may start before the loop or ring past its end,
    // and wraps, so the seam is as smooth as the middle.
    auto addVoice = [&](double start, double length, double frequency, double level, double pan,
                        const std::vector<double>& harmonics, double detune) {
        const auto first = static_cast<std::int64_t>(std::floor(start * kRate));
        const auto count = static_cast<std::int64_t>(length * kRate);
        const double gainLeft = level * std::min(1.0, 1.0 - pan);
        const double gainRight = level * std::min(1.0, 1.0 + pan);
        for (std::int64_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double envelope = swell(t, length);
            double left = 0.0, right = 0.0;
            for (std::size_t h = 0; h < harmonics.size(); ++h) {
                const double k = static_cast<double>(h + 1);
                left += harmonics[h] * std::sin(2.0 * kPi * frequency * k * (1.0 - detune) * t);
                right += harmonics[h] * std::sin(2.0 * kPi * frequency * k * (1.0 + detune) * t);
            }
            out.add(first + i, static_cast<float>(envelope * gainLeft * left),
                    static_cast<float>(envelope * gainRight * right), true);
        }
    };

    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const double start = static_cast<double>(bar) * kBar - 0.35 * kBar;  // overlaps its neighbours
        for (int pitch : chords[bar])
            addVoice(start, 1.7 * kBar, noteFrequency(pitch), 0.09, 0.0, {1.0, 0.25, 0.08}, 0.0012);
        for (int half = 0; half < 2; ++half)
            addVoice(static_cast<double>(bar) * kBar + half * 2 * kBeat - 0.25 * kBeat, 2.5 * kBeat,
                     noteFrequency(roots[bar]), 0.22, 0.0, {1.0, 0.35}, 0.0);
    }
    for (std::size_t i = 0; i < melody.size(); ++i) {
        const Note& note = melody[i];
        const double pan = (i % 2 == 0) ? -0.3 : 0.3;
        addVoice(note.beat * kBeat - 0.15 * kBeat, (note.beats + 0.6) * kBeat, noteFrequency(note.pitch), 0.16,
                 pan, {1.0, 0.3, 0.12, 0.05}, 0.0008);
    }
    out.normalise(0.6f);
    return out;
}

} // namespace sfxgen
