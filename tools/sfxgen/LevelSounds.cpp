/*
 * Builds each sound by layering voices into a silent stereo buffer of fixed length: noise bursts
 * and gliding sines from the helpers here, struck tones from addStruck. Layer levels matter only
 * against one another, because finish rescales the mix to its peak and then fades both ends, so it
 * has to follow the last layer. Noise seeds are constants, which keeps a recipe repeatable from
 * run to run.
 */
#include "LevelSounds.h"

#include <cmath>

namespace sfxgen {

namespace {

// Band-passed noise under an envelope: scuffs, slides and thuds.
void addNoiseBurst(Stereo& out, double start, double seconds, double centre, double q, double attack, double decay,
                   double level, std::uint32_t seed) {
    Noise noise(seed);
    // Each channel filters its own draws from the shared noise, with the right centre 2% higher,
    // so the burst sounds wide instead of mono.
    BandPass left(q), right(q);
    const auto first = static_cast<std::int64_t>(start * kRate);
    const auto count = static_cast<std::int64_t>(seconds * kRate);
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const auto envelope = static_cast<float>(level * pluck(t, attack, decay));
        out.add(first + i, envelope * left.process(noise.next(), centre),
                envelope * right.process(noise.next(), centre * 1.02));
    }
}

// A sine whose pitch glides from `from` to `to` Hz.
void addGlide(Stereo& out, double start, double seconds, double from, double to, double level, double attack,
              double decay) {
    const auto first = static_cast<std::int64_t>(start * kRate);
    const auto count = static_cast<std::int64_t>(seconds * kRate);
    double phase = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Phase is summed per sample because the pitch moves; frequency times t would bend the
        // glide. The path is geometric, so both ends must be above zero: from 300 to 1200 Hz,
        // halfway is 600, not 750.
        phase += 2.0 * kPi * (from * std::pow(to / from, t / seconds)) / kRate;
        const auto value = static_cast<float>(level * pluck(t, attack, decay) * std::sin(phase));
        out.add(first + i, value, value);
    }
}

const std::vector<Partial> kBell{{1.0, 1.0, 0.5}, {2.0, 0.35, 0.3}, {3.01, 0.18, 0.18}, {4.2, 0.08, 0.1}};

} // namespace

Stereo playerStep() {
    Stereo out(0.12);
    addNoiseBurst(out, 0.0, 0.12, 900.0, 1.8, 0.003, 0.025, 0.8, 71u);
    addGlide(out, 0.0, 0.08, 180.0, 120.0, 0.35, 0.002, 0.02);
    out.finish(0.35f, 0.003);
    return out;
}

Stereo boxPush() {
    // Wood scraping over stone, a little rough.
    Stereo out(0.3);
    Noise grain(83u);
    BandPass left(3.0), right(3.0);
    for (std::int64_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The half sine reaches zero at 0.28 s and the clamp holds it there, where it would
        // otherwise turn negative. The 31 Hz wobble moves the gain between 0.6 and 1.0.
        const double envelope = std::sin(kPi * std::min(1.0, t / 0.28)) * (0.8 + 0.2 * std::sin(2.0 * kPi * 31.0 * t));
        const double centre = 420.0 + 160.0 * t;
        out.add(i, static_cast<float>(envelope) * left.process(grain.next(), centre),
                static_cast<float>(envelope) * right.process(grain.next(), centre * 1.05));
    }
    addGlide(out, 0.0, 0.25, 110.0, 90.0, 0.25, 0.01, 0.1);
    out.finish(0.45f, 0.004);
    return out;
}

Stereo boxDrop() {
    // A hollow thump as the box settles into the hole.
    Stereo out(0.5);
    addGlide(out, 0.0, 0.45, 140.0, 55.0, 0.9, 0.002, 0.12);
    addNoiseBurst(out, 0.0, 0.2, 300.0, 1.2, 0.001, 0.04, 0.6, 97u);
    addStruck(out, 0.01, 220.0, {{1.0, 1.0, 0.08}, {2.7, 0.3, 0.04}}, 0.25, 0.0, 0.2);
    out.finish(0.6f, 0.004);
    return out;
}

Stereo portalPass() {
    // A shimmer that rises and swings across: the passage.
    Stereo out(0.6);
    for (int k = 0; k < 5; ++k) {
        const double start = 0.03 * k;
        // Pan runs from -0.8 to 0.8 over the five notes. The last starts at 0.12 s and ends at
        // 0.57 s, inside the buffer.
        const double pan = -0.8 + 0.4 * k;
        addStruck(out, start, noteFrequency(79 + 3 * k), kBell, 0.3, pan, 0.45);
    }
    addGlide(out, 0.0, 0.5, 300.0, 1200.0, 0.2, 0.08, 0.2);
    out.finish(0.5f, 0.004);
    return out;
}

namespace {

// The leaves sliding, then the knock as they stop.
Stereo doorMotion(double seconds, double slideCentre, double slideAttack, double slideDecay, std::uint32_t seed,
                  double knockAt, double knockFrequency, double knockLevel, float peak) {
    Stereo out(seconds);
    addNoiseBurst(out, 0.0, seconds - 0.1, slideCentre, 2.0, slideAttack, slideDecay, 0.6, seed);
    // The knock lasts 0.13 s, so knockAt must leave that much room: opening uses 0.32 + 0.13 =
    // 0.45 s, its whole buffer.
    addStruck(out, knockAt, knockFrequency, {{1.0, 1.0, 0.07}, {2.3, 0.3, 0.035}}, knockLevel, 0.0, 0.13);
    out.finish(peak, 0.004);
    return out;
}

} // namespace

Stereo doorOpen() {
    return doorMotion(0.45, 700.0, 0.05, 0.15, 113u, 0.32, 180.0, 0.5, 0.45f);
}

Stereo doorClose() {
    return doorMotion(0.4, 500.0, 0.03, 0.1, 127u, 0.24, 130.0, 0.7, 0.5f);
}

Stereo goalReached() {
    // An upward arpeggio: C6, E6, G6.
    Stereo out(0.9);
    const int notes[3] = {84, 88, 91};
    for (int k = 0; k < 3; ++k)
        addStruck(out, 0.08 * k, noteFrequency(notes[k]), kBell, 0.4, -0.2 + 0.2 * k, 0.8);
    // The last note would end at 0.96 s; add drops what lies past 0.9 s, and this fade brings the
    // cut end down to zero.
    out.finish(0.5f, 0.003);
    return out;
}

Stereo endPoint() {
    // A soft major chord that rings out.
    Stereo out(1.6);
    const int notes[4] = {60, 64, 67, 72};
    for (int k = 0; k < 4; ++k)
        addStruck(out, 0.02 * k, noteFrequency(notes[k]), {{1.0, 1.0, 0.9}, {2.0, 0.25, 0.5}, {3.0, 0.1, 0.3}}, 0.3,
                  -0.3 + 0.2 * k, 1.55);
    out.finish(0.45f, 0.01);
    return out;
}

} // namespace sfxgen
