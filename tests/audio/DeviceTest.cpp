// The real device path: SDL's dummy driver, and a driver that cannot open, where the game must
// go on silent after one line and channels still run through in real time.
#include "AudioTestSupport.h"

#include "platform/Clock.h"

#include <algorithm>


namespace audiotest {
namespace {

// Calls update every few milliseconds until the channel ends or the time runs out.
bool endsWithin(System* system, Channel* channel, double seconds) {
    const std::int64_t deadline =
        platform::performanceCounter() + static_cast<std::int64_t>(seconds * static_cast<double>(platform::performanceFrequency()));
    while (platform::performanceCounter() < deadline) {
        system->update();
        bool playing = true;
        channel->isPlaying(&playing);
        if (!playing)
            return true;
        platform::sleepNanoseconds(5'000'000);
    }
    return false;
}

struct DeviceCase {
    const char* driver;
    bool expectDiagnostic;
};

class Device : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(Device, ShortSoundPlaysThroughAndLoopKeepsGoing) {
    const DeviceCase& c = GetParam();
    testkit::TempDir folder;
    testkit::ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    System* system = nullptr;
    ASSERT_EQ(System_Create(&system), FMOD_OK);
    ::testing::internal::CaptureStderr();
    const Result result = system->init(32, FMOD_INIT_NORMAL, nullptr);
    const std::string diagnostics = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, FMOD_OK);
    if (c.expectDiagnostic) {
        EXPECT_EQ(std::count(diagnostics.begin(), diagnostics.end(), '\n'), 1) << diagnostics;
        EXPECT_NE(diagnostics.find("Audio: no sound device"), std::string::npos) << diagnostics;
    } else {
        EXPECT_EQ(diagnostics, "");
    }
    EXPECT_GT(system->outputRate(), 0);

    // 50 ms once, and the same looped: the first ends on its own, the second does not.
    const std::string path = audiotest::writeTone(folder, "short.wav", std::vector<float>(2205, 0.1f));
    Sound* once = nullptr;
    Sound* looped = nullptr;
    ASSERT_EQ(system->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &once), FMOD_OK);
    ASSERT_EQ(system->createSound(path.c_str(), FMOD_LOOP_NORMAL, nullptr, &looped), FMOD_OK);
    Channel* onceChannel = nullptr;
    Channel* loopChannel = nullptr;
    system->playSound(once, nullptr, false, &onceChannel);
    system->playSound(looped, nullptr, false, &loopChannel);
    EXPECT_TRUE(endsWithin(system, onceChannel, 5.0));
    bool playing = false;
    loopChannel->isPlaying(&playing);
    EXPECT_TRUE(playing);

    EXPECT_EQ(system->close(), FMOD_OK);
    loopChannel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    EXPECT_EQ(system->release(), FMOD_OK);
}

INSTANTIATE_TEST_SUITE_P(Audio, Device,
                         ::testing::Values(DeviceCase{"dummy", false}, DeviceCase{"no-such-driver", true}),
                         [](const ::testing::TestParamInfo<DeviceCase>& param) {
                             return std::string(param.param.expectDiagnostic ? "NoDeviceGoesOnSilent" : "DummyDriver");
                         });

} // namespace
} // namespace audiotest
