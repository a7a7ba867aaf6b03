/*
 * Null-tolerant helpers that set a sound's direction and pan or load it.
 */
#include "gameplay/scenery/LevelSound.h"

#include "audio/SoundBase.h"
#include "platform/audio/Fmod.h"

#include <cmath>

void setPlaybackDirection(SoundBase* sound, bool forward) {
    if (!sound || !sound->mChannel)
        return;
    float frequency = 0.0f;
    if (sound->mChannel->getFrequency(&frequency) != FMOD::FMOD_OK)
        return;
    // Dropping the sign first makes the result independent of the current direction: -44100 turned
    // forward gives 44100, and 44100 turned forward stays 44100.
    const float magnitude = std::fabs(frequency);
    sound->mChannel->setFrequency(forward ? magnitude : -magnitude);
}

void playForwardAtStoredPan(SoundBase* sound) {
    if (!sound || !sound->mChannel)
        return;
    setPlaybackDirection(sound, true);
    sound->mChannel->setPan(sound->mPan);
}

void loadIfSet(SoundBase* sound) {
    if (sound)
        sound->load();
}
