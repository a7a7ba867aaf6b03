// The delayed one-shot rule the scenery and the level's sound objects share: a cue is armed
// (pending), its timer counts unscaled frame time, and once the delay has run out the sound
// starts, unless it is still playing from the last time.
#pragma once

class SoundBase;

struct SoundCue {
    bool playing = false;
    bool pending = false;  // armed; the delay runs
    float timer = 0.0f;    // seconds since it was armed

    // While pending: the timer advances by `seconds`; true (timer 0, no longer pending) once it
    // reaches `delay`.
    bool due(float delay, float seconds);
    // Not playing any more; the channel stops.
    void silence(SoundBase* sound);
    // Unless playing: starts the sound (see startSound); playing := whether it started.
    void start(SoundBase* sound, bool forward);
};

// Plays at the stored volume (0 when not loaded) and loop flag, runs it forward or backward
// (the sign of the channel frequency) and applies the stored pan; false when it did not start.
bool startSound(SoundBase* sound, bool forward);
