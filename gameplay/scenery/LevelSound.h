// Small sound steps the level objects share: turning a playing sound forward or backward (the
// sign of its channel frequency is its direction) and the ring sounds that must ignore time.
#pragma once

class SoundBase;

// The channel's frequency := +|f| (forward) or -|f| (backward); nothing without a channel.
void setPlaybackDirection(SoundBase* sound, bool forward);
// Forward, and the sound's stored pan applied again: for sounds that ignore the time direction.
void playForwardAtStoredPan(SoundBase* sound);
// Loads the sound when there is one (the level objects' post-load).
void loadIfSet(SoundBase* sound);
