// The engine's use of the sound system: made at start-up with 32 channels, updated once per
// frame, muted while the window has no focus, closed and released at shutdown.
#pragma once

bool createSoundSystem();
void updateSoundSystem();
void muteAllSound(bool mute);
void closeSoundSystem();
// The volumes every sound start multiplies in, in [0, 1].
void setEffectsVolume(float volume);
void setMusicVolume(float volume);
