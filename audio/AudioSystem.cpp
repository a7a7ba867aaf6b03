/*
 * Makes, updates, mutes and closes the one FMOD system, which the sound classes reach through
 * gAudioSettings. The pointer there is the switch for the whole file: while it is null, everything
 * but createAudioSystem does nothing. Creation and closing both step the generation, which is how
 * sounds notice that their system has gone.
 */
#include "audio/AudioSystem.h"

#include "audio/AudioSettings.h"
#include "audio/SoundBase.h"

#include <cstdio>

namespace {

constexpr int kChannels = 32;

void setMasterMute(bool mute) {
    if (!gAudioSettings.mFmodSystem)
        return;
    FMOD::ChannelGroup* master = nullptr;
    if (gAudioSettings.mFmodSystem->getMasterChannelGroup(&master) == FMOD::FMOD_OK && master)
        master->setMute(mute);
}

} // namespace

bool createAudioSystem(FMOD::InitFlags flags) {
    if (gAudioSettings.mFmodSystem)
        return true;
    FMOD::System* system = nullptr;
    FMOD::Result result = FMOD::System_Create(&system);
    if (result == FMOD::FMOD_OK) {
        // A system that fails to initialise is released and never reaches gAudioSettings, so a
        // later call can try again.
        result = system->init(kChannels, flags, nullptr);
        if (result != FMOD::FMOD_OK)
            system->release();
    }
    if (result != FMOD::FMOD_OK) {
        std::printf("FMOD Error: %d\n", static_cast<int>(result));
        return false;
    }
    gAudioSettings.mFmodSystem = system;
    // The first system gets generation 1, so the 0 of a sound never loaded does not match it.
    ++gAudioSettings.mSystemGeneration;
    return true;
}

void updateAudioSystem() {
    if (gAudioSettings.mFmodSystem)
        gAudioSettings.mFmodSystem->update();
}

void closeAudioSystem() {
    if (!gAudioSettings.mFmodSystem)
        return;
    gAudioSettings.mFmodSystem->close();
    gAudioSettings.mFmodSystem->release();
    gAudioSettings.mFmodSystem = nullptr;
    // A sound made at generation 1 now sees 2, and 3 once another system is created, so it stays
    // unusable until loaded again.
    ++gAudioSettings.mSystemGeneration;
}

void prefetchSoundFile(const std::string& file) {
    if (gAudioSettings.mFmodSystem)
        gAudioSettings.mFmodSystem->prefetchSound(soundFileOnDisk(file).c_str());
}

void forgetUnusedSoundDecodes() {
    if (gAudioSettings.mFmodSystem)
        gAudioSettings.mFmodSystem->forgetUnusedDecodes();
}

void muteAllSound() {
    setMasterMute(true);
}

void unmuteAllSound() {
    setMasterMute(false);
}
