// Decoding and encoding through libsndfile.
#include "platform/audio/SoundFile.h"

#include "platform/FileSystem.h"

#include <sndfile.h>

#include <cstdio>

namespace platform {

namespace {

// Closes the file on every path out.
struct SndFileCloser {
    SNDFILE* file;
    ~SndFileCloser() {
        if (file)
            sf_close(file);
    }
};

} // namespace

// Nothing is written to data until a read has given frames, so on NotFound or Bad the caller's
// data keeps what it held before.
SoundFileStatus readSoundFile(const std::string& path, SoundData& data) {
    const std::string native = normalisePath(path);
    // A failed sf_open does not say by itself whether the file is missing or unreadable as sound,
    // so both path checks come first and let the caller tell NotFound from Bad.
    if (!pathExists(native))
        return SoundFileStatus::NotFound;
    if (isDirectory(native))
        return SoundFileStatus::Bad;

    // libsndfile expects a zero format field when it opens a file for reading, and fills in the
    // rest from the file's header.
    SF_INFO info{};
    SndFileCloser file{sf_open(native.c_str(), SFM_READ, &info)};
    if (!file.file || info.channels < 1 || info.samplerate <= 0 || info.frames <= 0)
        return SoundFileStatus::Bad;

    const auto fileChannels = static_cast<std::size_t>(info.channels);
    std::vector<float> raw(static_cast<std::size_t>(info.frames) * fileChannels);
    // The count is in frames, not samples, and can fall short of the header's figure, so
    // everything below is sized by got rather than by info.frames.
    const sf_count_t got = sf_readf_float(file.file, raw.data(), info.frames);
    if (got <= 0)
        return SoundFileStatus::Bad;

    const int keep = info.channels >= 2 ? 2 : 1;
    data.channels = keep;
    data.sampleRate = info.samplerate;
    data.frames = got;
    data.samples.resize(static_cast<std::size_t>(got) * static_cast<std::size_t>(keep));
    // Frames are fileChannels apart in raw but keep apart in samples: with 6 channels, the right
    // sample of frame 2 is read from raw[13] and lands in samples[5].
    for (std::size_t frame = 0; frame < static_cast<std::size_t>(got); ++frame)
        for (std::size_t c = 0; c < static_cast<std::size_t>(keep); ++c)
            data.samples[frame * static_cast<std::size_t>(keep) + c] = raw[frame * fileChannels + c];
    return SoundFileStatus::Ok;
}

bool writeSoundFile(const std::string& path, const float* samples, std::int64_t frames, int channels,
                    int sampleRate, SoundFileFormat format, double quality) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = format == SoundFileFormat::OggVorbis ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS)
                                                       : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::string native = normalisePath(path);
    SndFileCloser file{sf_open(native.c_str(), SFM_WRITE, &info)};
    if (!file.file) {
        // There is no handle after a failed open; sf_strerror takes null for that case and
        // describes the open's error.
        std::fprintf(stderr, "Cannot write sound file %s: %s\n", native.c_str(), sf_strerror(nullptr));
        return false;
    }
    // The encoder takes its quality only before the first audio is written, so this has to stay
    // ahead of the write.
    if (format == SoundFileFormat::OggVorbis)
        sf_command(file.file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    if (sf_writef_float(file.file, samples, frames) != frames) {
        std::fprintf(stderr, "Cannot write sound file %s: %s\n", native.c_str(), sf_strerror(file.file));
        return false;
    }
    return true;
}

} // namespace platform
