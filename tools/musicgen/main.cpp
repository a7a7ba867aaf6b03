// fernwick-musicgen OUTPUT_DIR: synthesizes the level music, the level's reaction sounds and
// the scenery props' calls into OGG Vorbis under OUTPUT_DIR (the game's "assets/sound/"). The music loops are
// palindromes of symmetric swells, so a track played backward, as it is while time runs
// back, sounds as right as forward.
#include "Synth.h"

#include <string>
#include <vector>

namespace {

using sfxgen::Stereo;
using sfxgen::kPi;
using sfxgen::kRate;

// A soft chord tone that swells in and out over `length`, the same both ways in time.
void addSwell(Stereo& out, double start, double length, double note, double level, double pan) {
    const double frequency = sfxgen::noteFrequency(note);
    const auto first = static_cast<std::int64_t>(start * kRate);
    const auto frames = static_cast<std::int64_t>(length * kRate);
    for (std::int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double phase = 2.0 * kPi * frequency * t;
        const double voice = std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
        const double sample = voice * sfxgen::swell(t, length) * level;
        out.add(first + i, static_cast<float>(sample * (1.0 - pan)), static_cast<float>(sample * (1.0 + pan)), true);
    }
}

// Slot 0: chords that rise to the middle of the loop and fall back through the same chords.
Stereo levelTheme() {
    const double beat = 1.0;
    const std::vector<std::vector<double>> chords = {
        {57, 64, 69}, {60, 64, 67}, {62, 65, 69}, {64, 67, 71}, {62, 65, 69}, {60, 64, 67}};
    Stereo out(beat * static_cast<double>(chords.size()) * 2.0);
    for (std::size_t i = 0; i < chords.size(); ++i)
        for (std::size_t v = 0; v < chords[i].size(); ++v)
            addSwell(out, beat * 2.0 * static_cast<double>(i), beat * 2.6, chords[i][v], 0.22,
                     (static_cast<double>(v) - 1.0) * 0.3);
    // A bell-like sparkle of symmetric bumps, laid out as a palindrome.
    const std::vector<double> sparkle = {76, 79, 81, 83, 81, 79};
    for (std::size_t i = 0; i < sparkle.size(); ++i)
        addSwell(out, beat * (2.0 * static_cast<double>(i) + 0.7), 0.6, sparkle[i], 0.08, 0.4);
    out.normalise(0.5f);
    return out;
}

// Slot 1: a bed of wind, filtered noise under a slow symmetric swell.
Stereo levelAmbience() {
    const double seconds = 8.0;
    Stereo out(seconds);
    sfxgen::Noise noise(7);
    sfxgen::BandPass left(2.0), right(2.0);
    for (std::int64_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double centre = 500.0 + 300.0 * std::sin(2.0 * kPi * t / seconds);
        const double level = 0.5 + 0.5 * std::sin(kPi * t / seconds);
        out.add(i, static_cast<float>(left.process(noise.next(), centre) * level),
                static_cast<float>(right.process(noise.next(), centre * 1.1) * level));
    }
    out.normalise(0.25f);
    return out;
}

// A dull bump against a wall.
Stereo invalidBump() {
    Stereo out(0.35);
    sfxgen::addStruck(out, 0.0, 110.0, {{1.0, 1.0, 0.08}, {1.5, 0.4, 0.05}, {2.1, 0.2, 0.03}}, 0.8, 0.0, 0.35);
    out.finish(0.6f, 0.005);
    return out;
}

// The idle sounds: a fan's flutter, a scratch and a short call.
Stereo fanFlutter() {
    Stereo out(0.8);
    sfxgen::Noise noise(11);
    sfxgen::LowPass soften(2500.0);
    for (std::int64_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double flutter = 0.5 + 0.5 * std::sin(2.0 * kPi * 14.0 * t);
        const float sample = soften.process(noise.next()) * static_cast<float>(flutter * sfxgen::swell(t, 0.8));
        out.add(i, sample, sample);
    }
    out.finish(0.4f, 0.01);
    return out;
}

Stereo scratch() {
    Stereo out(0.6);
    sfxgen::Noise noise(23);
    sfxgen::BandPass band(4.0);
    for (std::int64_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double strokes = std::fmod(t * 6.0, 1.0) < 0.6 ? 1.0 : 0.1;
        const float sample = band.process(noise.next(), 2500.0 + 800.0 * std::sin(2.0 * kPi * 6.0 * t)) *
                             static_cast<float>(strokes);
        out.add(i, sample, sample);
    }
    out.finish(0.4f, 0.01);
    return out;
}

Stereo attention() {
    Stereo out(0.7);
    for (int i = 0; i < 2; ++i)
        sfxgen::addStruck(out, 0.18 * i, sfxgen::noteFrequency(76 + 3 * i), {{1.0, 1.0, 0.25}, {2.0, 0.3, 0.12}}, 0.5,
                          0.0, 0.5);
    out.finish(0.45f, 0.005);
    return out;
}

// The frog prop's call: two soft croaks, a low tone pulsed by its own throat flutter.
Stereo frogCall() {
    Stereo out(0.6);
    for (int croak = 0; croak < 2; ++croak) {
        const double start = 0.22 * croak, length = 0.16;
        const double frequency = croak == 0 ? 190.0 : 170.0;
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(length * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double phase = 2.0 * kPi * frequency * t;
            const double voice = std::sin(phase) + 0.4 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase);
            const double flutter = 0.55 + 0.45 * std::sin(2.0 * kPi * 38.0 * t);
            const double sample = voice * flutter * sfxgen::swell(t, length) * 0.5;
            out.add(static_cast<std::int64_t>(start * kRate) + i, static_cast<float>(sample * 0.9),
                    static_cast<float>(sample * 1.1));
        }
    }
    out.finish(0.35f, 0.01);
    return out;
}

// The fish prop's call: a bubble's rising "bloop" and a smaller one after it.
Stereo fishBubble() {
    Stereo out(0.5);
    const struct {
        double start, length, from, to, level;
    } bubbles[] = {{0.0, 0.14, 360.0, 820.0, 0.6}, {0.2, 0.1, 520.0, 1100.0, 0.35}};
    for (const auto& bubble : bubbles) {
        double phase = 0.0;
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(bubble.length * kRate); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double rise = t / bubble.length;
            phase += 2.0 * kPi * (bubble.from + (bubble.to - bubble.from) * rise * rise) / kRate;
            const double sample = std::sin(phase) * sfxgen::pluck(t, 0.008, bubble.length * 0.35) * bubble.level;
            out.add(static_cast<std::int64_t>(bubble.start * kRate) + i, static_cast<float>(sample * 1.1),
                    static_cast<float>(sample * 0.9));
        }
    }
    out.finish(0.3f, 0.005);
    return out;
}

// The test scene's music: a rising four-note figure over two seconds, so it is heard to run
// backward when the test player walks left or down.
Stereo testLoop() {
    Stereo out(2.0);
    const int notes[] = {60, 64, 67, 72, 60, 64, 67, 72};
    for (int i = 0; i < 8; ++i)
        sfxgen::addStruck(out, 0.25 * i, sfxgen::noteFrequency(notes[i]), {{1.0, 1.0, 0.25}, {2.0, 0.3, 0.12}}, 0.5,
                          0.0, 0.5);
    out.finish(0.45f, 0.005);
    return out;
}

const sfxgen::Recipe kRecipes[] = {
    {"Music/Level_Theme.ogg", levelTheme},     {"Music/Level_Ambience.ogg", levelAmbience},
    {"Level/Invalid_Bump.ogg", invalidBump},   {"Level/Idle_Fan.ogg", fanFlutter},
    {"Level/Idle_Scratch.ogg", scratch},       {"Level/Idle_Attention.ogg", attention},
    {"Level/Prop_Frog.ogg", frogCall},         {"Level/Prop_Fish.ogg", fishBubble},
    {"TestBGM1.ogg", testLoop},
};

} // namespace

int main(int argc, char** argv) {
    return sfxgen::writeRecipes(argc, argv, "fernwick-musicgen", kRecipes);
}
