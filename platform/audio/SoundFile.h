// Sound files over libsndfile: decoding WAV and OGG Vorbis into float frames for the mixer,
// and writing frames out (the sound generator makes the game's sounds with it; tests make
// their test tones with it).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct SoundData {
    std::vector<float> samples;  // interleaved frames of `channels` samples
    std::int64_t frames = 0;
    int channels = 0;            // 1 or 2: wider files are cut to their first two
    int sampleRate = 0;
};

enum class SoundFileStatus { Ok, NotFound, Bad };

// Decodes the whole file; a '\' in the path is taken as '/'. Bad covers anything that exists
// but gives no frames (not a sound, truncated, empty, a folder).
SoundFileStatus readSoundFile(const std::string& path, SoundData& data);

enum class SoundFileFormat {
    WavFloat,   // 32-bit float WAV: keeps the samples exactly
    OggVorbis,  // quality 0..1 applies
};

// Writes `frames` interleaved frames; false (with one line on standard error) on failure.
bool writeSoundFile(const std::string& path, const float* samples, std::int64_t frames, int channels,
                    int sampleRate, SoundFileFormat format, double quality = 0.6);

} // namespace platform
