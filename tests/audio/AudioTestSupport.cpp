/*
 * Builds short tones as files and plays them through a sound system without a device, so that
 * tests can compare exact samples. A test loads a tone, starts it and then asks for frames, and
 * the mix moves on only by as many as were asked for.
 */
#include "AudioTestSupport.h"

#include "platform/audio/SoundFile.h"

namespace audiotest {

std::vector<float> ramp(int frames) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(0.01f * static_cast<float>(i + 1));
    return samples;
}

std::string writeTone(const testkit::TempDir& folder, const std::string& name, const std::vector<float>& samples,
                      int channels, int rate) {
    const std::string path = folder.file(name);
    // The writer takes frames, not samples: 8 interleaved samples in 2 channels are 4 frames.
    platform::writeSoundFile(path, samples.data(), static_cast<std::int64_t>(samples.size()) / channels, channels,
                             rate, platform::SoundFileFormat::WavFloat);
    return path;
}

void MixFixture::SetUp() {
    ASSERT_EQ(FMOD::System_Create(&system), FMOD::FMOD_OK);
    ASSERT_EQ(system->init(32, FMOD::FMOD_INIT_NO_DEVICE, nullptr), FMOD::FMOD_OK);
    ASSERT_EQ(system->outputRate(), 44100);
}

void MixFixture::TearDown() {
    // TearDown also runs when SetUp failed, and then the system may still be null.
    if (system)
        system->release();
}

FMOD::Sound* MixFixture::load(const std::vector<float>& samples, FMOD::Mode mode, int channels, int rate) {
    // The counter gives each tone its own file name, so a later load in the same test does not
    // overwrite an earlier file.
    const std::string path = writeTone(folder, "tone" + std::to_string(toneCount++) + ".wav", samples, channels, rate);
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(path.c_str(), mode, nullptr, &sound), FMOD::FMOD_OK);
    return sound;
}

FMOD::Channel* MixFixture::start(FMOD::Sound* sound) {
    FMOD::Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(sound, nullptr, false, &channel), FMOD::FMOD_OK);
    system->update();
    return channel;
}

std::vector<float> MixFixture::mix(int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    system->mix(out.data(), frames);
    return out;
}

std::vector<float> MixFixture::mixLeft(int frames) {
    const std::vector<float> both = mix(frames);
    std::vector<float> left;
    // Left samples sit at the even places, so a step of 2 skips the right ones.
    for (std::size_t i = 0; i < both.size(); i += 2)
        left.push_back(both[i]);
    return left;
}

} // namespace audiotest
