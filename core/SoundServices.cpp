#include "core/SoundServices.h"

#include <cstdio>

// The sound system arrives with the audio layer; until then the game runs silent.
bool createSoundSystem() {
    std::printf("Sound: no sound system in this build, running silent\n");
    return false;
}

void updateSoundSystem() {}

void muteAllSound(bool) {}

void closeSoundSystem() {}

void setEffectsVolume(float) {}

void setMusicVolume(float) {}
