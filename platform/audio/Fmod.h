// Our own small sound library, shaped like the calls the game makes: one system with a fixed
// number of channels, sounds decoded into memory, channels with volume, pan, pitch, pause, loop
// and a signed frequency (negative plays backward), and a master group that mutes everything.
// Mixed in software (float, stereo, linear interpolation) into the SDL2 audio device.
// Callers: audio/ (AudioSettings and the sound classes) and the audio tests, which drive
// System::mix directly instead of waiting for the device. (The namespace is upper case because
// a namespace "fmod" would clash with the C library's fmod().)
#pragma once
#include "platform/FileSystem.h"
#include "platform/audio/SoundFile.h"

#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace FMOD {

enum Result : int {
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC = 2,    // every channel is busy
    FMOD_ERR_FILE_BAD = 13,        // the file exists but cannot be decoded
    FMOD_ERR_FILE_NOTFOUND = 18,
    FMOD_ERR_INVALID_HANDLE = 30,  // the channel has ended (or its sound was released)
    FMOD_ERR_INVALID_PARAM = 31,
    FMOD_ERR_INITIALIZED = 60,     // init called twice
    FMOD_ERR_UNINITIALIZED = 61,   // a call that needs init before it
};

// A short English text for a result, for diagnostics.
const char* errorString(Result result);

// Mode flags of a sound or a channel; other bits are kept but have no effect.
using Mode = std::uint32_t;
inline constexpr Mode FMOD_DEFAULT = 0;          // plays once
inline constexpr Mode FMOD_LOOP_OFF = 0x1;
inline constexpr Mode FMOD_LOOP_NORMAL = 0x2;    // wraps at both ends

using InitFlags = unsigned;
inline constexpr InitFlags FMOD_INIT_NORMAL = 0;
// Opens no audio device: the mix runs only when the caller calls System::mix (tests).
inline constexpr InitFlags FMOD_INIT_NO_DEVICE = 0x1;

class System;

// Decoded sample data; made by System::createSound or createStream, freed by release.
class Sound {
public:
    // Stops every channel playing this sound, then frees it.
    Result release();

private:
    friend class System;
    friend class Channel;
    Sound() = default;

    System* mSystem = nullptr;
    std::shared_ptr<const std::vector<float>> mSamples;  // interleaved frames of mChannels samples, shared
                                                          // by every sound made from the same file
    std::int64_t mFrames = 0;     // never 0: empty files are refused
    int mChannels = 1;            // 1 or 2
    float mRate = 44100.0f;       // frames per second of the file
    Mode mMode = FMOD_DEFAULT;
};

// One start of a sound. The handle stays valid until the system is released (a handle is never
// handed out twice, so a stale one cannot reach a later start); once the playback has ended,
// isPlaying gives false and every other call reports FMOD_ERR_INVALID_HANDLE.
class Channel {
public:
    Result setVolume(float volume);         // linear gain, 1 = as decoded
    Result getVolume(float* volume);
    Result setPitch(float pitch);           // multiplies the frequency; below 0 counts as 0
    Result setPan(float pan);               // -1 left .. 1 right, clamped
    Result setMode(Mode mode);              // FMOD_LOOP_NORMAL or FMOD_LOOP_OFF
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result isPlaying(bool* playing);
    Result stop();
    // Frames per second read from the sound; starts at the file's rate. Negative plays
    // backward from where the channel is: a looping sound wraps past its start to its end,
    // any other stops at its start.
    Result getFrequency(float* frequency);
    Result setFrequency(float frequency);

private:
    friend class System;
    enum class State : std::uint8_t {
        Starting,  // audible from the next System::update, so the caller's settings land first
        Playing,
        Ended,
    };
    Channel() = default;
    bool live() const { return mState != State::Ended; }
    // Runs apply under the system's lock when the channel has not ended.
    template <typename Apply>
    Result whileLive(Apply apply);

    System* mSystem = nullptr;
    Sound* mSound = nullptr;      // null once ended
    double mPosition = 0.0;       // in frames of the sound
    float mFrequency = 44100.0f;
    float mVolume = 1.0f;
    float mPitch = 1.0f;
    float mPan = 0.0f;
    bool mLoop = false;
    bool mPaused = false;
    State mState = State::Ended;
    int mSlot = -1;               // index in the system's slots while not ended
};

// The master group that every channel plays through.
class ChannelGroup {
public:
    Result setMute(bool mute);
    Result getMute(bool* mute);

private:
    friend class System;
    System* mSystem = nullptr;
    bool mMute = false;
};

Result System_Create(System** system);

class System {
public:
    // Opens the audio device and allows maxChannels simultaneous channels. Without a usable
    // device it prints one line to standard error and goes on silent: channels still play
    // through in real time, driven by update.
    Result init(int maxChannels, InitFlags flags, void* extraDriverData);
    // Once per frame: starts the channels begun since the last update.
    Result update();
    // Stops every channel and closes the device; sounds stay until release.
    Result close();
    // Closes if needed, frees every sound and channel handle, then the system itself.
    Result release();

    // Decodes the whole file (WAV or OGG Vorbis) into memory; exinfo is ignored. A file decoded
    // before and unchanged since (same size and modification time) is not decoded again.
    Result createSound(const char* name, Mode mode, void* exinfo, Sound** sound);
    Result createStream(const char* name, Mode mode, void* exinfo, Sound** sound);
    // Not of the interface this layer is shaped by: starts decoding a file on a worker thread,
    // so the createSound that asks for it later waits only for what is left (a level's music
    // took most of a 250 ms frame to decode). A file decoded before and unchanged, one already
    // being decoded, or a missing one is left alone.
    Result prefetchSound(const char* name);
    // Not of the interface either: forgets the decoded files no sound holds now (a level's music
    // and effects once the menus show), so that their samples are freed; a later createSound
    // decodes such a file again. How many bytes of samples went.
    std::size_t forgetUnusedDecodes();
    // A fresh channel on the master group (the only group; null means it too).
    Result playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel);
    Result getMasterChannelGroup(ChannelGroup** group);

    // Mixes the next `frames` stereo frames into out (interleaved float, overwritten) and
    // advances every playing channel. The device's callback calls it.
    void mix(float* out, int frames);
    // Output frames per second of the mix.
    int outputRate() const { return mOutputRate; }

private:
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;
    friend Result System_Create(System** system);
    System() = default;
    ~System() = default;
    Result releaseSound(Sound* sound);
    // The file a sound name stands for, and its take (size and modification time): invalid
    // name, an uninitialised system or a missing file say so.
    Result findSoundFile(const char* name, std::string& path, platform::FileTake& take) const;
    // The members below run with mMutex held.
    void endChannel(Channel& channel);
    void mixLocked(float* out, int frames);
    void mixChannel(Channel& channel, float* out, int frames, bool muted);
    void advanceSilently();
    void openDevice();

    // A decoded file, kept until the system is released.
    struct Decoded {
        std::shared_ptr<const std::vector<float>> samples;
        std::int64_t frames = 0;
        int channels = 1;
        int sampleRate = 0;
        platform::FileTake take;  // of the file it was decoded from
    };
    std::map<std::string, Decoded> mDecoded;  // by path; touched by the game's thread only
    // A decode running on a worker thread, for the take of the file it was started on.
    struct Prefetch {
        std::future<std::pair<platform::SoundFileStatus, platform::SoundData>> result;
        platform::FileTake take;
    };
    std::map<std::string, Prefetch> mPrefetched;  // by path; touched by the game's thread only

    std::mutex mMutex;                  // guards channel state, slots and the group against the mixer
    std::vector<Sound*> mSounds;        // owned; freed by release
    std::vector<Channel*> mChannels;    // owned handles of every start
    std::vector<Channel*> mSlots;       // the channels that are not ended, null where free
    std::vector<float> mScratch;        // mix target while silent
    ChannelGroup mMaster;
    std::uint32_t mDevice = 0;          // SDL device id, 0 when none is open
    int mOutputRate = 44100;
    bool mInitialised = false;
    bool mAudioSubsystem = false;       // SDL audio subsystem started by init
    bool mSilent = false;               // no device: update advances the channels in real time
    std::int64_t mSilentClock = 0;      // performance counter at the last silent advance
};

} // namespace FMOD
