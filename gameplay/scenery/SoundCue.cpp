/*
 * Runs the arm, wait and start cycle of a delayed sound, with the owner calling due every frame
 * and start when it returns true.
 */
#include "gameplay/scenery/SoundCue.h"

#include "audio/SoundBase.h"
#include "gameplay/scenery/LevelSound.h"
#include "platform/audio/Fmod.h"

bool SoundCue::due(float delay, float seconds) {
    if (!pending)
        return false;
    timer += seconds;
    // With delay 0.5 and frames of 0.2 the timer reads 0.2, 0.4, 0.6, so the third call fires.
    if (delay > timer)
        return false;
    timer = 0.0f;
    pending = false;
    return true;
}

void SoundCue::silence(SoundBase* sound) {
    playing = false;
    if (sound && sound->mChannel)
        sound->mChannel->stop();
}

void SoundCue::start(SoundBase* sound, bool forward) {
    if (!playing)
        playing = startSound(sound, forward);
}

bool startSound(SoundBase* sound, bool forward) {
    if (!sound || !sound->play(sound->mLoaded ? sound->mVolume : 0.0f, sound->mSoundLoop))
        return false;
    // Direction and pan act on the channel, so they follow play.
    setPlaybackDirection(sound, forward);
    if (sound->mChannel)
        sound->mChannel->setPan(sound->mPan);
    return true;
}
