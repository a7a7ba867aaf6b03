/*
 * Registers the streaming kind of sound, which differs from Sound in opening its file with
 * createStream.
 */
#include "audio/StreamingSound.h"

#include "data/TypeRegistry.h"

namespace {
const TypeRegistration<StreamingSound> gStreamingSoundType(TypeFamily::Sound);
}

StreamingSound::StreamingSound(const std::string& file, std::uint32_t mode, bool isMusic) : SoundBase(file, mode, isMusic) {}

Serializable* StreamingSound::clone() const {
    return new StreamingSound("", 0, false);
}

const char* StreamingSound::className() const {
    return kClassName;
}

// SoundBase::play also comes here for a sound that loads at its first play.
void StreamingSound::load() {
    loadAs(true);
}
