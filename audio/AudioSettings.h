// The one global audio record: the sound system and the three volumes that every start of a
// sound multiplies in. Read by the sound classes; the engine's settings and the settings
// menu write the music and effects volumes (clamped to [0, 1] by them).
#pragma once
#include <cstdint>

namespace FMOD {
class System;
}

struct AudioSettings {
    // master × own volume × (music volume for music, else the effects volume).
    float channelVolume(float ownVolume, bool isMusic) const;

    FMOD::System* mFmodSystem = nullptr;  // null until createAudioSystem
    float mMasterVolume = 1.0f;           // nothing changes it
    float mMusicVolume = 1.0f;
    float mSfxVolume = 1.0f;
    // Counts system creations and closes, so a sound can tell that the system it was made by
    // is gone (its sound and channels went with it) and must not be touched.
    std::uint32_t mSystemGeneration = 0;
};

extern AudioSettings gAudioSettings;
