// The software mix: every playing channel adds its sound, read at its own signed rate with
// linear interpolation, into one float stereo buffer.
#include "platform/audio/Fmod.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FMOD {

// Builds one block of output by summing the playing channels and clamping the result. The public
// entry takes the lock for the audio callback, while the silent path calls mixLocked directly
// because update already holds it. Each channel keeps its fractional position between blocks, and
// one that runs out is ended from inside the mix.
void System::mix(float* out, int frames) {
    std::lock_guard lock(mMutex);
    mixLocked(out, frames);
}

void System::mixLocked(float* out, int frames) {
    if (frames <= 0)
        return;
    std::memset(out, 0, static_cast<std::size_t>(frames) * 2 * sizeof(float));
    // endChannel may null the current slot during this loop; the vector keeps its size, so the
    // iteration stays valid.
    for (Channel* channel : mSlots)
        if (channel && channel->mState == Channel::State::Playing && !channel->mPaused)
            mixChannel(*channel, out, frames, mMaster.mMute);
    // Sums can leave the range: 0.7 + 0.6 gives 1.3, cut to 1.
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void System::mixChannel(Channel& channel, float* out, int frames, bool muted) {
    const Sound& sound = *channel.mSound;
    const float* samples = sound.mSamples->data();
    const std::int64_t length = sound.mFrames;
    const double end = static_cast<double>(length);
    // Sound frames per output frame: a 22050 Hz sound at pitch 1 into 44100 Hz steps by 0.5.
    const double step = static_cast<double>(channel.mFrequency) * channel.mPitch / mOutputRate;
    // Balance: the centre keeps both sides whole, a side pan silences the other side.
    const float gain = muted ? 0.0f : channel.mVolume;
    // Pan 0.5 gives left 0.5 and right 1.
    const float gainLeft = gain * std::min(1.0f, 1.0f - channel.mPan);
    const float gainRight = gain * std::min(1.0f, 1.0f + channel.mPan);
    const bool stereo = sound.mChannels == 2;
    double position = channel.mPosition;

    for (int frame = 0; frame < frames; ++frame) {
        const auto index = static_cast<std::int64_t>(position);
        const auto fraction = static_cast<float>(position - static_cast<double>(index));
        std::int64_t next = index + 1;
        // The last frame has no successor: a loop blends into frame 0, a single play holds its own
        // value.
        if (next >= length)
            next = channel.mLoop ? 0 : index;
        float left, right;
        if (stereo) {
            const float* a = samples + index * 2;
            const float* b = samples + next * 2;
            left = a[0] + (b[0] - a[0]) * fraction;
            right = a[1] + (b[1] - a[1]) * fraction;
        } else {
            left = right = samples[index] + (samples[next] - samples[index]) * fraction;
        }
        out[2 * frame] += left * gainLeft;
        out[2 * frame + 1] += right * gainRight;

        position += step;
        if (position >= end || position < 0.0) {
            if (!channel.mLoop) {
                endChannel(channel);
                return;
            }
            // With 1000 frames, 1002.5 wraps to 2.5 and -3 becomes 997, so the next index is in
            // range again.
            position = std::fmod(position, end);
            if (position < 0.0)
                position += end;
            if (position >= end)  // a tiny negative remainder rounds up to the end
                position = 0.0;
        }
    }
    channel.mPosition = position;
}

} // namespace FMOD
