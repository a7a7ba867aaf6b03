// The sound system: device over SDL2 audio, sound creation, channel allocation.
#include "platform/audio/Fmod.h"

#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/audio/SoundFile.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <memory>
#include <utility>

namespace FMOD {

namespace {

// Owns the sounds, channel handles and decoded samples, and drives the mix from the SDL callback
// or, without a device, from update. A file name is resolved to a path and take, decoded or found
// in the cache, and wrapped in a Sound that shares the samples; playSound then puts a new Channel
// in a free slot, and the next update makes it audible. The mutex protects what the mixer reads,
// while the decode maps stay outside it and belong to the game's thread. init must come before
// loading and playing.
constexpr int kRequestedRate = 44100;
constexpr int kDeviceFrames = 1024;       // frames per device callback
constexpr int kMaxSilentSeconds = 10;     // a longer stall between updates is not replayed

// Runs on SDL's audio thread. A stereo float frame takes 8 bytes, so 8192 bytes are 1024 frames.
void deviceCallback(void* userdata, Uint8* stream, int bytes) {
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    static_cast<System*>(userdata)->mix(reinterpret_cast<float*>(stream), frames);
}

} // namespace

Result System_Create(System** system) {
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = new System();
    return FMOD_OK;
}

Result System::init(int maxChannels, InitFlags flags, void* extraDriverData) {
    (void)extraDriverData;
    if (mInitialised)
        return FMOD_ERR_INITIALIZED;
    if (maxChannels <= 0)
        return FMOD_ERR_INVALID_PARAM;
    // Slots are ready before openDevice, because the callback may start mixing as soon as the
    // device is unpaused.
    mSlots.assign(static_cast<std::size_t>(maxChannels), nullptr);
    mScratch.assign(2 * kDeviceFrames, 0.0f);
    mMaster.mSystem = this;
    mInitialised = true;
    if ((flags & FMOD_INIT_NO_DEVICE) == 0)
        openDevice();
    return FMOD_OK;
}

void System::openDevice() {
    const char* failure = nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = SDL_GetError();
    } else {
        mAudioSubsystem = true;
        SDL_AudioSpec want{};
        want.freq = kRequestedRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = kDeviceFrames;
        want.callback = deviceCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The rate is the one property allowed to differ from the request; SDL converts the rest,
        // so the callback can rely on stereo floats.
        mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (mDevice == 0) {
            failure = SDL_GetError();
        } else {
            // Stored before unpausing, since the mixer divides by it.
            mOutputRate = have.freq;
            SDL_PauseAudioDevice(mDevice, 0);
            return;
        }
    }
    // The game goes on silent; channels still run through in real time (see update).
    std::fprintf(stderr, "Audio: no sound device (%s); the game goes on without sound.\n", failure);
    if (mAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mAudioSubsystem = false;
    }
    mSilent = true;
    mSilentClock = platform::performanceCounter();
}

Result System::update() {
    std::lock_guard lock(mMutex);
    if (!mInitialised)
        return FMOD_ERR_UNINITIALIZED;
    // Time is advanced before new channels become Playing, so a sound begun since the last update
    // does not lose its opening to time that passed before it started.
    if (mSilent)
        advanceSilently();
    for (Channel* channel : mSlots)
        if (channel && channel->mState == Channel::State::Starting)
            channel->mState = Channel::State::Playing;
    return FMOD_OK;
}

void System::advanceSilently() {
    const std::int64_t now = platform::performanceCounter();
    const std::int64_t ticksPerSecond = platform::performanceFrequency();
    // At a million ticks per second, 16667 ticks give 735 whole frames; the clock then moves by
    // 16666 ticks and one tick carries over.
    std::int64_t frames = (now - mSilentClock) * mOutputRate / ticksPerSecond;
    if (frames > static_cast<std::int64_t>(mOutputRate) * kMaxSilentSeconds) {
        frames = static_cast<std::int64_t>(mOutputRate) * kMaxSilentSeconds;
        // The excess of a long stall is dropped by jumping to now; otherwise the following updates
        // would still be catching up.
        mSilentClock = now;
    } else {
        // Only whole frames are consumed, so the remainder carries into the next update.
        mSilentClock += frames * ticksPerSecond / mOutputRate;
    }
    // The scratch buffer holds kDeviceFrames stereo frames, so 2500 frames run as 1024, 1024 and
    // 452.
    while (frames > 0) {
        const int chunk = static_cast<int>(std::min<std::int64_t>(frames, kDeviceFrames));
        mixLocked(mScratch.data(), chunk);
        frames -= chunk;
    }
}

// The device is closed before the lock is taken: SDL waits for the callback, which itself needs
// the mutex, so holding it here would deadlock. Sounds and ended handles survive, and init may be
// called again.
Result System::close() {
    if (mDevice != 0) {
        // Waits for a running callback, so no mix runs after this.
        SDL_CloseAudioDevice(mDevice);
        mDevice = 0;
    }
    if (mAudioSubsystem) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mAudioSubsystem = false;
    }
    std::lock_guard lock(mMutex);
    for (Channel* channel : mSlots)
        if (channel)
            endChannel(*channel);
    mSilent = false;
    mInitialised = false;
    return FMOD_OK;
}

// Sounds are deleted directly rather than through Sound::release, which would erase from mSounds
// during the loop. Every Sound, Channel and group pointer, and the system pointer itself, is dead
// afterwards.
Result System::release() {
    close();
    mPrefetched.clear();  // waits for decodes still running
    for (Sound* sound : mSounds)
        delete sound;
    for (Channel* channel : mChannels)
        delete channel;
    delete this;
    return FMOD_OK;
}

namespace {

// Both slash styles must give one map key, so that "a\b.wav" and "a/b.wav" share a decode.
std::string soundPath(const char* name) {
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::pair<platform::SoundFileStatus, platform::SoundData> decode(const std::string& path) {
    std::pair<platform::SoundFileStatus, platform::SoundData> result;
    result.first = platform::readSoundFile(path, result.second);
    return result;
}

} // namespace

Result System::findSoundFile(const char* name, std::string& path, platform::FileTake& take) const {
    if (!name)
        return FMOD_ERR_INVALID_PARAM;
    if (!mInitialised)
        return FMOD_ERR_UNINITIALIZED;
    path = soundPath(name);
    return platform::fileTake(path, take) ? FMOD_OK : FMOD_ERR_FILE_NOTFOUND;
}

Result System::prefetchSound(const char* name) {
    std::string path;
    platform::FileTake take;
    if (const Result found = findSoundFile(name, path, take); found != FMOD_OK)
        return found;
    const auto known = mDecoded.find(path);
    // A matching path is not enough: a different take means the file changed and the cached
    // samples are stale.
    if (known != mDecoded.end() && known->second.take == take)
        return FMOD_OK;
    const auto running = mPrefetched.find(path);
    if (running != mPrefetched.end() && running->second.take == take)
        return FMOD_OK;
    Prefetch job;
    // The worker gets its own copy of the path and touches no member of the system, so it needs no
    // lock; its result travels through the future.
    job.result = std::async(std::launch::async, decode, path);
    job.take = take;
    // A decode of an older take still running is waited for here, when its future goes.
    mPrefetched.insert_or_assign(path, std::move(job));
    return FMOD_OK;
}

Result System::createSound(const char* name, Mode mode, void* exinfo, Sound** sound) {
    (void)exinfo;
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    // Every level load made its sounds anew: decoding its music again was most of a level's
    // load time. A changed file (a designer's new take) is decoded afresh.
    std::string path;
    platform::FileTake take;
    if (const Result found = findSoundFile(name, path, take); found != FMOD_OK)
        return found;
    auto known = mDecoded.find(path);
    // Three ways to the samples: the cache, a prefetch of the same take (waiting for it if
    // needed), or decoding here.
    if (known == mDecoded.end() || known->second.take != take) {
        std::pair<platform::SoundFileStatus, platform::SoundData> decoded;
        const auto running = mPrefetched.find(path);
        if (running != mPrefetched.end() && running->second.take == take)
            decoded = running->second.result.get();
        else
            decoded = decode(path);
        // A future gives its result once, so the entry goes whether it was used or stale. Dropping
        // a stale one waits for its worker.
        if (running != mPrefetched.end())
            mPrefetched.erase(running);
        // Failures return before anything is cached, so the next call tries the file again.
        switch (decoded.first) {
        case platform::SoundFileStatus::NotFound: return FMOD_ERR_FILE_NOTFOUND;
        case platform::SoundFileStatus::Bad: return FMOD_ERR_FILE_BAD;
        case platform::SoundFileStatus::Ok: break;
        }
        Decoded kept;
        kept.samples = std::make_shared<const std::vector<float>>(std::move(decoded.second.samples));
        kept.frames = decoded.second.frames;
        kept.channels = decoded.second.channels;
        kept.sampleRate = decoded.second.sampleRate;
        kept.take = take;
        // Replacing an older take leaves existing sounds unharmed, as they hold their own
        // reference to the old samples.
        known = mDecoded.insert_or_assign(path, std::move(kept)).first;
    }
    const Decoded& decoded = known->second;
    // The unique_ptr frees the sound if push_back throws; ownership passes to mSounds once it is
    // listed.
    auto made = std::unique_ptr<Sound>(new Sound());
    made->mSystem = this;
    made->mSamples = decoded.samples;
    made->mFrames = decoded.frames;
    made->mChannels = decoded.channels;
    made->mRate = static_cast<float>(decoded.sampleRate);
    made->mMode = mode;
    std::lock_guard lock(mMutex);
    mSounds.push_back(made.get());
    *sound = made.release();
    return FMOD_OK;
}

std::size_t System::forgetUnusedDecodes() {
    std::size_t bytes = 0;
    // One second of stereo at 44100 Hz counts as 88200 floats, or 352800 bytes. Sounds not yet
    // released keep their entry, even when nothing plays them.
    std::erase_if(mDecoded, [&bytes](const auto& entry) {
        // The kept copy is the only owner left: no sound plays or holds these samples.
        const bool unused = !entry.second.samples || entry.second.samples.use_count() == 1;
        if (unused && entry.second.samples)
            bytes += entry.second.samples->size() * sizeof(float);
        return unused;
    });
    return bytes;
}

// Streams are decoded whole as well: game music is short enough, and backward playback needs
// random access to the samples.
Result System::createStream(const char* name, Mode mode, void* exinfo, Sound** sound) {
    return createSound(name, mode, exinfo, sound);
}

Result System::releaseSound(Sound* sound) {
    {
        std::lock_guard lock(mMutex);
        // Searching the slots is enough, because ended channels have already dropped their sound
        // pointer.
        for (Channel* channel : mSlots)
            if (channel && channel->mSound == sound)
                endChannel(*channel);
        std::erase(mSounds, sound);
    }
    // Deleting after the lock is fine: no channel refers to the sound now, so the mixer cannot
    // reach it. The samples live on while the decode cache or another sound shares them.
    delete sound;
    return FMOD_OK;
}

Result Sound::release() {
    return mSystem->releaseSound(this);
}

// Takes the first free slot; with none left, the unused Channel is freed and the caller's pointer
// stays null. The caller gets a handle it must not delete.
Result System::playSound(Sound* sound, ChannelGroup* group, bool paused, Channel** channel) {
    if (channel)
        *channel = nullptr;
    if (!mInitialised)
        return FMOD_ERR_UNINITIALIZED;
    if (!sound || sound->mSystem != this || (group && group != &mMaster))
        return FMOD_ERR_INVALID_PARAM;
    auto made = std::unique_ptr<Channel>(new Channel());
    std::lock_guard lock(mMutex);
    std::size_t slot = 0;
    while (slot < mSlots.size() && mSlots[slot])
        ++slot;
    if (slot == mSlots.size())
        return FMOD_ERR_CHANNEL_ALLOC;
    made->mSystem = this;
    made->mSound = sound;
    made->mFrequency = sound->mRate;
    made->mLoop = (sound->mMode & FMOD_LOOP_NORMAL) != 0;
    made->mPaused = paused;
    // Not Playing yet: the mixer skips this state, so volume or pan set right after this call
    // apply from the first audible frame.
    made->mState = Channel::State::Starting;
    made->mSlot = static_cast<int>(slot);
    // Handles pile up here for each start until release, which keeps old pointers valid to call.
    mChannels.push_back(made.get());
    mSlots[slot] = made.get();
    Channel* started = made.release();
    if (channel)
        *channel = started;
    return FMOD_OK;
}

Result System::getMasterChannelGroup(ChannelGroup** group) {
    if (!group)
        return FMOD_ERR_INVALID_PARAM;
    *group = &mMaster;
    return FMOD_OK;
}

// Frees the slot for reuse but keeps the Channel object, so later calls on the handle find it
// ended. The caller holds the mutex; this may run on the audio thread when a sound finishes.
void System::endChannel(Channel& channel) {
    if (channel.mSlot >= 0)
        mSlots[static_cast<std::size_t>(channel.mSlot)] = nullptr;
    channel.mSlot = -1;
    channel.mSound = nullptr;
    channel.mState = Channel::State::Ended;
}

} // namespace FMOD
