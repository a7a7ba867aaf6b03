/*
 * Defines the global record and its volume product: 1.0 × 0.5 × 0.8 gives 0.4.
 */
#include "audio/AudioSettings.h"

AudioSettings gAudioSettings;

float AudioSettings::channelVolume(float ownVolume, bool isMusic) const {
    return mMasterVolume * ownVolume * (isMusic ? mMusicVolume : mSfxVolume);
}
