// Channel and master-group calls; each takes the system's lock, since the mixer reads the
// same state from the audio thread.
#include "platform/audio/Fmod.h"

#include <algorithm>
#include <cmath>

namespace FMOD {

// Turns results into text and gives channels and the master group their setters and getters. Most
// channel calls pass a small lambda to whileLive, which takes the system's mutex, refuses an ended
// channel and otherwise runs the lambda. The setters just store values; the mixer picks them up at
// its next mix.
const char* errorString(Result result) {
    switch (result) {
    case FMOD_OK: return "No errors.";
    case FMOD_ERR_CHANNEL_ALLOC: return "Every channel is in use.";
    case FMOD_ERR_FILE_BAD: return "The file cannot be decoded.";
    case FMOD_ERR_FILE_NOTFOUND: return "File not found.";
    case FMOD_ERR_INVALID_HANDLE: return "The channel has ended or its sound was released.";
    case FMOD_ERR_INVALID_PARAM: return "An invalid parameter was passed.";
    case FMOD_ERR_INITIALIZED: return "The system is already initialised.";
    case FMOD_ERR_UNINITIALIZED: return "The system is not initialised.";
    }
    return "Unknown error.";
}

// The mutex is not recursive, so apply must not call anything that locks it again; stop can pass
// endChannel because that expects the lock to be held already.
template <typename Apply>
Result Channel::whileLive(Apply apply) {
    std::lock_guard lock(mSystem->mMutex);
    if (!live())
        return FMOD_ERR_INVALID_HANDLE;
    apply();
    return FMOD_OK;
}

Result Channel::setVolume(float volume) {
    return whileLive([&] { mVolume = volume; });
}

Result Channel::getVolume(float* volume) {
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    *volume = 0.0f;
    return whileLive([&] { *volume = mVolume; });
}

// NaN is refused first because std::max(NaN, 0) returns NaN, which would then spread into the play
// position.
Result Channel::setPitch(float pitch) {
    if (std::isnan(pitch))
        return FMOD_ERR_INVALID_PARAM;
    return whileLive([&] { mPitch = std::max(pitch, 0.0f); });
}

Result Channel::setPan(float pan) {
    if (std::isnan(pan))
        return FMOD_ERR_INVALID_PARAM;
    return whileLive([&] { mPan = std::clamp(pan, -1.0f, 1.0f); });
}

// With both bits set looping wins; with neither, as in FMOD_DEFAULT, the current loop setting
// stays.
Result Channel::setMode(Mode mode) {
    return whileLive([&] {
        if (mode & FMOD_LOOP_NORMAL)
            mLoop = true;
        else if (mode & FMOD_LOOP_OFF)
            mLoop = false;
    });
}

Result Channel::setPaused(bool paused) {
    return whileLive([&] { mPaused = paused; });
}

Result Channel::getPaused(bool* paused) {
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = false;
    return whileLive([&] { *paused = mPaused; });
}

// Does not go through whileLive, since an ended channel is a valid answer here. Paused and not yet
// started channels count as playing.
Result Channel::isPlaying(bool* playing) {
    if (!playing)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(mSystem->mMutex);
    *playing = live();
    return FMOD_OK;
}

Result Channel::stop() {
    return whileLive([&] { mSystem->endChannel(*this); });
}

Result Channel::getFrequency(float* frequency) {
    if (!frequency)
        return FMOD_ERR_INVALID_PARAM;
    *frequency = 0.0f;
    return whileLive([&] { *frequency = mFrequency; });
}

// Negative and zero pass; zero holds the channel at its position.
Result Channel::setFrequency(float frequency) {
    if (!std::isfinite(frequency))
        return FMOD_ERR_INVALID_PARAM;
    return whileLive([&] { mFrequency = frequency; });
}

Result ChannelGroup::setMute(bool mute) {
    std::lock_guard lock(mSystem->mMutex);
    mMute = mute;
    return FMOD_OK;
}

Result ChannelGroup::getMute(bool* mute) {
    if (!mute)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard lock(mSystem->mMutex);
    *mute = mMute;
    return FMOD_OK;
}

} // namespace FMOD
