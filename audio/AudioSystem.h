// The engine's use of the sound system: made at start-up with 32 channels, updated once per
// frame, muted while the window has no focus, closed and released at shutdown (after the
// caches have released their sounds). The system lives in gAudioSettings.
#pragma once
#include "platform/audio/Fmod.h"

#include <string>

// Creates and initialises the system into gAudioSettings (a second call keeps the first).
// Without an audio device the system still stands and runs silent. False only when the system
// cannot be made at all; one "FMOD Error: " line then says why. Tests pass FMOD_INIT_NO_DEVICE.
bool createAudioSystem(FMOD::InitFlags flags = FMOD::FMOD_INIT_NORMAL);
// Once per frame.
void updateAudioSystem();
// Closes and releases the system; every sound and channel of it is gone afterwards.
void closeAudioSystem();
// Starts decoding the sound file `file` names (as a sound's "file" does) on a worker thread,
// so its first load waits only for what is left; does nothing before the system exists.
void prefetchSoundFile(const std::string& file);
// Frees the decoded files no sound holds any more (see FMOD::System::forgetUnusedDecodes).
void forgetUnusedSoundDecodes();
// Mute and unmute the master group; nothing happens before the system exists.
void muteAllSound();
void unmuteAllSound();
