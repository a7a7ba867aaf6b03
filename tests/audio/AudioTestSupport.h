// Shared by the audio tests: short test tones written as float WAV (so every sample survives
// exactly) and a system that mixes only when the test asks.
#pragma once
#include "kit/TestKit.h"
#include "platform/audio/Fmod.h"

#include <string>
#include <vector>

namespace audiotest {

// The sound system's names, for tests written inside this namespace (a plain using-directive
// would clash with the game's own Sound class).
using FMOD::Channel;
using FMOD::ChannelGroup;
using FMOD::Mode;
using FMOD::Result;
using FMOD::Sound;
using FMOD::System;
using FMOD::FMOD_DEFAULT;
using FMOD::FMOD_LOOP_NORMAL;
using FMOD::FMOD_LOOP_OFF;
using FMOD::FMOD_OK;
using FMOD::FMOD_ERR_CHANNEL_ALLOC;
using FMOD::FMOD_ERR_FILE_BAD;
using FMOD::FMOD_ERR_FILE_NOTFOUND;
using FMOD::FMOD_ERR_INVALID_HANDLE;
using FMOD::FMOD_ERR_UNINITIALIZED;
using FMOD::FMOD_INIT_NORMAL;
using FMOD::System_Create;

// A mono ramp 0.01, 0.02, ... : every frame differs, so a misplaced read shows.
std::vector<float> ramp(int frames);

// Writes interleaved samples as a float WAV under the folder and returns its path.
std::string writeTone(const testkit::TempDir& folder, const std::string& name, const std::vector<float>& samples,
                      int channels = 1, int rate = 44100);

// A system of 32 channels with no device, at 44100 frames per second.
class MixFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FMOD::Sound* load(const std::vector<float>& samples, FMOD::Mode mode = FMOD::FMOD_DEFAULT, int channels = 1,
                      int rate = 44100);
    // Starts the sound and makes it audible, as the frame's update does.
    FMOD::Channel* start(FMOD::Sound* sound);
    // The next `frames` frames of the mix, interleaved left/right.
    std::vector<float> mix(int frames);
    // The left samples of the next `frames` frames.
    std::vector<float> mixLeft(int frames);

    testkit::TempDir folder;
    FMOD::System* system = nullptr;
    int toneCount = 0;
};

} // namespace audiotest
