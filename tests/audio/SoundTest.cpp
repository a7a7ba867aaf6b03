// The game's sound objects over the sound system: the volume rules, starts and channels,
// loading and its messages, unloading, the master mute and the property table.
#include "AudioTestSupport.h"

#include "audio/AudioSettings.h"
#include "audio/AudioSystem.h"
#include "audio/Sound.h"
#include "audio/StreamingSound.h"
#include "data/DataElement.h"
#include "data/ObjectReader.h"
#include "data/TypeRegistry.h"
#include "gameplay/objects/Goal.h"
#include "graphics/ResourceCache.h"

#include <filesystem>
#include <memory>

namespace {

using audiotest::ramp;
using audiotest::writeTone;

// Gives each test an audio system without an output device, so sound advances just as far as
// mixLeft asks and the samples can be checked exactly. The system and its settings are globals,
// shared with the code under test.
class SoundFixture : public ::testing::Test {
protected:
    // The settings are copied before the system is created and before a test changes a volume. If
    // the creation fails, the fatal assertion keeps the test body from running.
    void SetUp() override {
        saved = gAudioSettings;
        ASSERT_TRUE(createAudioSystem(FMOD::FMOD_INIT_NO_DEVICE));
        // Loading turns a ".wav" name into ".ogg", so the file needs the latter to be found. The
        // reader goes by the content, and float WAV data keeps the ramp's values where a lossy
        // format would not.
        tone = writeTone(folder, "tone.ogg", ramp(8));  // float WAV data under an ".ogg" name
    }
    void TearDown() override {
        // The system goes first; then the two volumes are put back, since these globals would
        // otherwise carry over into the next test.
        closeAudioSystem();
        gAudioSettings.mMusicVolume = saved.mMusicVolume;
        gAudioSettings.mSfxVolume = saved.mSfxVolume;
    }

    // Reads the volume from the channel, after all scaling, as opposed to the sound's own mVolume.
    // The sound must have been started, because mChannel is used without a check.
    float channelVolume(const SoundBase& sound) const {
        float volume = -1.0f;
        sound.mChannel->getVolume(&volume);
        return volume;
    }
    // Updates first, because a new start is not heard until an update. The mix is interleaved
    // stereo, so every second value is the left side. Each call moves the playing sounds on by the
    // given number of frames.
    std::vector<float> mixLeft(int frames) {
        updateAudioSystem();
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        gAudioSettings.mFmodSystem->mix(out.data(), frames);
        std::vector<float> left;
        for (std::size_t i = 0; i < out.size(); i += 2)
            left.push_back(out[i]);
        return left;
    }
    // Asks a channel directly, which lets a test follow one that its sound no longer points to. An
    // ended channel leaves or makes the answer false.
    static bool playing(FMOD::Channel* channel) {
        bool answer = false;
        channel->isPlaying(&answer);
        return answer;
    }

    AudioSettings saved;
    testkit::TempDir folder;
    std::string tone;
};

// The settings and the argument of one start, with the two volumes that result. They differ
// because the channel gets the scaled value and the sound keeps the unscaled one.
struct VolumeCase {
    const char* name;
    bool isMusic;
    float musicVolume, sfxVolume;
    float playVolume;     // argument of play
    float channel;        // channel volume after the start
    float storedAfter;    // own volume after the start
};

class VolumeRules : public SoundFixture, public ::testing::WithParamInterface<VolumeCase> {};

// A sound's own volume is 0.5 until one is given. A play volume above zero replaces it; zero or
// less starts with the stored one. The channel then gets it times the volume of its kind: music at
// 0.8 with music volume 0.5 plays at 0.4, while 0.8 stays stored. An effect at its stored 0.5 with
// effects volume 0.25 plays at 0.125.
TEST_P(VolumeRules, StartMultipliesMasterOwnAndKindVolume) {
    const VolumeCase& c = GetParam();
    gAudioSettings.mMusicVolume = c.musicVolume;
    gAudioSettings.mSfxVolume = c.sfxVolume;
    Sound sound(tone, 0, c.isMusic);
    sound.load();
    ASSERT_TRUE(sound.play(c.playVolume, false));
    EXPECT_FLOAT_EQ(channelVolume(sound), c.channel);
    EXPECT_FLOAT_EQ(sound.mVolume, c.storedAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Sound, VolumeRules,
    ::testing::Values(VolumeCase{"ZeroPlaysAtStoredVolume", false, 1.0f, 1.0f, 0.0f, 0.5f, 0.5f},
                      VolumeCase{"GivenVolumeIsKept", false, 1.0f, 1.0f, 0.8f, 0.8f, 0.8f},
                      VolumeCase{"MusicTakesMusicVolume", true, 0.5f, 1.0f, 0.8f, 0.4f, 0.8f},
                      VolumeCase{"EffectTakesEffectsVolume", false, 0.5f, 1.0f, 0.8f, 0.8f, 0.8f},
                      VolumeCase{"EffectsVolumeScalesStoredVolume", false, 1.0f, 0.25f, 0.0f, 0.125f, 0.5f},
                      VolumeCase{"NegativeVolumePlaysAtStoredVolume", true, 0.5f, 1.0f, -1.0f, 0.25f, 0.5f}),
    [](const ::testing::TestParamInfo<VolumeCase>& param) { return std::string(param.param.name); });

// The global volume is read when a start or setVolume computes the channel's volume, so changing
// the setting alone leaves the channel at 0.8. Setting 0.6 afterwards gives 0.6 * 0.5 = 0.3 on the
// channel, and the sound stores the plain 0.6.
TEST_F(SoundFixture, SettingsReachAPlayingChannelOnlyWhenItsVolumeIsSetAgain) {
    Sound music(tone, FMOD::FMOD_LOOP_NORMAL, true);
    music.load();
    music.play(0.8f, true);
    gAudioSettings.mMusicVolume = 0.5f;
    EXPECT_FLOAT_EQ(channelVolume(music), 0.8f);
    music.setVolume(0.6f);
    EXPECT_FLOAT_EQ(channelVolume(music), 0.3f);
    EXPECT_FLOAT_EQ(music.mVolume, 0.6f);
}

// The loop argument of play decides, not the mode the sound was made with. At pitch 2 the eight
// frames last four output frames, so six output frames show the wrap when looping and run past the
// end when not.
TEST_F(SoundFixture, PlayAppliesPitchAndLoop) {
    Sound sound(tone);
    sound.mPitch = 2.0f;
    sound.load();
    ASSERT_TRUE(sound.play(1.0f, true));
    EXPECT_TRUE(sound.mSoundLoop);
    const std::vector<float> heard = mixLeft(6);
    const std::vector<float> expected{0.01f, 0.03f, 0.05f, 0.07f, 0.01f, 0.03f};  // every other frame, wrapping
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(heard[i], expected[i], 1e-6f) << i;
    EXPECT_TRUE(sound.isPlaying());

    // The looped channel of the first start still runs. isPlaying follows the newest one, which
    // has ended after six frames, and keeps its answer in mLastIsPlaying.
    ASSERT_TRUE(sound.play(1.0f, false));
    EXPECT_FALSE(sound.mSoundLoop);
    mixLeft(6);
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_FALSE(sound.mLastIsPlaying);
}

// Each start takes a new channel and overwrites mChannel. The sound can then stop or query just
// the newest; the earlier loop goes on and is reached here through the saved pointer.
TEST_F(SoundFixture, SecondStartLeavesTheFirstPlayingOutOfReach) {
    Sound sound(tone, FMOD::FMOD_LOOP_NORMAL);
    sound.load();
    sound.play(0.0f, true);
    FMOD::Channel* first = sound.mChannel;
    sound.play(0.0f, true);
    ASSERT_NE(sound.mChannel, first);
    sound.mChannel->stop();
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_TRUE(playing(first));
}

// Looped starts fill all 32 channels. A refused start must leave the sound's state as it was: the
// volume 0.7 and the loop flag false that were passed in are not stored.
TEST_F(SoundFixture, StartWithoutAFreeChannelFails) {
    Sound sound(tone, FMOD::FMOD_LOOP_NORMAL);
    sound.load();
    for (int i = 0; i < 32; ++i)
        ASSERT_TRUE(sound.play(0.0f, true));
    FMOD::Channel* last = sound.mChannel;
    EXPECT_FALSE(sound.play(0.7f, false));
    EXPECT_EQ(sound.mChannel, last);  // still the one that plays
    EXPECT_TRUE(sound.mSoundLoop);    // nothing was set
    EXPECT_FLOAT_EQ(sound.mVolume, 0.5f);
}

// There is no music.wav on disk, so the first row loads only if the name is rewritten before the
// file is opened. The message for a missing file names the rewritten path, directly after the text
// with no space between.
TEST_F(SoundFixture, LoadRewritesWavNamesAndReportsFailures) {
    writeTone(folder, "music.ogg", ramp(8));
    folder.write("broken.ogg", "not sound data");
    struct Case {
        std::string file;
        std::string loadsAs;
        bool loaded;
        std::string message;
    };
    const std::string dir = folder.path() + "/";
    const std::vector<Case> cases{
        {dir + "music.wav", dir + "music.ogg", true, ""},
        {dir + "music.ogg", dir + "music.ogg", true, ""},
        {dir + "missing.wav", dir + "missing.ogg", false, "FMOD Error: File not found" + dir + "missing.ogg\n"},
        {dir + "broken.ogg", dir + "broken.ogg", false, "FMOD Error: FMOD_ERR_FILE_BAD\n"},
    };
    for (const Case& c : cases) {
        Sound sound(c.file);
        ::testing::internal::CaptureStdout();
        // Output is captured around load and then again around play, so a message can be assigned
        // to the call that printed it. Each capture has to be ended before the next one starts.
        sound.load();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message) << c.file;
        EXPECT_EQ(sound.mFile, c.loadsAs);
        EXPECT_EQ(sound.mLoaded, c.loaded) << c.file;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(sound.play(0.0f, false), c.loaded) << c.file;
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // a failed sound stays quiet
    }
}

// Unlike the two errors in the load test, which get words, this one falls through to the bare
// number.
TEST_F(SoundFixture, OtherErrorsPrintTheirNumber) {
    Sound sound;
    ::testing::internal::CaptureStdout();
    sound.printFmodError(2);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "FMOD Error: 2\n");
}

// Unloading is harmless for a sound that was never loaded. For a playing one it ends the channel
// and clears mSound, and play then fails until load is called again.
TEST_F(SoundFixture, UnloadStopsAndALaterLoadDecodesAgain) {
    Sound never;
    never.unload();  // never loaded: nothing happens
    EXPECT_FALSE(never.isPlaying());
    EXPECT_EQ(never.mChannel, nullptr);

    Sound sound(tone, FMOD::FMOD_LOOP_NORMAL);
    sound.load();
    sound.play(0.0f, true);
    FMOD::Channel* channel = sound.mChannel;
    sound.unload();
    EXPECT_FALSE(sound.mLoaded);
    EXPECT_EQ(sound.mSound, nullptr);
    // Asks through the pointer saved before the unload, to show that the loop itself has ended and
    // not merely the sound's link to it.
    EXPECT_FALSE(playing(channel));
    EXPECT_FALSE(sound.play(0.0f, false));
    sound.load();
    EXPECT_TRUE(sound.play(0.0f, false));
}

// The start-up makes the menu's music without waiting for its decode: the first play loads it.
TEST_F(SoundFixture, ASoundLoadedAtFirstPlayDecodesAheadAndPlaysAtItsFirstStart) {
    // Starts the decode ahead of time; the sound made next stays unloaded until play asks for it.
    prefetchSoundFile(tone);
    const std::shared_ptr<Sound> music = getSoundLoadedAtFirstPlay(tone, true);
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->mLoaded) << "made, not loaded";
    EXPECT_EQ(getSoundLoadedAtFirstPlay(tone, true), music) << "one sound per file";
    EXPECT_TRUE(music->play(0.0f, true));
    EXPECT_TRUE(music->mLoaded);
    EXPECT_TRUE(music->isPlaying());

    Sound missing(folder.file("missing.ogg"), 0);
    // With this flag play tries the load itself, so the load's error message is printed during
    // play. It is captured here and thrown away to keep the test's output clear of it.
    missing.mLoadAtFirstPlay = true;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(missing.play(0.0f, false)) << "a file that does not load still fails to play";
    ::testing::internal::GetCapturedStdout();
    // The resource cache is global and would keep this sound after the fixture has closed its
    // system, so the entry is removed by hand.
    resourceCache().sounds.erase(tone);
}

TEST_F(SoundFixture, StreamingSoundPlaysFromAStream) {
    StreamingSound music(tone, 0, true);
    music.load();
    ASSERT_TRUE(music.mLoaded);
    ASSERT_TRUE(music.play(1.0f, false));
    EXPECT_NEAR(mixLeft(1)[0], 0.01f, 1e-6f);
}

// The loop runs on under the mute: two silent frames use up positions 0 and 1, and the first one
// heard is position 2, worth 0.03.
TEST_F(SoundFixture, MuteAllSoundSilencesUntilUnmuted) {
    Sound sound(tone, FMOD::FMOD_LOOP_NORMAL);
    sound.load();
    sound.play(1.0f, true);
    muteAllSound();
    EXPECT_EQ(mixLeft(2), std::vector<float>(2, 0.0f));
    unmuteAllSound();
    EXPECT_NEAR(mixLeft(1)[0], 0.03f, 1e-6f);
}

// Uses no fixture, because the first half needs there to be no system at all. Muting, updating and
// closing must then do nothing, and a load prints an error number and returns.
TEST(SoundWithoutSystem, NothingBreaksBeforeOrAfterTheSystem) {
    ASSERT_EQ(gAudioSettings.mFmodSystem, nullptr);
    muteAllSound();
    unmuteAllSound();
    updateAudioSystem();
    closeAudioSystem();

    Sound early("x.ogg");
    ::testing::internal::CaptureStdout();
    early.load();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "FMOD Error: 61\n");
    EXPECT_FALSE(early.play(0.0f, false));

    // A sound that outlives the system: its sound and channel went with the system.
    testkit::TempDir folder;
    // Held by pointer so that the moment of its destruction can be chosen: after its own system
    // has closed and while another one is open.
    auto late = std::make_unique<Sound>(writeTone(folder, "t.ogg", ramp(8)));
    ASSERT_TRUE(createAudioSystem(FMOD::FMOD_INIT_NO_DEVICE));
    late->load();
    late->play(0.0f, true);
    closeAudioSystem();
    ASSERT_TRUE(createAudioSystem(FMOD::FMOD_INIT_NO_DEVICE));  // a new system is not the old one
    // The sound still carries pointers from the closed system. None of these calls may act on
    // them, nor take the new system for the one they came from.
    EXPECT_FALSE(late->isPlaying());
    late->setVolume(0.3f);
    EXPECT_FALSE(late->play(0.0f, false));
    late.reset();
    closeAudioSystem();
}

// A member written as a stream reads back as one, and a sample as a sample: both kinds of
// the one sound row used to read back as a plain Sound.
TEST_F(SoundFixture, SoundMembersReadBackAsTheirOwnClass) {
    // A file named by data lies inside the game folder (the working directory), by a relative name.
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so the old one is kept and put back at
    // the end of the test.
    std::filesystem::current_path(folder.path());
    const std::string relative = "tone.ogg";
    for (const char* className : {"StreamingSound", "Sound"}) {
        DataElement goal;
        goal.name = "Goal";
        // The reader picks the class to build from this hash. The goal and its child each carry
        // their own, and the child's is what changes between the two passes.
        goal.setParam("typeHash", typeHashOf("Goal"));
        DataElement* sound = goal.createChild();
        sound->name = "sound";
        sound->setParam("typeHash", typeHashOf(className));
        sound->setParam("file", relative);
        std::unique_ptr<Serializable> made(createEntityFromNode(goal));
        auto* read = dynamic_cast<Goal*>(made.get());
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->sound, nullptr) << className;
        EXPECT_STREQ(read->sound->className(), className);
        EXPECT_EQ(read->sound->mFile, relative);
        // Both passes name the same file. The goal is destroyed and the caches are emptied so that
        // the second pass starts without the sound the first one made.
        made.reset();
        clearDataResourceCaches();
    }
    std::filesystem::current_path(before);
}

// Once a level is left for the menus, the data cache's sounds that nothing else holds and that
// do not play are unloaded and their decoded samples freed; loaded again they play as before.
TEST_F(SoundFixture, SoundsOnlyTheDataCacheHoldsAreUnloadedAndTheirSamplesFreed) {
    // The three files have different lengths, 8, 64 and 96 frames, so the number of bytes freed
    // later tells which one was dropped.
    const std::string left = writeTone(folder, "left.ogg", ramp(64));
    const std::string playing = writeTone(folder, "playing.ogg", ramp(96));
    const std::shared_ptr<Sound> held = getDataSound(tone, true);
    // The returned pointer is dropped, which leaves the cache as the sole holder. The playing
    // sound below is dropped the same way, so its running channel is what keeps it loaded.
    getDataSound(left, true);
    ASSERT_TRUE(getDataSound(playing, true)->play(1.0f, true));
    ASSERT_TRUE(held->mLoaded);

    EXPECT_EQ(unloadUnheldDataSounds(), 1u);
    EXPECT_TRUE(held->mLoaded);
    EXPECT_TRUE(findDataSound(playing)->mLoaded) << "a playing sound stays";
    // The entry stays in the cache and can still be found; it is merely unloaded.
    ASSERT_FALSE(findDataSound(left)->mLoaded);
    // 64 mono frames of four-byte floats are 256 bytes. A second call finds nothing more to free.
    EXPECT_EQ(gAudioSettings.mFmodSystem->forgetUnusedDecodes(), 64u * sizeof(float));
    EXPECT_EQ(gAudioSettings.mFmodSystem->forgetUnusedDecodes(), 0u) << "the held and playing ones stay decoded";

    // Ends the other sound so that the mix below contains nothing but the reloaded one.
    findDataSound(playing)->mChannel->stop();
    // Asked for again to be loaded (as a cutscene's sound line asks), it is loaded again.
    const std::shared_ptr<Sound> again = getDataSound(left, true);
    ASSERT_TRUE(again->mLoaded);
    ASSERT_TRUE(again->play(1.0f, false));
    const std::vector<float> heard = mixLeft(4);
    EXPECT_GT(heard[1], 0.0f) << "decoded again from the file";

    const std::string missing = folder.path() + "/missing.ogg";
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(getDataSound(missing, true)->mLoaded);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "FMOD Error: File not found" + missing + "\n")
        << "a new one that fails is reported once";
    // The data cache outlives the test, so it is emptied before the fixture closes the system its
    // sounds were made with.
    clearDataResourceCaches();
}

// Needs no audio system: it checks names, kinds, copies and registration, and loads nothing. The
// order of the expected list matters, since entries are compared and used by index.
TEST(SoundClasses, ShareOnePropertyTableAndRegisterByName) {
    const std::vector<std::pair<std::string, std::int32_t>> expected{
        {"soundName", PropertyKindString}, {"file", PropertyKindString}, {"mode", PropertyKindUInt},
        {"pitch", PropertyKindFloat},      {"pan", PropertyKindFloat},   {"volume", PropertyKindFloat},
        {"soundLoop", PropertyKindBool}};
    Sound sound("a.wav", 2, true);
    StreamingSound stream;
    SoundBase base;
    for (const Serializable* object : std::vector<const Serializable*>{&sound, &stream, &base}) {
        const PropertyTable& table = object->getProperties();
        ASSERT_EQ(table.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(table[i].name, expected[i].first);
            EXPECT_EQ(table[i].kind, expected[i].second);
        }
    }
    // Entry 2 is "mode". Resolving it against an object must give the address of that object's own
    // mMode, so that writing through the table changes the object.
    EXPECT_EQ(memberOf<std::uint32_t>(Sound::properties()[2], sound), &sound.mMode);

    // A clone is a fresh object of the same class, not a copy of the values: the source has a
    // file, mode 2 and the music flag, and the clone has none of them. It also gets an id of its
    // own.
    std::unique_ptr<Serializable> copy(sound.clone());
    auto* typed = dynamic_cast<Sound*>(copy.get());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->mFile, "");
    EXPECT_EQ(typed->mMode, 0u);
    EXPECT_FALSE(typed->mIsMusic);
    EXPECT_NE(typed->id, sound.id);
    EXPECT_NE(dynamic_cast<StreamingSound*>(std::unique_ptr<Serializable>(stream.clone()).get()), nullptr);

    for (const char* name : {"Sound", "StreamingSound"}) {
        // Lookup goes by family and name hash, and the entry's prototype reports the class it
        // stands for. SoundBase has a property table but no entry, so data cannot name it as a
        // type.
        const TypeEntry* entry = findType(TypeFamily::Sound, typeHashOf(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_STREQ(entry->prototype->className(), name);
    }
    EXPECT_EQ(findType(TypeFamily::Sound, typeHashOf("SoundBase")), nullptr);
}

} // namespace
