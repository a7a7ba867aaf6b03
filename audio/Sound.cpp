/*
 * Registers the kind of sound that keeps SoundBase's own load.
 */
#include "audio/Sound.h"

#include "data/TypeRegistry.h"

namespace {
const TypeRegistration<Sound> gSoundType(TypeFamily::Sound);
}

Sound::Sound(const std::string& file, std::uint32_t mode, bool isMusic) : SoundBase(file, mode, isMusic) {}

// Gives a blank sound; this one's values are not copied.
Serializable* Sound::clone() const {
    return new Sound("", 0, false);
}

const char* Sound::className() const {
    return kClassName;
}
