// The software mixer, read sample by sample: direction, pitch, looping, pan, volume, mute,
// pause and the channel limit.
#include "AudioTestSupport.h"

#include <cmath>


namespace audiotest {
namespace {

// Compared with == in rampAt, which is exact because the tables store this very constant. Real
// positions are 0 or above, so no frame of a ramp can be mistaken for it.
constexpr float kSilence = -1.0f;  // marks a frame where nothing plays

// The value that the ramp gives at a (possibly fractional) frame position.
float rampAt(float position) {
    // Frame 0 is worth 0.01 and not 0, so hearing the first frame differs from hearing nothing. A
    // fractional position gives the linear blend of its neighbours: 2.5 gives 0.035, halfway
    // between 0.03 and 0.04.
    return position == kSilence ? 0.0f : 0.01f * (position + 1.0f);
}

// One run of an eight-frame ramp. The length of positions also sets how many output frames are
// mixed, so a row has to list each frame up to the moment at which playingAfter is checked.
struct PlaybackCase {
    const char* name;
    Mode mode;
    float pitch;
    int fileRate;
    // With 0 the direction is turned before a single frame has been mixed.
    int framesBeforeReverse;  // -1: never reversed
    std::vector<float> positions;  // the frame of the ramp heard at each output frame
    bool playingAfter;
};

class Playback : public MixFixture, public ::testing::WithParamInterface<PlaybackCase> {};

// Mixes in up to two parts, before and after the reversal, and joins them into one list that is
// compared with the table. The play position has to carry over from one mix call to the next for
// the joined list to match.
TEST_P(Playback, HearsTheRampAtTheExpectedPositions) {
    const PlaybackCase& c = GetParam();
    Sound* sound = load(ramp(8), c.mode, 1, c.fileRate);
    Channel* channel = start(sound);
    ASSERT_NE(channel, nullptr);
    channel->setPitch(c.pitch);

    std::vector<float> heard;
    const int total = static_cast<int>(c.positions.size());
    if (c.framesBeforeReverse >= 0) {
        heard = mixLeft(c.framesBeforeReverse);
        // Reversed the way the game does it: minus the absolute value of the present frequency.
        float frequency = 0.0f;
        channel->getFrequency(&frequency);
        // The magnitude is kept and the sign alone changes, so the speed survives the turn: the
        // double pitch row goes 0, 2 and then 4, 2, 0.
        channel->setFrequency(-std::fabs(frequency));
    }
    // Mixes what is left of the total, so heard ends up with exactly total entries and the index
    // below stays in range. For nine positions with three mixed before the turn, six remain.
    const std::vector<float> rest = mixLeft(total - static_cast<int>(heard.size()));
    heard.insert(heard.end(), rest.begin(), rest.end());

    for (int i = 0; i < total; ++i)
        EXPECT_NEAR(heard[static_cast<std::size_t>(i)], rampAt(c.positions[static_cast<std::size_t>(i)]), 1e-6f)
            << "frame " << i;
    // Starts as the opposite of the expected answer, so a call that left it unwritten would fail
    // the check.
    bool playing = !c.playingAfter;
    channel->isPlaying(&playing);
    EXPECT_EQ(playing, c.playingAfter);
}

const float S = kSilence;

// At pitch 1 a 44100 Hz file moves one frame per output frame; a 22050 Hz file moves half a frame,
// as pitch 0.5 does. A reversal starts from the frame that was due next: after 0, 1, 2 the cursor
// is at 3, so 3 is heard and then 2. Going backward, a loop steps from 0 to 7, while a sound
// played once ends after 0. Six outputs at half pitch use up three of the eight frames, which is
// why that row is still playing.
INSTANTIATE_TEST_SUITE_P(
    Mixer, Playback,
    ::testing::Values(
        PlaybackCase{"Forward", FMOD_DEFAULT, 1.0f, 44100, -1, {0, 1, 2, 3, 4, 5, 6, 7, S, S}, false},
        PlaybackCase{"ForwardLoopWraps", FMOD_LOOP_NORMAL, 1.0f, 44100, -1, {0, 1, 2, 3, 4, 5, 6, 7, 0, 1}, true},
        PlaybackCase{"BackwardFromWhereItIs", FMOD_DEFAULT, 1.0f, 44100, 3, {0, 1, 2, 3, 2, 1, 0, S, S}, false},
        PlaybackCase{"BackwardLoopWrapsPastStart", FMOD_LOOP_NORMAL, 1.0f, 44100, 2, {0, 1, 2, 1, 0, 7, 6, 5, 4},
                     true},
        PlaybackCase{"BackwardLoopFromTheStart", FMOD_LOOP_NORMAL, 1.0f, 44100, 0, {0, 7, 6, 5}, true},
        PlaybackCase{"BackwardOnceStopsAtStart", FMOD_DEFAULT, 1.0f, 44100, 0, {0, S, S}, false},
        PlaybackCase{"DoublePitch", FMOD_DEFAULT, 2.0f, 44100, -1, {0, 2, 4, 6, S}, false},
        PlaybackCase{"HalfPitchInterpolates", FMOD_DEFAULT, 0.5f, 44100, -1, {0, 0.5f, 1, 1.5f, 2, 2.5f}, true},
        PlaybackCase{"HalfRateFileInterpolates", FMOD_DEFAULT, 1.0f, 22050, -1, {0, 0.5f, 1, 1.5f, 2}, true},
        PlaybackCase{"BackwardAtDoublePitch", FMOD_DEFAULT, 2.0f, 44100, 2, {0, 2, 4, 2, 0, S}, false}),
    [](const ::testing::TestParamInfo<PlaybackCase>& param) { return std::string(param.param.name); });

// A pan and volume pair with the gains they should give. The gains already include the volume, so
// they are the whole factor applied to the source sample.
struct PanCase {
    float pan;
    float volume;
    float left;   // gain heard on the left
    float right;
};

class Panning : public MixFixture, public ::testing::WithParamInterface<PanCase> {};

// Pan lowers the side it moves away from and leaves the other at the full volume. Pan -0.5 at
// volume 0.5 gives 0.5 on the left and 0.5 * 0.5 = 0.25 on the right. The centre keeps both sides
// at full gain, and a pan of 3 acts like 1.
TEST_P(Panning, ScalesEachSide) {
    const PanCase& c = GetParam();
    Channel* channel = start(load({0.5f, 0.5f, 0.5f, 0.5f}));
    channel->setPan(c.pan);
    channel->setVolume(c.volume);
    // The output is interleaved, left then right, so the first two values are the two sides of
    // frame 0.
    const std::vector<float> out = mix(2);
    EXPECT_NEAR(out[0], 0.5f * c.left, 1e-6f);
    EXPECT_NEAR(out[1], 0.5f * c.right, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Mixer, Panning,
                         ::testing::Values(PanCase{0.0f, 1.0f, 1.0f, 1.0f}, PanCase{-1.0f, 1.0f, 1.0f, 0.0f},
                                           PanCase{1.0f, 1.0f, 0.0f, 1.0f}, PanCase{0.5f, 1.0f, 0.5f, 1.0f},
                                           PanCase{-0.5f, 0.5f, 0.5f, 0.25f}, PanCase{3.0f, 1.0f, 0.0f, 1.0f},
                                           PanCase{0.0f, 0.0f, 0.0f, 0.0f}));

// Four samples in two channels are two frames. The third mixed frame is past the end and must be
// silent on both sides.
TEST_F(MixFixture, StereoSoundKeepsItsSides) {
    start(load({0.1f, -0.2f, 0.3f, -0.4f}, FMOD_DEFAULT, 2));
    const std::vector<float> out = mix(3);
    const std::vector<float> expected{0.1f, -0.2f, 0.3f, -0.4f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
}

// The four muted frames use up positions 0 to 3, so the first frame after the mute is position 4.
// A mute that stopped time would give position 0 there.
TEST_F(MixFixture, MasterMuteSilencesWhileTimeRuns) {
    Channel* channel = start(load(ramp(8)));
    ChannelGroup* master = nullptr;
    ASSERT_EQ(system->getMasterChannelGroup(&master), FMOD_OK);
    master->setMute(true);
    for (float sample : mix(4))
        EXPECT_EQ(sample, 0.0f);
    master->setMute(false);
    EXPECT_NEAR(mixLeft(1)[0], rampAt(4), 1e-6f);  // it went on playing under the mute
    bool muted = true;
    master->getMute(&muted);
    EXPECT_FALSE(muted);
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

// Two frames are heard, three pass in the pause, and the next one is position 2. This is where
// pause differs from the master mute, which lets the position run on.
TEST_F(MixFixture, PauseHoldsThePosition) {
    Channel* channel = start(load(ramp(8)));
    mix(2);
    channel->setPaused(true);
    bool paused = false;
    channel->getPaused(&paused);
    EXPECT_TRUE(paused);
    for (float sample : mix(3))
        EXPECT_EQ(sample, 0.0f);
    channel->setPaused(false);
    EXPECT_NEAR(mixLeft(1)[0], rampAt(2), 1e-6f);
}

// Each sound is loaded with the opposite of the mode then set on its channel, so the result shows
// that the channel's mode wins. Five frames are more than the two the ramp holds, enough for the
// one without a loop to end.
TEST_F(MixFixture, ModeSetOnTheChannelDecidesLooping) {
    Channel* once = start(load(ramp(2), FMOD_LOOP_NORMAL));
    once->setMode(FMOD_LOOP_OFF);
    Channel* looped = start(load(ramp(2)));
    looped->setMode(FMOD_LOOP_NORMAL);
    mix(5);
    // One flag serves both checks: the first call has to turn it false and the second has to turn
    // it true again, so neither passes without a write.
    bool playing = true;
    once->isPlaying(&playing);
    EXPECT_FALSE(playing);
    looped->isPlaying(&playing);
    EXPECT_TRUE(playing);
}

// Calls playSound directly and mixes before any update. The channel reports that it plays at once,
// yet the first mix is silent and does not use up a frame: after the update the sound begins at
// position 0, with the volume set in between.
TEST_F(MixFixture, NewChannelIsHeardFromTheNextUpdate) {
    Sound* sound = load(ramp(8));
    Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(sound, nullptr, false, &channel), FMOD_OK);
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);
    channel->setVolume(0.5f);  // lands before the first sample is heard
    EXPECT_EQ(mixLeft(1)[0], 0.0f);
    system->update();
    EXPECT_NEAR(mixLeft(1)[0], 0.5f * rampAt(0), 1e-6f);
}

// The same sound runs on two channels at once. The first frame sums to 0.3 + 0.3 = 0.6; the second
// would be 1.2 and is held at 1.0, a limit that can be compared exactly.
TEST_F(MixFixture, ChannelsAddUpAndTheSumIsClipped) {
    Sound* sound = load({0.3f, 0.6f});
    start(sound);
    start(sound);
    const std::vector<float> out = mixLeft(2);
    EXPECT_NEAR(out[0], 0.6f, 1e-6f);
    EXPECT_EQ(out[1], 1.0f);
}

// The pointer stays usable as a handle after the stop. isPlaying still succeeds and answers false,
// while the other calls made here, a second stop among them, return the invalid handle error.
TEST_F(MixFixture, EndedChannelReportsAnInvalidHandle) {
    Channel* channel = start(load(ramp(8), FMOD_LOOP_NORMAL));
    ASSERT_EQ(channel->stop(), FMOD_OK);
    bool playing = true;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    EXPECT_FALSE(playing);
    // Set to a value other than 0 to show that the failing call writes 0 into it.
    float frequency = 1.0f;
    EXPECT_EQ(channel->getFrequency(&frequency), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(frequency, 0.0f);
    EXPECT_EQ(channel->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(channel->stop(), FMOD_ERR_INVALID_HANDLE);
    for (float sample : mix(2))
        EXPECT_EQ(sample, 0.0f);
}

// The sound loops, so none of the 32 channels ends by itself and frees a place. Stopping one makes
// room for exactly the start that was refused before.
TEST_F(MixFixture, ChannelLimitRefusesAStartWithoutAChannel) {
    Sound* sound = load(ramp(8), FMOD_LOOP_NORMAL);
    std::vector<Channel*> channels;
    for (int i = 0; i < 32; ++i)
        channels.push_back(start(sound));
    Channel* extra = reinterpret_cast<Channel*>(&channels);  // must be overwritten with null
    EXPECT_EQ(system->playSound(sound, nullptr, false, &extra), FMOD_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(extra, nullptr);

    channels[5]->stop();
    Channel* again = nullptr;
    EXPECT_EQ(system->playSound(sound, nullptr, false, &again), FMOD_OK);
    EXPECT_NE(again, channels[5]);  // a fresh handle: the stopped one stays ended
    bool playing = true;
    channels[5]->isPlaying(&playing);
    EXPECT_FALSE(playing);
}

// The channel loops, so the release is the one thing here that can end it. Its pointer is still
// asked afterwards and answers that nothing plays.
TEST_F(MixFixture, ReleasingASoundEndsItsChannels) {
    Sound* sound = load(ramp(8), FMOD_LOOP_NORMAL);
    Channel* channel = start(sound);
    ASSERT_EQ(sound->release(), FMOD_OK);
    bool playing = true;
    channel->isPlaying(&playing);
    EXPECT_FALSE(playing);
    for (float sample : mix(2))
        EXPECT_EQ(sample, 0.0f);
}

// Two sounds made from one path must not depend on each other's lifetime, and the path must not
// bind later sounds to an old decode. The second take has six frames where the first had four, so
// frame 5 would be silent if the old take were served.
TEST_F(MixFixture, OneFileDecodedOnceServesEverySoundUntilItChanges) {
    const std::string path = writeTone(folder, "shared.wav", ramp(4));
    Sound* first = nullptr;
    Sound* second = nullptr;
    ASSERT_EQ(system->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &first), FMOD_OK);
    ASSERT_EQ(system->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &second), FMOD_OK);
    // The first one freed, the other still plays the whole file.
    ASSERT_EQ(first->release(), FMOD_OK);
    start(second);
    const std::vector<float> heard = mixLeft(4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(heard[static_cast<std::size_t>(i)], rampAt(static_cast<float>(i)), 1e-6f);
    // A new take of the file (another length) is decoded afresh.
    writeTone(folder, "shared.wav", std::vector<float>(6, 0.5f));
    Sound* third = nullptr;
    ASSERT_EQ(system->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &third), FMOD_OK);
    start(third);
    const std::vector<float> both = mixLeft(6);
    EXPECT_NEAR(both[5], 0.5f, 1e-6f);  // the old take has ended by then: only the new one sounds
}

// Decoded ahead on a worker thread: the sound is the file's, runs backward as one decoded at
// once, and a take changed after the prefetch is decoded afresh.
TEST_F(MixFixture, APrefetchedFileIsTheFilesOwnTakeAndRunsBackward) {
    const std::string path = writeTone(folder, "ahead.wav", ramp(6));
    ASSERT_EQ(system->prefetchSound(path.c_str()), FMOD_OK);
    Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_OK);
    Channel* channel = start(sound);
    const std::vector<float> forward = mixLeft(3);
    // Minus the file's own rate means one frame back per output frame. Three frames have been
    // heard, so the turn begins at position 3.
    channel->setFrequency(-44100.0f);
    const std::vector<float> backward = mixLeft(3);
    const float expected[6] = {rampAt(0), rampAt(1), rampAt(2), rampAt(3), rampAt(2), rampAt(1)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(forward[static_cast<std::size_t>(i)], expected[i], 1e-6f) << "frame " << i;
        EXPECT_NEAR(backward[static_cast<std::size_t>(i)], expected[3 + i], 1e-6f) << "frame " << 3 + i;
    }
    // The backward run still has position 0 to play. Left running, it would add 0.01 to the first
    // frame of the newest take checked below.
    channel->stop();

    // The three takes differ in both length and level. If the prefetched one of five frames were
    // used, the last loop would hear 0.25 and then silence.
    writeTone(folder, "ahead.wav", std::vector<float>(5, 0.25f));
    ASSERT_EQ(system->prefetchSound(path.c_str()), FMOD_OK);
    writeTone(folder, "ahead.wav", std::vector<float>(7, 0.5f));  // changed again before the load
    Sound* newest = nullptr;
    ASSERT_EQ(system->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &newest), FMOD_OK);
    start(newest);
    for (float sample : mixLeft(7))
        EXPECT_NEAR(sample, 0.5f, 1e-6f);  // all seven frames of the newest take
}

// A missing file is reported by the prefetch itself. A file that exists but cannot be decoded is
// accepted there, and its error comes out when createSound asks for the result.
TEST_F(MixFixture, APrefetchOfAMissingOrBrokenFileChangesNothing) {
    EXPECT_EQ(system->prefetchSound(folder.file("none.ogg").c_str()), FMOD_ERR_FILE_NOTFOUND);
    folder.write("broken.ogg", "not a sound");
    const std::string broken = folder.file("broken.ogg");
    EXPECT_EQ(system->prefetchSound(broken.c_str()), FMOD_OK);
    Sound* sound = nullptr;
    EXPECT_EQ(system->createSound(broken.c_str(), FMOD_DEFAULT, nullptr, &sound), FMOD_ERR_FILE_BAD);
    EXPECT_EQ(sound, nullptr);
    // Released with a decode still running: it is waited for, nothing is left behind.
    const std::string path = writeTone(folder, "pending.wav", ramp(4));
    EXPECT_EQ(system->prefetchSound(path.c_str()), FMOD_OK);
}

// Covers both ends of the system's life: one closed after use and one created but not yet
// initialised. Both answer with the same error, and a refused playSound leaves the channel null.
TEST_F(MixFixture, CallsBeforeInitAndAfterCloseAreRefused) {
    Sound* sound = load(ramp(8));
    system->close();
    Channel* channel = nullptr;
    EXPECT_EQ(system->playSound(sound, nullptr, false, &channel), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(channel, nullptr);
    System* fresh = nullptr;
    System_Create(&fresh);
    Sound* none = nullptr;
    EXPECT_EQ(fresh->createSound("x.ogg", FMOD_DEFAULT, nullptr, &none), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(fresh->update(), FMOD_ERR_UNINITIALIZED);
    // Release works on a system that was never initialised; this test created it and so has to
    // free it.
    fresh->release();
}

} // namespace
} // namespace audiotest
