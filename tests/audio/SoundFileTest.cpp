// Opening sound files: the results that tell a missing file from a bad one, and OGG Vorbis
// written and read back.
#include "AudioTestSupport.h"

#include "platform/audio/SoundFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>


namespace audiotest {
namespace {

// A path that exists but yields no frames counts as bad, whatever the reason: text, no bytes, a
// valid header without samples, or a folder. Not found is kept for a path where nothing exists.
// Sounds and streams must give the same results.
TEST_F(MixFixture, CreateSoundTellsMissingFromBadFiles) {
    folder.write("text.ogg", "this is not a sound file at all");
    folder.write("empty.wav", "");
    const std::string silent = audiotest::writeTone(folder, "silent.wav", {});
    std::filesystem::create_directories(folder.file("folder.ogg"));
    struct Case {
        std::string path;
        Result expected;
    };
    const std::vector<Case> cases{
        {folder.file("missing.ogg"), FMOD_ERR_FILE_NOTFOUND},
        {folder.file("text.ogg"), FMOD_ERR_FILE_BAD},
        {folder.file("empty.wav"), FMOD_ERR_FILE_BAD},
        {silent, FMOD_ERR_FILE_BAD},  // a valid file of no frames
        {folder.file("folder.ogg"), FMOD_ERR_FILE_BAD},
    };
    for (const Case& c : cases) {
        Sound* sound = reinterpret_cast<Sound*>(this);  // must be overwritten with null
        EXPECT_EQ(system->createSound(c.path.c_str(), FMOD_DEFAULT, nullptr, &sound), c.expected) << c.path;
        EXPECT_EQ(sound, nullptr) << c.path;
        EXPECT_EQ(system->createStream(c.path.c_str(), FMOD_DEFAULT, nullptr, &sound), c.expected) << c.path;
    }
}

// The file is written with forward slashes and opened with backslashes. Where a backslash is an
// ordinary character in a name, this opens only if the name is translated first.
TEST_F(MixFixture, BackslashesInANameAreFolderSeparators) {
    std::filesystem::create_directories(folder.file("sound"));
    audiotest::writeTone(folder, "sound/a.wav", audiotest::ramp(4));
    const std::string windowsStyle = folder.path() + "\\sound\\a.wav";
    Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(windowsStyle.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
}

// Writes a quarter of a second, 11025 frames of a 440 Hz sine at half scale, and reads it back.
TEST_F(MixFixture, OggVorbisRoundTripKeepsTheTone) {
    constexpr int kRate = 44100;
    constexpr int kFrames = kRate / 4;
    std::vector<float> tone;
    for (int i = 0; i < kFrames; ++i)
        tone.push_back(0.5f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / kRate));
    const std::string path = folder.file("tone.ogg");
    ASSERT_TRUE(platform::writeSoundFile(path, tone.data(), kFrames, 1, kRate, platform::SoundFileFormat::OggVorbis));

    platform::SoundData data;
    ASSERT_EQ(platform::readSoundFile(path, data), platform::SoundFileStatus::Ok);
    EXPECT_EQ(data.channels, 1);
    EXPECT_EQ(data.sampleRate, kRate);
    // The length may differ by up to 441 frames, a hundredth of a second.
    EXPECT_NEAR(static_cast<double>(data.frames), kFrames, kRate / 100);
    float peak = 0.0f;
    double error = 0.0;
    // The shorter length bounds the loop, so neither list is read past its end. With one channel a
    // sample index is also a frame index.
    const auto compared = static_cast<std::size_t>(std::min<std::int64_t>(data.frames, kFrames));
    for (std::size_t i = 0; i < compared; ++i) {
        peak = std::max(peak, std::fabs(data.samples[i]));
        error += std::fabs(data.samples[i] - tone[i]);
    }
    EXPECT_NEAR(peak, 0.5f, 0.05f);
    // The sine's mean absolute value is about 0.32, so a wave out of place would miss this limit
    // by far.
    EXPECT_LT(error / static_cast<double>(compared), 0.02);  // lossy, but the same wave in place

    Sound* sound = nullptr;
    EXPECT_EQ(system->createStream(path.c_str(), FMOD_LOOP_NORMAL, nullptr, &sound), FMOD_OK);
}

} // namespace
} // namespace audiotest
